#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/render/RenderGovernor.h"

namespace engine {

/// The player's graphics choice: Auto lets the governor pick the level the frame budget
/// allows; High holds the ladder's first rung (the full look at full size), Low its last.
enum class GraphicsMode { Auto, High, Low };

/// How the 3D scene is drawn, read by the render system every frame: the player's mode, a
/// level held whatever the mode (the command line's, for repeatable pictures), and the tuning
/// from the project settings' "render" object (the governor's ladder and budget, and what the
/// Low quality leaves out).
class RenderSettings {
public:
    /// How the ladder of levels is fitted to a drawable and what a level costs.
    struct Ladder {
        /// The scene is never drawn narrower than this many pixels: a level of a smaller scale
        /// takes the scale that gives this width (and levels that come out the same are one).
        int minSceneWidth = 1;
        /// A frame's share that does not shrink with the scene's pixels (shadow map, vertices,
        /// simulation), and what Low quality leaves of a frame: a level costs
        /// (fixedCost + (1 - fixedCost) * scale^2) * (Low ? lowQualityCost : 1) of the first.
        float fixedCost = 0.0f;
        float lowQualityCost = 1.0f;
        /// Where the ladder has levels of a lower density: what the passes over the whole
        /// drawable cost (the scene's stretch, the interface, the host's copy to the screen)
        /// next to the rest of a full frame; they shrink with density squared. Elsewhere that
        /// share does not change between levels and is left out.
        float drawableCost = 0.0f;
    };

    /// What Low quality changes.
    struct LowQuality {
        /// The shadow map reaches this share of the light's shadow distance: shadows fall only
        /// near the front of the view, where the camera's subject is; 0: no shadows at all.
        float shadowDistanceScale = 0.5f;
        /// Particles farther than this from the camera are not drawn.
        float particleDistance = 40.0f;
    };

    static GraphicsMode mode();
    static void SetMode(GraphicsMode mode);
    /// "AUTO", "HIGH", "LOW" (as saved) and back; an unknown name is nullopt.
    static const char* ModeName(GraphicsMode mode);
    static std::optional<GraphicsMode> ParseMode(const std::string& name);

    static const std::optional<RenderLevel>& fixedLevel();
    static void SetFixedLevel(std::optional<RenderLevel> level);

    /// The level the last frame was drawn at (reports and benchmarks read it).
    static const RenderLevel& drawnLevel();
    static void NoteDrawnLevel(const RenderLevel& level);

    static const RenderGovernor::Settings& governor();
    static const Ladder& ladder();
    /// The governor's levels for a drawable `width` pixels wide at density 1 (best first, costs
    /// filled in): the tuning's levels with scales raised to the narrowest scene allowed,
    /// repeats left out. A level of a lower pixel density (its "pixelsPerPoint") is kept only
    /// where the screen has more pixels per point than that and the host can lower it
    /// (`pixelsPerPoint` > 0, Display::pixelsPerPoint).
    static std::vector<RenderLevel> LevelsFor(int width, float pixelsPerPoint = 0.0f);
    static const LowQuality& lowQuality();
    /// Bumped by every change of the tuning, so users rebuild what they made from it.
    static int tuningVersion();
    /// Reads the "render" object of the project settings; a bad value is a ContentError naming
    /// `file` and the place. Keys left out keep their defaults.
    static void Load(const nlohmann::json& render, const std::string& file);
    static void ResetTuning();

    /// Mode Auto, no fixed level, the full level drawn (the tuning is content and stays).
    static void ResetForTests();
};

} // namespace engine
