#include "engine/render/RenderGovernor.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {
/// A frame longer than this (a load, a stall of the machine) counts as this long: one such
/// frame is over budget either way, and it must not hold the window's sum up for seconds.
constexpr float LONGEST_FRAME_MS = 250.0f;
} // namespace

RenderGovernor::RenderGovernor() : RenderGovernor(Settings{}) {}

RenderGovernor::RenderGovernor(Settings settings) : m_settings(std::move(settings)) {
    if (m_settings.levels.empty()) m_settings.levels = Settings{}.levels;
    Reset(0);
}

void RenderGovernor::Reset(int level) {
    m_level = std::clamp(level, 0, static_cast<int>(m_settings.levels.size()) - 1);
    m_window.clear();
    m_windowMs = 0.0;
    m_changedAtMs = m_clockMs;
    m_upFrom = -1;
    m_barredUntilMs.assign(m_settings.levels.size(), 0.0);
    m_retryMs.assign(m_settings.levels.size(), m_settings.retrySeconds * 1000.0);
}

float RenderGovernor::WindowPercentile() const {
    if (m_window.empty()) return 0.0f;
    std::vector<float> sorted(m_window.begin(), m_window.end());
    const size_t i =
        std::min(sorted.size() - 1,
                 static_cast<size_t>(std::lround(m_settings.percentile * static_cast<double>(sorted.size() - 1))));
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(i), sorted.end());
    return sorted[i];
}

void RenderGovernor::ChangeTo(int level) {
    m_level = level;
    m_window.clear();
    m_windowMs = 0.0;
    m_changedAtMs = m_clockMs;
}

bool RenderGovernor::AddFrame(float ms) {
    if (!(ms >= 0.0f)) return false; // NaN or negative: not a frame time
    ms = std::min(ms, LONGEST_FRAME_MS);
    m_clockMs += ms;
    m_window.push_back(ms);
    m_windowMs += ms;
    const double windowMs = m_settings.windowSeconds * 1000.0;
    while (m_window.size() > 1 && m_windowMs - m_window.front() >= windowMs) {
        m_windowMs -= m_window.front();
        m_window.pop_front();
    }
    const double sinceChange = m_clockMs - m_changedAtMs;
    if (m_windowMs < windowMs || sinceChange < m_settings.minSecondsBetweenChanges * 1000.0) return false;

    const float p = WindowPercentile();
    const int last = static_cast<int>(m_settings.levels.size()) - 1;
    const auto cost = [this](int l) { return std::max(1e-3f, m_settings.levels[static_cast<size_t>(l)].cost); };
    if (p > m_settings.budgetMs && m_level < last) {
        // Back down right after coming up: that rung does not fit this load, so it waits.
        if (m_upFrom == m_level + 1 && m_clockMs - m_upAtMs <= m_settings.upHoldSeconds * 1000.0) {
            const auto l = static_cast<size_t>(m_level);
            m_barredUntilMs[l] = m_clockMs + m_retryMs[l];
            m_retryMs[l] = std::min(m_retryMs[l] * 2.0, m_settings.maxRetrySeconds * 1000.0);
        }
        m_upFrom = -1;
        ChangeTo(m_level + 1);
        return true;
    }
    if (m_level > 0 && sinceChange >= m_settings.upHoldSeconds * 1000.0 &&
        m_clockMs >= m_barredUntilMs[static_cast<size_t>(m_level - 1)] &&
        p * cost(m_level - 1) / cost(m_level) <= m_settings.budgetMs * m_settings.upHeadroom) {
        m_upFrom = m_level;
        m_upAtMs = m_clockMs;
        ChangeTo(m_level - 1);
        return true;
    }
    return false;
}

} // namespace engine
