#include "engine/input/Input.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/input/TextLines.h"
#include "engine/runtime/ResetRegistry.h"

namespace engine {
namespace {
const ResetRegistry::Entry kReset{&Input::Reset};
} // namespace


void Input::SetHeld(InputChannel channel, bool held) {
    unsigned bit = 1u << static_cast<unsigned>(channel);
    bool before = s_channels != 0;
    if (held)
        s_channels |= bit;
    else
        s_channels &= ~bit;
    bool after = s_channels != 0;
    if (!before && after) s_pressedBetween = true;
    if (before && !after) s_releasedBetween = true;
}

void Input::SetPosition(const glm::vec2& pixels) { s_position = pixels; }

void Input::BeginFrame() {
    bool was = s_held;
    s_held = s_channels != 0;
    s_down = (!was && s_held) || (s_pressedBetween && !was);
    s_up = (was && !s_held) || (s_releasedBetween && s_pressedBetween && !was);
    s_pressedBetween = s_releasedBetween = false;
    s_back = s_backBetween;
    s_backBetween = false;
    s_nav = s_navBetween;
    s_navBetween = NavDirection::None;
    s_submit = s_submitBetween;
    s_submitBetween = false;
}

Input::FrameState Input::frameState() {
    FrameState f;
    f.held = s_held;
    f.down = s_down;
    f.up = s_up;
    f.back = s_back;
    f.submit = s_submit;
    f.nav = s_nav;
    f.position = s_position;
    return f;
}

void Input::ApplyFrameState(const FrameState& f) {
    s_held = f.held;
    s_down = f.down;
    s_up = f.up;
    s_back = f.back;
    s_submit = f.submit;
    s_nav = f.nav;
    s_position = f.position;
    // The recording decides what is held; the next BeginFrame must start from it.
    s_channels = f.held ? 1u << static_cast<unsigned>(InputChannel::Replay) : 0u;
    s_pressedBetween = s_releasedBetween = false;
    s_backBetween = s_submitBetween = false;
    s_navBetween = NavDirection::None;
}

void Input::Reset() {
    s_held = s_down = s_up = false;
    s_channels = 0;
    s_pressedBetween = s_releasedBetween = false;
    s_position = {0.0f, 0.0f};
    s_back = s_backBetween = false;
    s_nav = s_navBetween = NavDirection::None;
    s_submit = s_submitBetween = false;
    s_navigationActive = false;
}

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
    while (m_next < m_events.size() && m_events[m_next].time <= now + 1e-6) {
        const Event& e = m_events[m_next++];
        if (e.hasPosition) Input::SetPosition(e.position);
        Input::SetHeld(InputChannel::Scripted, e.down);
    }
}

} // namespace engine
