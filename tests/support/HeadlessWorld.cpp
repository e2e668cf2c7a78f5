/*
 * Gives a test its own run of the shared runtime, cleared and put on a new context at both ends,
 * with frames ticked on request.
 */
#include "tests/support/HeadlessWorld.h"

#include <cmath>

#include "engine/runtime/Random.h"

namespace haul::test {

HeadlessWorld::HeadlessWorld(float dt) : m_dt(dt) {
    engine::Runtime::Get().Clear();
    engine::Runtime::Get().NewContext();
    engine::Random::InitState(1);
    // The sink captures this object's address, so the destructor has to remove it.
    m_sink = engine::Debug::AddSink([this](engine::LogLevel, const std::string& line) { m_log.push_back(line); });
}

HeadlessWorld::~HeadlessWorld() {
    // The objects go first, so what they undo on the way (unsubscribing) reaches their run.
    engine::Runtime::Get().Clear();
    engine::Runtime::Get().NewContext();
    engine::Debug::RemoveSink(m_sink);
}

void HeadlessWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine::Runtime::Get().Tick(m_dt);
}

void HeadlessWorld::Simulate(float seconds) {
    // Rounding keeps a quotient like 5.9999 from losing a frame: 0.1 s at 1/60 gives 6.
    int frames = static_cast<int>(std::lround(seconds / m_dt));
    Step(frames);
}

bool HeadlessWorld::LogContains(const std::string& needle) const { return LogCount(needle) > 0; }

int HeadlessWorld::LogCount(const std::string& needle) const {
    int n = 0;
    // A line counts once, however often it holds the needle.
    for (auto& l : m_log) n += l.find(needle) != std::string::npos;
    return n;
}

} // namespace haul::test
