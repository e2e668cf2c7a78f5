/*
 * Keeps one process-wide set of render choices and tuning, and turns the tuning into the ladder of
 * render levels for a given screen. Load checks a JSON object and replaces the tuning as a whole,
 * ResetTuning puts the defaults back, and both raise a version number by which a holder of derived
 * levels can tell they are stale. LevelsFor reads that tuning without changing it and works out
 * each level's density, scale and cost. The mode, the fixed level and the drawn level are plain
 * stored values that neither loading nor LevelsFor touches.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/assets/LoadContext.h"
#include "engine/runtime/ResetRegistry.h"

namespace engine {

namespace {

// The governor's levels and pointsPerLevel run in parallel: LevelsFor reads both with one index,
// so whoever replaces one must replace the other with the same length.
struct State {
    GraphicsMode mode = GraphicsMode::Auto;
    std::optional<RenderLevel> fixed;
    RenderLevel drawn;
    RenderGovernor::Settings governor;
    RenderSettings::LowQuality low;
    RenderSettings::Ladder ladder;
    /// Per level of the governor's: the pixels per point it is drawn at, 0 for the screen's own.
    std::vector<float> pointsPerLevel = std::vector<float>(1, 0.0f);
    int version = 0;
};

// A function-local static is built on first use, so it is ready even for a call made during
// another file's static initialisation.
State& S() {
    static State s;
    return s;
}

const ResetRegistry::Entry kReset{&RenderSettings::ResetForTests};

/// A number at `key` of `obj` within [lo, hi], or `fallback` when the key is left out.
float Number(const LoadContext& ctx, const nlohmann::json& obj, const std::string& base, const char* key, float lo,
             float hi, float fallback) {
    auto it = obj.find(key);
    // The fallback is not range-checked, so a caller can pass one outside [lo, hi] to mean "left
    // out", as Load does with 0 for pixelsPerPoint.
    if (it == obj.end()) return fallback;
    const std::string path = LoadContext::Key(base, key);
    if (!it->is_number()) ctx.Fail(path, std::string("expected a number, got ") + LoadContext::KindOf(*it));
    const double v = it->get<double>();
    // The negated test also refuses NaN, which would slip through v < lo || v > hi.
    if (!(v >= lo && v <= hi))
        ctx.Fail(path, "expected a number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return static_cast<float>(v);
}

} // namespace

GraphicsMode RenderSettings::mode() { return S().mode; }
void RenderSettings::SetMode(GraphicsMode mode) { S().mode = mode; }

const char* RenderSettings::ModeName(GraphicsMode mode) {
    switch (mode) {
    case GraphicsMode::High: return "HIGH";
    case GraphicsMode::Low: return "LOW";
    case GraphicsMode::Auto: break;
    }
    return "AUTO";
}

// Compares against ModeName, so the two directions cannot drift apart. The match is exact: "LOW"
// is found, "low" gives nullopt.
std::optional<GraphicsMode> RenderSettings::ParseMode(const std::string& name) {
    for (GraphicsMode m : {GraphicsMode::Auto, GraphicsMode::High, GraphicsMode::Low})
        if (name == ModeName(m)) return m;
    return std::nullopt;
}

const std::optional<RenderLevel>& RenderSettings::fixedLevel() { return S().fixed; }
void RenderSettings::SetFixedLevel(std::optional<RenderLevel> level) { S().fixed = level; }

const RenderLevel& RenderSettings::drawnLevel() { return S().drawn; }
void RenderSettings::NoteDrawnLevel(const RenderLevel& level) { S().drawn = level; }

const RenderGovernor::Settings& RenderSettings::governor() { return S().governor; }
const RenderSettings::LowQuality& RenderSettings::lowQuality() { return S().low; }
const RenderSettings::Ladder& RenderSettings::ladder() { return S().ladder; }

// Width is in pixels at the screen's own density. The result is never empty: the first level has
// no pixels-per-point value, both by default and after Load, so it is never skipped.
std::vector<RenderLevel> RenderSettings::LevelsFor(int width, float pixelsPerPoint) {
    const State& s = S();
    const Ladder& l = s.ladder;
    std::vector<RenderLevel> out;
    for (size_t i = 0; i < s.governor.levels.size(); ++i) {
        RenderLevel level = s.governor.levels[i];
        const float points = s.pointsPerLevel[i];
        if (points > 0.0f) {
            // A little above the level's own ratio: a screen of 1.02 pixels per point is not
            // worth a blurred interface.
            if (!(pixelsPerPoint > points * 1.05f)) continue;
            // Drawing at 1 pixel per point on a screen of 2 gives density 0.5. The check above
            // keeps this below 1.
            level.density = points / pixelsPerPoint;
        }
        const float drawn = static_cast<float>(std::max(1, width)) * level.density;
        // Raises the scale until the scene is at least minSceneWidth pixels wide, but never beyond
        // 1. With a minimum of 960 and 1920 pixels drawn, a scale of 0.4 becomes 0.5; with 640
        // drawn it becomes 1. The max with 1 above keeps a zero width from dividing by zero.
        level.scale = std::max(level.scale, std::min(1.0f, static_cast<float>(l.minSceneWidth) / drawn));
        // The width floor can lift neighbouring levels to the same scale; keeping both would give
        // the governor a step that changes nothing on screen.
        if (out.empty() || !(out.back().scale == level.scale && out.back().quality == level.quality &&
                             out.back().density == level.density))
            out.push_back(level);
    }
    const bool densities = std::any_of(out.begin(), out.end(), [](const RenderLevel& r) { return r.density < 1.0f; });
    const float drawable = densities ? l.drawableCost : 0.0f;
    for (RenderLevel& level : out) {
        const float pixels = level.scale * level.density;
        // Replaces any cost the level came with. Dividing by 1 + drawable makes the full look cost
        // exactly 1, and the governor uses the ratio of two costs to predict a step up. With
        // fixedCost 0.2, lowQualityCost 0.5 and drawableCost 0.25, a low-quality level at scale
        // 0.5 and density 1 costs (0.2 + 0.8 * 0.25) * 0.5 = 0.2 when no level lowers the density,
        // otherwise (0.2 + 0.25) / 1.25 = 0.36.
        level.cost = ((l.fixedCost + (1.0f - l.fixedCost) * pixels * pixels) *
                          (level.quality == RenderQuality::Low ? l.lowQualityCost : 1.0f) +
                      drawable * level.density * level.density) /
                     (1.0f + drawable);
    }
    return out;
}
int RenderSettings::tuningVersion() { return S().version; }

void RenderSettings::Load(const nlohmann::json& render, const std::string& file) {
    LoadContext ctx(file, false);
    const std::string base = "render";
    if (!render.is_object()) ctx.Fail(base, std::string("expected an object, got ") + LoadContext::KindOf(render));
    // A misspelt key would leave its value at the default without a word: refuse it.
    static const char* const KNOWN[] = {"frameBudgetMs", "percentile",
                                        "windowSeconds", "minSecondsBetweenChanges",
                                        "upHoldSeconds", "upHeadroom",
                                        "retrySeconds",  "maxRetrySeconds",
                                        "levels",        "minSceneWidth",
                                        "fixedCost",     "lowQualityCost",
                                        "drawableCost",  "low"};
    // Keys that begin with "//" are let through, so the file can carry notes.
    for (auto it = render.begin(); it != render.end(); ++it)
        if (it.key().rfind("//", 0) != 0 && std::find(std::begin(KNOWN), std::end(KNOWN), it.key()) == std::end(KNOWN))
            ctx.Fail(LoadContext::Key(base, it.key()), "is not a render setting");
    RenderGovernor::Settings g;
    // One zero per default level, so the two lists still match when the file has no "levels".
    std::vector<float> points(g.levels.size(), 0.0f);
    g.budgetMs = Number(ctx, render, base, "frameBudgetMs", 1.0f, 1000.0f, g.budgetMs);
    g.percentile = Number(ctx, render, base, "percentile", 0.5f, 1.0f, g.percentile);
    g.windowSeconds = Number(ctx, render, base, "windowSeconds", 0.1f, 30.0f, g.windowSeconds);
    g.minSecondsBetweenChanges =
        Number(ctx, render, base, "minSecondsBetweenChanges", 0.1f, 60.0f, g.minSecondsBetweenChanges);
    g.upHoldSeconds = Number(ctx, render, base, "upHoldSeconds", 0.1f, 60.0f, g.upHoldSeconds);
    g.upHeadroom = Number(ctx, render, base, "upHeadroom", 0.1f, 1.0f, g.upHeadroom);
    g.retrySeconds = Number(ctx, render, base, "retrySeconds", 0.0f, 3600.0f, g.retrySeconds);
    // The lower bound is the retrySeconds just read, so that line must come first: with
    // retrySeconds 30, a maxRetrySeconds of 20 is refused.
    g.maxRetrySeconds = Number(ctx, render, base, "maxRetrySeconds", g.retrySeconds, 3600.0f, g.maxRetrySeconds);
    if (auto levels = render.find("levels"); levels != render.end()) {
        const std::string lp = LoadContext::Key(base, "levels");
        if (!levels->is_array() || levels->empty())
            ctx.Fail(lp, std::string("expected a non-empty array of levels, got ") + LoadContext::KindOf(*levels));
        // The file's levels replace the default ladder instead of extending it.
        g.levels.clear();
        points.clear();
        for (size_t i = 0; i < levels->size(); ++i) {
            const nlohmann::json& l = (*levels)[i];
            const std::string p = LoadContext::Index(lp, i);
            if (!l.is_object()) ctx.Fail(p, std::string("expected an object, got ") + LoadContext::KindOf(l));
            RenderLevel level;
            level.scale = Number(ctx, l, p, "scale", 0.25f, 1.0f, 1.0f);
            if (auto q = l.find("quality"); q != l.end()) {
                if (*q == "HIGH")
                    level.quality = RenderQuality::High;
                else if (*q == "LOW")
                    level.quality = RenderQuality::Low;
                else
                    ctx.Fail(LoadContext::Key(p, "quality"), "expected \"HIGH\" or \"LOW\"");
            }
            // Kept only on screens denser than this (see LevelsFor): the density comes then.
            const float ppp = Number(ctx, l, p, "pixelsPerPoint", 0.5f, 8.0f, 0.0f);
            // Costs are relative to the full look, and LevelsFor counts on a first level that fits
            // every screen.
            if (i == 0 && !(level.scale == 1.0f && level.quality == RenderQuality::High && ppp == 0.0f))
                ctx.Fail(p, "the first level is the full look: scale 1, quality \"HIGH\", the screen's own pixels");
            g.levels.push_back(level);
            points.push_back(ppp);
        }
    }
    Ladder ladder;
    // Read as a float and cut to a whole number: 960.7 becomes 960.
    ladder.minSceneWidth = static_cast<int>(
        Number(ctx, render, base, "minSceneWidth", 1.0f, 8192.0f, static_cast<float>(ladder.minSceneWidth)));
    ladder.fixedCost = Number(ctx, render, base, "fixedCost", 0.0f, 0.99f, ladder.fixedCost);
    ladder.lowQualityCost = Number(ctx, render, base, "lowQualityCost", 0.05f, 1.0f, ladder.lowQualityCost);
    ladder.drawableCost = Number(ctx, render, base, "drawableCost", 0.0f, 100.0f, ladder.drawableCost);
    LowQuality low;
    if (auto l = render.find("low"); l != render.end()) {
        const std::string p = LoadContext::Key(base, "low");
        if (!l->is_object()) ctx.Fail(p, std::string("expected an object, got ") + LoadContext::KindOf(*l));
        low.shadowDistanceScale = Number(ctx, *l, p, "shadowDistanceScale", 0.0f, 1.0f, low.shadowDistanceScale);
        low.particleDistance = Number(ctx, *l, p, "particleDistance", 0.0f, 100000.0f, low.particleDistance);
    }
    // The shared state is written only from here on, after every value has been read into locals,
    // so a load abandoned earlier leaves the previous tuning whole.
    State& s = S();
    s.governor = std::move(g);
    s.low = low;
    s.ladder = ladder;
    s.pointsPerLevel = std::move(points);
    ++s.version;
}

void RenderSettings::ResetTuning() {
    State& s = S();
    s.governor = RenderGovernor::Settings{};
    s.low = LowQuality{};
    s.ladder = Ladder{};
    s.pointsPerLevel.assign(s.governor.levels.size(), 0.0f);
    // Counts on instead of returning to 0, so a holder of an earlier version still sees a change.
    ++s.version;
}

// Leaves the loaded tuning and its version as they are; ResetTuning covers those.
void RenderSettings::ResetForTests() {
    S().mode = GraphicsMode::Auto;
    S().fixed.reset();
    S().drawn = RenderLevel{};
}

} // namespace engine
