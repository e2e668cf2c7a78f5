// The decals the stars buy for the truck's container: which one the saved choice puts on, and
// that every shipped decal is only a look on the container's outer sides.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/common.hpp>
#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineTypes.h"
#include "engine/ui/UITypes.h"
#include "game/RegisterGameTypes.h"
#include "game/vehicles/Truck.h"
#include "game/vehicles/TruckDecal.h"
#include "game/vehicles/TruckPaint.h"
#include "savedata/SavedKeys.h"
#include "tests/game/vehicles/VehicleFixture.h"

namespace {

using engine::PlayerPrefs;
using Keys = VTCore::SaveData::SavedKeys;
// Short name for the value that means no decal is worn; the table below also uses it as a stop in
// the cycle of presses.
constexpr int NONE = TruckDecal::NONE;

// The choice is kept in PlayerPrefs, which outlast any one truck, so they are wiped at both ends
// of a test: none starts with a decal picked by an earlier test or leaves one behind.
class TruckDecalTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        UseShippedContent();
        PlayerPrefs::DeleteAll();
    }
    void TearDown() override {
        PlayerPrefs::DeleteAll();
        VehicleTest::TearDown();
        engine::AssetDatabase::Clear();
    }
    /// The shipped truck, started.
    engine::GameObject* SpawnTruck() {
        engine::GameObject* go = engine::Instantiate(engine::AssetDatabase::LoadTemplate("templates/Truck"));
        // One step lets the new truck start, so callers get it with its saved decal already read.
        Step();
        return go;
    }
    // Searches the whole hierarchy, inactive objects included, and returns the first object with
    // exactly this name, or null, which the caller has to check.
    static engine::GameObject* FindDeep(engine::GameObject* root, const std::string& name) {
        for (engine::Transform* t : root->GetComponentsInChildren<engine::Transform>(true))
            if (t->gameObject()->name() == name) return t->gameObject();
        return nullptr;
    }
};

