#pragma once
#include <string>
#include <vector>

#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"

namespace haul::test {

/// A clean engine for one test: fixed frame time, empty runtime, a fresh run context (input,
/// clock, single instances, event lists), captured log.
/// Simulate(seconds) steps frames deterministically.
class HeadlessWorld {
public:
    explicit HeadlessWorld(float dt = 1.0f / 60.0f);
    ~HeadlessWorld();
    HeadlessWorld(const HeadlessWorld&) = delete;
    HeadlessWorld& operator=(const HeadlessWorld&) = delete;

    void Step(int frames = 1);
    void Simulate(float seconds);
    float dt() const { return m_dt; }

    const std::vector<std::string>& log() const { return m_log; }
    bool LogContains(const std::string& needle) const;
    int LogCount(const std::string& needle) const;
    void ClearLog() { m_log.clear(); }

private:
    float m_dt;
    int m_sink = 0;
    std::vector<std::string> m_log;
};

} // namespace haul::test
