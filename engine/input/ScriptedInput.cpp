/*
 * Turns script text into pointer steps and hands them out as time advances. Load reads the file
 * for Parse, which carries the held state and the last time from line to line, so the steps end up
 * in time order with presses and releases alternating. Poll depends on that order: it only moves
 * m_next forward and stops at the first step that is not yet due.
 */
#include "engine/input/ScriptedInput.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/assets/ContentError.h"

namespace engine {
namespace {
// stod stops quietly at the first odd character, so "1.5s" is caught by comparing used with the
// word's length. It throws on text without a number or out of range, which becomes false here.
bool ReadNumber(std::istringstream& in, double& out) {
    std::string word;
    if (!(in >> word)) return false;
    try {
        size_t used = 0;
        out = std::stod(word, &used);
        return used == word.size() && std::isfinite(out);
    } catch (const std::exception&) {
        return false;
    }
}
} // namespace

ScriptedInput ScriptedInput::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path, "", "input script cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), path);
}

ScriptedInput ScriptedInput::Parse(const std::string& text, const std::string& fileName) {
    ScriptedInput script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool held = false;
    double lastTime = 0.0;
    while (std::getline(lines, line)) {
        ++number;
        const std::string where = "line " + std::to_string(number);
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::string first;
        if (!(in >> first)) continue;
        // The first word was read only to detect a blank line and to quote in errors. Rewinding
        // lets ReadNumber read it again as the time.
        in.seekg(0);
        double time = 0.0;
        if (!ReadNumber(in, time) || time < 0.0)
            throw ContentError(fileName, where, "expected a time in seconds (0 or more), got \"" + first + "\"");
        // Equal times are allowed, and such steps keep their order in the script.
        if (time < lastTime) throw ContentError(fileName, where, "time " + first + " is before the time of an earlier line");
        std::string action;
        if (!(in >> action)) throw ContentError(fileName, where, "expected down, up or move after the time");
        Step step;
        step.time = time;
        if (action == "down") {
            if (held) throw ContentError(fileName, where, "down while already held");
            held = true;
        } else if (action == "up") {
            if (!held) throw ContentError(fileName, where, "up while not held");
            held = false;
        } else if (action != "move") {
            throw ContentError(fileName, where, "unknown action \"" + action + "\" (down, up or move)");
        }
        // A move takes the current state, so it reports held only between a down and an up.
        step.event.held = held;
        double x = 0.0, y = 0.0;
        std::string rest;
        std::streampos mark = in.tellg();
        // Looks ahead for a position, then goes back to read it as numbers. clear() drops the
        // end-of-line state the look-ahead may have set. For "1.0 down 5", rest is "5", x becomes
        // 5 and the missing y raises the error.
        if (in >> rest) {
            in.clear();
            in.seekg(mark);
            if (!ReadNumber(in, x) || !ReadNumber(in, y))
                throw ContentError(fileName, where, "expected a position as two numbers (x y in pixels)");
            if (in >> rest) throw ContentError(fileName, where, "unexpected \"" + rest + "\" at the end of the line");
            step.event.position = glm::vec2(static_cast<float>(x), static_cast<float>(y));
            step.event.hasPosition = true;
        } else if (action == "move") {
            throw ContentError(fileName, where, "move needs a position (x y in pixels)");
        }
        lastTime = time;
        script.m_steps.push_back(step);
    }
    return script;
}

// One call can append several steps: with steps at 0.5 and 0.6 and now at 0.7, both come out,
// earliest first.
void ScriptedInput::Poll(double now, std::vector<PointerEvent>& out) {
    // Tolerance: a press scripted at 0.1 s is due in the frame whose summed time reads 0.0999999.
    while (m_next < m_steps.size() && m_steps[m_next].time <= now + 1e-6) out.push_back(m_steps[m_next++].event);
}

} // namespace engine
