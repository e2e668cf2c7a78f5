#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/ContentError.h"
#include "engine/render/RenderSettings.h"

using namespace engine;

namespace {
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
    EXPECT_EQ(RenderSettings::lowQuality().particleDistance, RenderSettings::LowQuality{}.particleDistance);
    // The levels for a drawable: scales no narrower than the narrowest scene, costs from the model.
    const struct {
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
        const char* place;
    } bad[] = {
        {R"([])",                                                  "render"},
        {R"({"frameBudgetMs": "fast"})",                           "render.frameBudgetMs"},
        {R"({"percentile": 2})",                                   "render.percentile"},
        {R"({"levels": []})",                                      "render.levels"},
        {R"({"levels": [{"scale": 0.5}]})",                        "render.levels[0]"},
        {R"({"levels": [{"scale": 1}, {"scale": 0.1}]})",          "render.levels[1].scale"},
        {R"({"levels": [{"scale": 1}, {"quality": "ULTRA"}]})",    "render.levels[1].quality"},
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
        EXPECT_EQ(RenderSettings::governor().budgetMs, 20.0f) << "a bad document changes nothing";
    }
}
