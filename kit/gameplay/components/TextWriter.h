#pragma once
#include <functional>
#include <string>

#include "core/BaseBehaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Text;
} // namespace engine

namespace VTGameplay {

/// Types a message into a UI text one character every `m_letterPause` seconds, with the sound
/// list's Talk clip on every second character. On a rich-text field a short one-letter tag run
/// ("<b>ab</b>") appears in one step, so the markup never shows half typed.
class TextWriter : public VTCore::BaseBehaviour {
public:
    static void Reflect(engine::TypeBuilder<TextWriter>& t);

    void Awake() override;

    /// Starts typing `text` afresh; `callback` runs after the last character.
    void SetText(const std::string& text, std::function<void()> callback = {});
    /// Stops typing and shows the whole message (the callback is not called).
    void FinishMessage();
    void ClearMessage();

    void SetTextComponent(engine::Text* text);
    void SetLetterPause(float seconds) { m_letterPause = seconds; }

private:
    engine::Coroutine TypeText(std::function<void()> callback);
    /// Length in bytes of the step that starts at `index`: a whole tagged run, or one UTF-8
    /// character.
    size_t StepLength(size_t index, bool richText) const;

    float m_letterPause = 0.015f;
    std::string m_message;
    engine::Ref<engine::Text> m_textComp;
    bool m_sound = false;
};

} // namespace VTGameplay
