#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Scene.h"
#include "engine/spline/SplineContainer.h"
#include "game/session/GameManager.h"
#include "game/flow/Track.h"
#include "kit/gameplay/input/TouchArea.h"
#include "tests/game/train/TrainFixture.h"

namespace {

/// Heading change per unit of track between d and d + step, radians.
float TurnRate(const engine::SplineContainer& spline, float d, float step) {
    const float len = spline.Length();
    auto heading = [&](float at) {
        glm::vec3 t = spline.EvaluateTangent(spline.DistanceToRelative(std::clamp(at, 0.0f, len)));
        t.y = 0.0f;
        return glm::length(t) > 1e-6f ? glm::normalize(t) : glm::vec3(0, 0, 1);
    };
    const float cosine = std::clamp(glm::dot(heading(d), heading(d + step)), -1.0f, 1.0f);
    return std::acos(cosine) / step;
}

} // namespace

/// Every shipped train level, played through its main scene by two drivers: one who lets go
/// before bends that the current speed would take too hard, and one who never lets go.
class TrainLevelsPlayableTest : public TrainTest {
protected:
    Train* Launch(int level) {
        engine::PlayerPrefs::SetInt(GameManager::TRAIN_LEVEL_KEY, level);
        if (!engine::SceneManager::LoadScene("train/TrainMain")) return nullptr;
        Step();
        GameManager* gm = GameManager::Existing();
        Train* train = gm ? gm->GetTrain() : nullptr;
        VTGameplay::TouchArea::SendInputEvent(VTGameplay::TouchArea::DOWN);
        Step();
        return train;
    }

    /// Holds unless the track within the next 1.5 s would throw the train past 70 % of its safe
    /// maximum at the present speed.
    bool CarefulHold(Train* train) {
        const engine::SplineContainer* spline = train->TrackSpline();
        const float x = train->DistanceTravelled() + train->CarSize * 0.5f;
        const float v = std::max(train->Speed(), 1.0f);
        float worst = 0.0f;
        for (float d = 0.0f; d < v * 1.5f + 20.0f; d += 4.0f) {
            const float w = std::min(v * TurnRate(*spline, x + d, 4.0f), 0.5f);
            worst = std::max(worst, w * v);
        }
        return worst < 0.7f * train->MaxWarningAcceleration();
    }
};

TEST_F(TrainLevelsPlayableTest, EachLevelIsWonByLettingGoBeforeBendsAndLostFlatOut) {
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(testing::Message() << "level index " << level);
        FreshWorld();
        Train* train = Launch(level);
        ASSERT_NE(train, nullptr);
        ASSERT_EQ(train->State(), Train::TrainState::DRIVING);
        bool done = false;
        for (int frame = 0; frame < 60 * 90 && !done; ++frame) {
            Hold(CarefulHold(train));
            Step();
            done = train->HasFinished() || train->HasFallenOff() || (train->Speed() == 0.0f && train->IsOutOfFuel());
        }
        Hold(false);
        EXPECT_TRUE(train->HasFinished()) << "at " << train->DistanceTravelled() << " of "
                                          << Track::Instance()->FinishPos() << ", fuel " << train->Fuel();

        FreshWorld();
        train = Launch(level);
        ASSERT_NE(train, nullptr);
        Hold(true);
        ASSERT_TRUE(RunUntil([&] { return train->HasFinished() || train->HasFallenOff(); }, 90.0f));
        EXPECT_TRUE(train->HasFallenOff()) << "held flat out it must come off somewhere";
        Hold(false);
    }
}
