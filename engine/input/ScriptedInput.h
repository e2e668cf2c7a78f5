#pragma once
#include <string>
#include <vector>

#include "engine/input/InputSource.h"

namespace engine {

/// Presses and releases played by game time, for headless runs and tests. The script is text,
/// one change per line ('#' starts a comment, blank lines are skipped):
///   0.5 down 270 480    # press at t = 0.5 s at pixel (270, 480) (position optional)
///   2.0 move 300 480    # move while held
///   2.25 up             # release (position optional)
/// Times are game seconds and never go back; a press must follow a release and vice versa.
/// A change is handed out in the first frame whose game time has reached it.
class ScriptedInput : public InputSource {
public:
    struct Step {
        double time = 0.0;
        PointerEvent event;
    };

    /// Throws ContentError naming the file and "line N" for malformed lines or an unreadable file.
    static ScriptedInput Load(const std::string& path);
    /// `fileName` is how errors name the text.
    static ScriptedInput Parse(const std::string& text, const std::string& fileName);

    void Poll(double now, std::vector<PointerEvent>& out) override;
    const std::vector<Step>& steps() const { return m_steps; }
    bool finished() const { return m_next >= m_steps.size(); }

private:
    std::vector<Step> m_steps;
    size_t m_next = 0;
};

} // namespace engine
