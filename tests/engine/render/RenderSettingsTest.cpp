/*
 * Loads render tuning from JSON text and checks the ladder of levels that comes out, or the error
 * a malformed document raises. Both tests go through RenderSettings::Load and read the result back
 * through static accessors or LevelsFor, which fits the ladder to a drawable's width and pixel
 * density. The tuning is static state, so each test holds a guard that resets it on the way out.
 * Expected costs are arithmetic on the JSON's own numbers and have to change together with them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/ContentError.h"
#include "engine/render/RenderSettings.h"

using namespace engine;

namespace {
// Resets in the destructor, so it also happens when an ASSERT returns early or an exception leaves
// the test; otherwise the loaded values would carry over into the next test of the process.
struct TuningReset {
    ~TuningReset() { RenderSettings::ResetTuning(); }
};
} // namespace

TEST(RenderSettings, ReadsTheLadderAndNamesTheFileAndPlaceOfABadValue) {
    TuningReset reset;
    RenderSettings::Load(nlohmann::json::parse(R"({"frameBudgetMs": 20, "levels": [{"scale": 1},
        {"scale": 0.5, "quality": "LOW"}], "minSceneWidth": 300, "fixedCost": 0.5, "lowQualityCost": 0.8,
        "low": {"shadowDistanceScale": 0}, "//": "a note"})"),
                         "ProjectSettings.json");
    EXPECT_EQ(RenderSettings::governor().budgetMs, 20.0f);
    EXPECT_EQ(RenderSettings::lowQuality().shadowDistanceScale, 0.0f);
    // A field that the "low" object leaves out keeps the default of a fresh LowQuality.
    EXPECT_EQ(RenderSettings::lowQuality().particleDistance, RenderSettings::LowQuality{}.particleDistance);
    // The levels for a drawable: scales no narrower than the narrowest scene, costs from the model.
    const struct {
        // Half the cost is fixed, the other half shrinks with the square of the scale, and low
        // quality multiplies the sum by 0.8: at width 1000, (0.5 + 0.5 * 0.25) * 0.8 = 0.5. At 400
        // the minimum of 300 raises the scale to 300 / 400 = 0.75. At 200 the minimum exceeds the
        // drawable, so the scale stops at 1.
        int width;
        std::vector<RenderLevel> levels;
    } fitted[] = {
        {1000, {{1.0f, RenderQuality::High, 1.0f}, {0.5f, RenderQuality::Low, (0.5f + 0.5f * 0.25f) * 0.8f}}},
        {400, {{1.0f, RenderQuality::High, 1.0f}, {0.75f, RenderQuality::Low, (0.5f + 0.5f * 0.5625f) * 0.8f}}},
        {200, {{1.0f, RenderQuality::High, 1.0f}, {1.0f, RenderQuality::Low, 0.8f}}},
    };
    for (const auto& f : fitted) EXPECT_EQ(RenderSettings::LevelsFor(f.width), f.levels) << f.width;

    // clang-format off
    const struct {
        const char* json;
        // The path the message must contain, with an index for a ladder entry. A first level that
        // is not the full one is reported as the whole entry, not as one of its fields.
        const char* place;
    } bad[] = {
        {R"([])",                                                  "render"},
        {R"({"frameBudgetMs": "fast"})",                           "render.frameBudgetMs"},
        {R"({"percentile": 2})",                                   "render.percentile"},
        {R"({"levels": []})",                                      "render.levels"},
        {R"({"levels": [{"scale": 0.5}]})",                        "render.levels[0]"},
        {R"({"levels": [{"scale": 1}, {"scale": 0.1}]})",          "render.levels[1].scale"},
        {R"({"levels": [{"scale": 1}, {"quality": "ULTRA"}]})",    "render.levels[1].quality"},
        {R"({"levels": [{"scale": 1, "pixelsPerPoint": 1}]})",     "render.levels[0]"},
        {R"({"levels": [{"scale": 1}, {"pixelsPerPoint": 0}]})",   "render.levels[1].pixelsPerPoint"},
        {R"({"low": {"particleDistance": -1}})",                   "render.low.particleDistance"},
        {R"({"frameBudget": 16})",                                 "render.frameBudget"},
    };
    // clang-format on
    for (const auto& c : bad) {
        SCOPED_TRACE(c.json);
        try {
            RenderSettings::Load(nlohmann::json::parse(c.json), "ProjectSettings.json");
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("ProjectSettings.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.place), std::string::npos) << what;
        }
        // 20 comes from the good document loaded at the top, so every refused Load has to leave
        // that earlier tuning in force.
        EXPECT_EQ(RenderSettings::governor().budgetMs, 20.0f) << "a bad document changes nothing";
    }
}

// Levels of a lower pixel density: kept only on screens denser than theirs where the host can
// lower it, with the scene's narrowest width taken of the narrower drawable, and the passes over
// the whole drawable counted in every level's cost only then.
TEST(RenderSettings, KeepsLevelsOfALowerDensityOnlyOnDenserScreensThatCanLowerIt) {
    TuningReset reset;
    RenderSettings::Load(nlohmann::json::parse(R"({"levels": [{"scale": 1}, {"scale": 0.25},
        {"scale": 1, "pixelsPerPoint": 1}, {"scale": 1, "quality": "LOW", "pixelsPerPoint": 1}],
        "minSceneWidth": 300, "fixedCost": 0.5, "lowQualityCost": 0.8, "drawableCost": 1})"),
                         "ProjectSettings.json");
    const RenderLevel full{1.0f, RenderQuality::High, 1.0f};
    // 300 / 1200 = 0.25, so this level is exactly wide enough and keeps its scale.
    const RenderLevel narrowest{0.25f, RenderQuality::High, 0.5f + 0.5f * 0.0625f};
    // The full level costs 1 for the scene plus 1 for the drawable passes, hence the division by
    // 2. At a third of the density a ninth of the pixels remain: q is about 0.278 and d about
    // 0.056. Low quality scales q alone, giving about 0.278 against 0.333 for high.
    const float third = 1.0f / 3.0f, q = (0.5f + 0.5f * third * third) / 2.0f, d = third * third / 2.0f;
    const struct {
        float pixelsPerPoint;
        std::vector<RenderLevel> levels;
    } cases[] = {
        {0.0f, {full, narrowest}}, // a desktop window: no density to lower
        {1.0f, {full, narrowest}}, // a screen of one pixel per point has nothing to give
        {3.0f,
         {{1.0f, RenderQuality::High, 1.0f},
          {0.25f, RenderQuality::High, (0.5f + 0.5f * 0.0625f + 1.0f) / 2.0f},
          {1.0f, RenderQuality::High, q + d, third},
          {1.0f, RenderQuality::Low, q * 0.8f + d, third}}},
    };
    for (const auto& c : cases) {
        const std::vector<RenderLevel> got = RenderSettings::LevelsFor(1200, c.pixelsPerPoint);
        // Has to stop the test on a mismatch, because the loop indexes both vectors with the same
        // i.
        ASSERT_EQ(got.size(), c.levels.size()) << c.pixelsPerPoint;
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(testing::Message() << c.pixelsPerPoint << " level " << i);
            EXPECT_FLOAT_EQ(got[i].scale, c.levels[i].scale);
            EXPECT_EQ(got[i].quality, c.levels[i].quality);
            EXPECT_FLOAT_EQ(got[i].cost, c.levels[i].cost);
            EXPECT_FLOAT_EQ(got[i].density, c.levels[i].density);
        }
    }
    // 1200 pixels at a third are 400: the narrowest scene (300) is three quarters of them.
    RenderSettings::Load(nlohmann::json::parse(R"({"levels": [{"scale": 1},
        {"scale": 0.5, "pixelsPerPoint": 1}], "minSceneWidth": 300})"),
                         "ProjectSettings.json");
    const std::vector<RenderLevel> raised = RenderSettings::LevelsFor(1200, 3.0f);
    ASSERT_EQ(raised.size(), 2u);
    // The requested 0.5 would leave 200 pixels, under the minimum of 300, so the scale is raised.
    EXPECT_FLOAT_EQ(raised[1].scale, 0.75f);
}
