#pragma once
#include <cstddef>
#include <deque>
#include <vector>

namespace engine {

/// How much of the scene's look is kept: High draws everything; Low takes the cheaper steps
/// (shadows only near the camera's focus, no particles far away).
enum class RenderQuality { High, Low };

/// One rung of the ladder a governor moves on: the share of the drawable's size the 3D scene
/// is drawn at, its quality, and what a frame of it costs next to the first rung (for a
/// renderer bound by pixel fill, about scale squared); and the share of the screen's own pixel
/// density the whole drawable (interface included) is drawn at, below 1 only where the host
/// stretches a smaller drawable over the screen (a browser's canvas).
struct RenderLevel {
    float scale = 1.0f;
    RenderQuality quality = RenderQuality::High;
    float cost = 1.0f;
    float density = 1.0f;
    bool operator==(const RenderLevel&) const = default;
};

/// Picks the rung of a ladder of render levels (best first) that the frame budget allows, from
/// the frame times it is given; no clock or GL of its own, so a series of times decides it.
///
/// Over a rolling window of the last frames (by their summed time), it steps one rung down when
/// the window's percentile is over budget, and one rung up when the percentile, scaled by what
/// the rung above costs, still leaves headroom under the budget. The window starts empty after
/// every change, changes are at least `minSecondsBetweenChanges` apart and a step up waits for
/// `upHoldSeconds` at the rung: so it reacts to load within a window and comes back slowly.
/// A step up that has to be undone soon after bars that rung for `retrySeconds`, doubled at
/// each further failure: a noisy load never makes it swing between two rungs.
class RenderGovernor {
public:
    struct Settings {
        float budgetMs = 1000.0f / 60.0f;
        float percentile = 0.95f;
        float windowSeconds = 0.75f;
        float minSecondsBetweenChanges = 0.75f;
        float upHoldSeconds = 3.0f;
        /// A step up only when the rung above is predicted under this share of the budget.
        float upHeadroom = 0.8f;
        float retrySeconds = 10.0f;
        float maxRetrySeconds = 120.0f;
        std::vector<RenderLevel> levels{{1.0f, RenderQuality::High, 1.0f}};
    };

    RenderGovernor();
    explicit RenderGovernor(Settings settings);

    /// One frame's time in milliseconds; true when it changed the rung.
    bool AddFrame(float ms);
    /// Back to a rung (clamped) with an empty window and no barred rungs.
    void Reset(int level = 0);

    int level() const { return m_level; }
    const RenderLevel& current() const { return m_settings.levels[static_cast<size_t>(m_level)]; }
    const Settings& settings() const { return m_settings; }
    /// The window's percentile (0 while it is empty).
    float WindowPercentile() const;

private:
    void ChangeTo(int level);

    Settings m_settings;
    int m_level = 0;
    std::deque<float> m_window;
    double m_windowMs = 0.0;
    double m_clockMs = 0.0;
    double m_changedAtMs = 0.0;
    /// The last change, when it was a step up: from which rung, and when.
    int m_upFrom = -1;
    double m_upAtMs = 0.0;
    /// Per rung: the clock before which it is not stepped up into, and the next bar's length.
    std::vector<double> m_barredUntilMs;
    std::vector<double> m_retryMs;
};

} // namespace engine