// The shipped thresholds: STRIPES 5, FLAMES 15, STAR 30, CHECKERS 50.
TEST_F(TruckDecalTest, PressesCycleTheUnlockedDecalsThroughNoneAndAnythingElseSavedReadsAsNone) {
    struct Case {
        const char* name;
        int stars;
        const char* savedText; // stored as text when set
        int saved;             // stored as a number when savedText is null; NONE + 1 stores nothing
        int chosen;            // what the truck wears at start
        std::vector<int> presses;
    };
    // With 20 stars the thresholds 5 and 15 are met but 30 is not, so only indexes 0 and 1 are
    // open: from none the presses give 0, 1, NONE and 0 again. Starting from a saved 1, the next
    // press finds nothing further open and gives NONE, then 0. A saved 3 needs 50 stars, so at 20
    // it reads as NONE and the first press gives 0.
    const Case cases[] = {
        {"a new game", 0, nullptr, NONE + 1, NONE, {NONE, NONE}},
        {"the first decal open", 5, nullptr, NONE + 1, NONE, {0, NONE, 0}},
        {"two open", 20, nullptr, NONE + 1, NONE, {0, 1, NONE, 0}},
        {"every decal", 60, nullptr, NONE + 1, NONE, {0, 1, 2, 3, NONE}},
        {"a saved choice still open", 20, nullptr, 1, 1, {NONE, 0}},
        {"a saved choice the stars no longer cover", 20, nullptr, 3, NONE, {0}},
        {"none saved", 60, nullptr, NONE, NONE, {0}},
        {"out of range", 60, nullptr, 99, NONE, {0}},
        {"below none", 60, nullptr, -7, NONE, {0}},
        {"text instead of a number", 60, "FLAMES", 0, NONE, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The presses of the previous row saved a choice; without this wipe the rows that store
        // nothing would start with it.
        PlayerPrefs::DeleteAll();
        // Text takes precedence, so the 0 in the last row's number column is never stored.
        if (c.savedText)
            PlayerPrefs::SetString(Keys::TRUCK_DECAL, c.savedText);
        else if (c.saved != NONE + 1)
            PlayerPrefs::SetInt(Keys::TRUCK_DECAL, c.saved);
        // Spawned only after the choice is stored, because the row describes what the truck has on
        // from its start.
        engine::GameObject* truck = SpawnTruck();
        auto* paint = truck->GetComponent<TruckPaint>();
        ASSERT_NE(paint, nullptr);
        TruckDecal* decal = &paint->Decal();
        // Stops here on a different count, since the rows expect the indexes 0 to 3 and no others.
        ASSERT_EQ(decal->Decals().size(), 4u);
        EXPECT_EQ(decal->Chosen(c.stars), c.chosen);
        // Each press continues from the decal the press before left on, so the order of the
        // entries matters.
        for (size_t i = 0; i < c.presses.size(); ++i) {
            SCOPED_TRACE("press " + std::to_string(i + 1));
            EXPECT_EQ(decal->ChooseNext(c.stars), c.presses[i]);
            EXPECT_EQ(decal->Shown(), c.presses[i]);
            // The fallback 42 is no decal's index, so a key that was never written cannot pass for
            // a saved decal.
            EXPECT_EQ(PlayerPrefs::GetInt(Keys::TRUCK_DECAL, 42), c.presses[i]) << "saved as chosen";
            EXPECT_EQ(decal->Worn() != nullptr, c.presses[i] != NONE);
        }
        // The step lets the destruction take effect before the next row spawns its own truck.
        engine::Destroy(truck);
        Step();
    }
}

// A decal is flat coloured pieces just outside the container's side walls: nothing that could
// touch the cargo or the road, change the drive, or cover the paint's walls and the upgrade look.
TEST_F(TruckDecalTest, EveryShippedDecalLiesOnTheContainersOuterSidesAndHasNoColliderOrBody) {
    engine::GameObject* truck = SpawnTruck();
    auto* paint = truck->GetComponent<TruckPaint>();
    ASSERT_NE(paint, nullptr);
    TruckDecal* decal = &paint->Decal();
    EXPECT_EQ(decal->Worn(), nullptr) << "nothing is made while none is worn";
    engine::GameObject* container = FindDeep(truck, "Container");
    engine::GameObject* wall = FindDeep(truck, "WallLeft");
    engine::GameObject* cab = FindDeep(truck, "Cab");
    ASSERT_TRUE(container && wall && cab);
    // Both materials are noted while no decal is worn, then compared by pointer after each change,
    // so even swapping in an equal copy would count as a change.
    const engine::Material* wallPaint = wall->GetComponent<engine::MeshRenderer>()->sharedMaterial();
    const engine::Material* cabPaint = cab->GetComponent<engine::MeshRenderer>()->sharedMaterial();
    // In the container's frame these allow a distance from the middle of 1.199 to 1.3 across,
    // heights from 0 to 1.6 and 2.5 to either end, with the slack absorbing rounding.
    constexpr float OUTER_FACE = 1.2f, MOST_RELIEF = 0.1f, HEIGHT = 1.6f, HALF_LENGTH = 2.5f, SLACK = 1e-3f;
    // The 1000 stars used for the presses are far above the highest threshold of 50, so every
    // decal is open and pressing on reaches each index in turn.
    for (size_t i = 0; i < decal->Decals().size(); ++i) {
        SCOPED_TRACE(decal->Decals()[i].m_name);
        while (decal->Shown() != static_cast<int>(i)) decal->ChooseNext(1000);
        Step();
        engine::GameObject* worn = decal->Worn();
        ASSERT_NE(worn, nullptr);
        EXPECT_TRUE(worn->GetComponentsInChildren<engine::Collider>(true).empty());
        EXPECT_TRUE(worn->GetComponentsInChildren<engine::Rigidbody>(true).empty());
        const auto pieces = worn->GetComponentsInChildren<engine::MeshRenderer>(true);
        ASSERT_FALSE(pieces.empty());
        int left = 0, right = 0;
        for (const engine::MeshRenderer* piece : pieces) {
            SCOPED_TRACE(piece->gameObject()->name());
            ASSERT_NE(piece->mesh(), nullptr);
            // Every corner of the piece as drawn, in the container's frame.
            glm::vec3 lo(1e9f), hi(-1e9f);
            for (const glm::vec3& v : piece->mesh()->vertices()) {
                // Going through world space and back into the container's frame cancels the
                // truck's own position and rotation, so the limits hold wherever it stands.
                const glm::vec3 p =
                    container->transform()->InverseTransformPoint(piece->transform()->TransformPoint(v));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            // A piece from x -1.25 to -1.21 gives inner 1.21 and outer 1.25, within both limits.
            // The two distances mean this only when both ends share a sign: a slab from -1.25 to
            // 1.25 would give 1.25 twice and pass them, which is why the sign of the product is
            // checked as well.
            const float inner = std::min(std::abs(lo.x), std::abs(hi.x));
            const float outer = std::max(std::abs(lo.x), std::abs(hi.x));
            EXPECT_TRUE(lo.x * hi.x > 0.0f) << "on one side, not across the container";
            EXPECT_GE(inner, OUTER_FACE - SLACK) << "outside the wall";
            EXPECT_LE(outer, OUTER_FACE + MOST_RELIEF) << "flat on it";
            EXPECT_GE(lo.y, -SLACK);
            EXPECT_LE(hi.y, HEIGHT + SLACK);
            EXPECT_LE(std::max(std::abs(lo.z), std::abs(hi.z)), HALF_LENGTH + SLACK);
            (lo.x < 0.0f ? left : right) += 1;
        }
        // Together with the equal counts this also proves that the right side has pieces. Only the
        // numbers are compared, not the shapes.
        EXPECT_GT(left, 0) << "on the left side";
        EXPECT_EQ(left, right) << "and the same on the right";
        EXPECT_EQ(wall->GetComponent<engine::MeshRenderer>()->sharedMaterial(), wallPaint) << "the paint stays";
        EXPECT_EQ(cab->GetComponent<engine::MeshRenderer>()->sharedMaterial(), cabPaint) << "so does the upgrade look";
    }
}

} // namespace
