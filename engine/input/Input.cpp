/*
 * Turns presses reported between frames into one fixed state per frame, and plays timed presses
 * from a text script into it. Sources call SetHeld and SetPosition between frames; BeginFrame then
 * folds the gathered presses into held, down and up and clears the gathered marks. A replay calls
 * ApplyFrameState after BeginFrame to overwrite that result. A ScriptedInput is loaded first, and
 * its Play feeds due events through the Scripted channel, so it must run before BeginFrame to
 * count in the same frame.
 */
#include "engine/input/Input.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/input/TextLines.h"

namespace engine {
void Input::SetHeld(InputChannel channel, bool held) {
    InputState& in = S();
    unsigned bit = 1u << static_cast<unsigned>(channel);
    bool before = in.channels != 0;
    // Each channel owns one bit, so with Mouse (1) and Key (4) both held, letting go of the mouse
    // leaves 4 and the pointer stays held without a release.
    if (held)
        in.channels |= bit;
    else
        in.channels &= ~bit;
    bool after = in.channels != 0;
    if (!before && after) in.pressedBetween = true;
    if (before && !after) in.releasedBetween = true;
}

void Input::SetPosition(const glm::vec2& pixels) { S().position = pixels; }

void Input::BeginFrame() {
    InputState& in = S();
    bool was = in.held;
    in.held = in.channels != 0;
    // A tap that starts and ends between two frames leaves channels at 0, so held alone would miss
    // it; the two marks make both down and up true for this frame.
    in.down = (!was && in.held) || (in.pressedBetween && !was);
    in.up = (was && !in.held) || (in.releasedBetween && in.pressedBetween && !was);
    in.pressedBetween = in.releasedBetween = false;
    in.back = in.backBetween;
    in.backBetween = false;
    in.nav = in.navBetween;
    in.navBetween = NavDirection::None;
    in.submit = in.submitBetween;
    in.submitBetween = false;
}

Input::FrameState Input::frameState() {
    const InputState& in = S();
    FrameState f;
    f.held = in.held;
    f.down = in.down;
    f.up = in.up;
    f.back = in.back;
    f.submit = in.submit;
    f.nav = in.nav;
    f.position = in.position;
    return f;
}

void Input::ApplyFrameState(const FrameState& f) {
    InputState& in = S();
    in.held = f.held;
    in.down = f.down;
    in.up = f.up;
    in.back = f.back;
    in.submit = f.submit;
    in.nav = f.nav;
    in.position = f.position;
    // The recording decides what is held; the next BeginFrame must start from it.
    in.channels = f.held ? 1u << static_cast<unsigned>(InputChannel::Replay) : 0u;
    in.pressedBetween = in.releasedBetween = false;
    in.backBetween = in.submitBetween = false;
    in.navBetween = NavDirection::None;
}

void Input::Reset() { S() = InputState{}; }

bool ScriptedInput::LoadFile(const std::string& path, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": is a folder, not an input script";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the input script";
        return false;
    }
    // Read at most a little more than any script needs: a device such as /dev/zero never ends.
    constexpr std::streamsize MAX_BYTES = 4 << 20;
    std::string text(static_cast<size_t>(MAX_BYTES) + 1, '\0');
    // The one extra byte tells a script of exactly 4 MiB, which passes, from a longer one. A
    // shorter file sets the stream's eof and fail bits but not bad, so it still loads.
    in.read(text.data(), MAX_BYTES + 1);
    const std::streamsize got = in.gcount();
    if (got > MAX_BYTES) {
        error = path + ": the input script is larger than 4 MiB";
        return false;
    }
    if (in.bad()) {
        error = path + ": cannot read the input script";
        return false;
    }
    text.resize(static_cast<size_t>(got));
    return LoadText(text, path, error);
}

bool ScriptedInput::LoadText(const std::string& text, const std::string& name, std::string& error) {
    m_events.clear();
    m_next = 0;
    TextLines lines(text);
    // A bad line drops the events already read, so a failed load leaves nothing to play.
    auto fail = [&](const std::string& why) {
        error = name + ":" + std::to_string(lines.lineNumber()) + ": " + why;
        m_events.clear();
        return false;
    };
    double last = 0.0;
    std::vector<std::string> words;
    while (lines.NextWords(words, '#')) {
        Event e;
        const std::optional<double> time = ParseFiniteDouble(words[0]);
        if (!time) return fail("expected '<seconds> down [x y]' or '<seconds> up'");
        e.time = *time;
        if (words.size() < 2 || (words[1] != "down" && words[1] != "up"))
            return fail("expected 'down' or 'up' after the time");
        if (e.time < last || e.time < 0) return fail("times must not decrease");
        e.down = words[1] == "down";
        if (words.size() == 4) {
            const std::optional<float> x = ParseFiniteFloat(words[2]), y = ParseFiniteFloat(words[3]);
            if (!x || !y) return fail("a position is two numbers, x and y");
            e.hasPosition = true;
            e.position = {*x, *y};
        } else if (words.size() != 2) {
            return fail("expected nothing or a position 'x y' after '" + words[1] + "'");
        }
        last = e.time;
        m_events.push_back(e);
    }
    return true;
}

void ScriptedInput::Play(double now) {
    // The small tolerance absorbs rounding in the game time: an event at 0.5 plays when now is
    // 0.4999995. Several due events apply in order, and a press and its release in one call still
    // reach BeginFrame as a tap.
    while (m_next < m_events.size() && m_events[m_next].time <= now + 1e-6) {
        const Event& e = m_events[m_next++];
        if (e.hasPosition) Input::SetPosition(e.position);
        Input::SetHeld(InputChannel::Scripted, e.down);
    }
}

} // namespace engine
