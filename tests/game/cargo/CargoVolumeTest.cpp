/*
 * Loads a level's cargo list, places a container beside it and runs frames until its CargoVolume
 * has spawned, then compares the registered items with the box they belong in. The tests call
 * Level before Container, because the volume takes its templates and quantity from the loaded
 * level. The volume clears the shared cargo registry when it first runs and fills it about 0.1 s
 * later, so a test has to let time pass before it counts. Item positions are judged in the
 * container's own coordinates, which takes its place, rotation and scale out of the comparison.
 */
#include <cmath>
#include <limits>
#include <set>

#include "engine/math/Quat.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/cargo/CargoItem.h"
#include "game/cargo/CargoManager.h"
#include "game/cargo/CargoVolume.h"
#include "tests/game/cargo/CargoFixture.h"

namespace {

using Mode = CargoVolume::SpawnMode;

/// Spawns without physics, so every body stays where it was placed.
class CargoVolumeTest : public CargoTest {
protected:
    /// The level's cargo: `quantity` copies of the given templates.
    void Level(int quantity, const std::string& templates = R"([{"asset": "templates/cargo/CrateLarge"}])") {
        // `templates` is pasted in unquoted, so it has to be the text of a whole JSON array; "[]"
        // gives a level with nothing to choose from.
        LoadLevelScene(R"({"m_cargoPrefabs": )" + templates + R"(, "m_cargoQuantity": )" + std::to_string(quantity) +
                       "}");
    }
    /// A container whose box (center, size) is given in its own coordinates.
    CargoVolume* Container(const glm::vec3& position, const glm::vec3& center, const glm::vec3& size, Mode mode,
                           const glm::vec3& scale = glm::vec3(1.0f),
                           const glm::quat& rotation = engine::Quat::Identity()) {
        engine::GameObject* go = engine::GameObject::Create("Container");
        go->transform()->SetPosition(position);
        go->transform()->SetRotation(rotation);
        go->transform()->SetLocalScale(scale);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetCenter(center);
        box->SetSize(size);
        // The box serves as a measure of the volume, not as an obstacle, so it is switched off.
        box->SetEnabled(false);
        auto* volume = go->AddComponent<CargoVolume>();
        // Box and mode are set before a frame has run: the volume starts its spawn in its first
        // frame.
        volume->SetVolume(box);
        volume->SetSpawnMode(mode);
        return volume;
    }
    /// Runs until the spawn (at most half a second).
    void WaitForSpawn() { Simulate(0.2f); }
};

TEST_F(CargoVolumeTest, SpawningHappensATenthOfASecondAfterTheFirstRunNeverInTheSameFrame) {
    Level(5);
    // Registered before the container exists, so the count of 0 further down can come from nothing
    // but the reset.
    CargoItem* old = MakeItem("left over", {0, -100, 0});
    Cargo()->AddCargo(old);
    // Whatever the setup logged is dropped, so the message looked for below comes from the frame
    // that follows.
    world().ClearLog();
    Container({0, 0, 0}, {0, 1, 0}, {4, 2, 6}, Mode::random);
    Step();
    EXPECT_TRUE(world().LogContains("spawn cargo item"));
    EXPECT_EQ(Cargo()->ListedCount(), 0) << "the registry is reset when the container first runs";
    // Starts at 1 for the Step above, which was the container's first frame. The limit of 30 ends
    // the loop if nothing ever spawns.
    int frames = 1;
    while (Cargo()->ListedCount() == 0 && frames < 30) {
        Step();
        ++frames;
    }
    // The loop stops at the first count that isn't 0, so finding 5 here also shows that the bodies
    // arrive together in one frame.
    EXPECT_EQ(Cargo()->ListedCount(), 5);
    // Started in frame 1; the bodies come in the first frame at or after 0.1 s.
    EXPECT_GE(frames, 7);
    // 0.1 s is 6 frames of 1/60 s, counted from frame 1, which gives frame 7. Rounding in the
    // summed frame times may push it to 8.
    EXPECT_LE(frames, 8);
    Simulate(1.0f);
    EXPECT_EQ(Cargo()->ListedCount(), 5) << "spawns once";
}

TEST_F(CargoVolumeTest, RandomLayoutPlacesExactlyTheQuantityInsideTheBoxWithIndependentRotations) {
    Level(
        7,
        R"([{"asset": "templates/cargo/CrateLarge"}, {"asset": "templates/cargo/CrateSmall"}, {"asset": "templates/cargo/Fruit"}])");
    // The box is off centre and differs along each axis, so a swapped axis or a forgotten center
    // shows. Locally it spans x -1 to 2, y 0.5 to 2.5 and z -3.5 to 1.5.
    const glm::vec3 center(0.5f, 1.5f, -1), size(3, 2, 5);
    CargoVolume* volume = Container({10, 2, 30}, center, size, Mode::random, {1, 1, 1}, engine::Quat::Euler(0, 40, 0));
    WaitForSpawn();
    std::vector<CargoItem*> items = Items();
    ASSERT_EQ(items.size(), 7u);
    std::set<std::string> kinds;
    std::vector<glm::quat> rotations;
    for (CargoItem* item : items) {
        EXPECT_EQ(item->transform()->parent(), nullptr) << "created at the top level";
        // In the container's coordinates the box turned by 40 degrees is aligned with the axes
        // again, so plain limits per axis are enough.
        glm::vec3 local = volume->transform()->InverseTransformPoint(item->transform()->position());
        for (int a = 0; a < 3; ++a) {
            EXPECT_GE(local[a], center[a] - size[a] / 2 - 1e-4f);
            EXPECT_LE(local[a], center[a] + size[a] / 2 + 1e-4f);
        }
        // Compares the item with those before it, so by the end each pair among the seven has been
        // checked once.
        for (const glm::quat& q : rotations) EXPECT_GT(engine::Quat::Angle(q, item->transform()->rotation()), 1.0f);
        rotations.push_back(item->transform()->rotation());
        kinds.insert(item->gameObject()->name());
    }
    // Two kinds out of three are asked for, which leaves room for a draw that happens to miss one.
    EXPECT_GE(kinds.size(), 2u) << "templates drawn at random";
}

TEST_F(CargoVolumeTest, NoQuantityNoBodies) {
    // The pyramid is included because it rounds up to whole layers: a quantity of 0 must still
    // give zero layers, not one.
    for (Mode mode : {Mode::random, Mode::pyramid}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Level(0);
        Container({0, 0, 0}, {0, 1, 0}, {2.7f, 2, 2.7f}, mode);
        WaitForSpawn();
        EXPECT_EQ(Cargo()->ListedCount(), 0);
    }
}

// The pyramid divides the box's floor into as many cells as fit at the biggest diameter, stretches
// them to fill the floor, and adds whole layers until the quantity is reached. The quantity is
// therefore a minimum: 10 bodies on 3 x 3 cells become two layers, 18 bodies.
TEST_F(CargoVolumeTest, PyramidLaysWholeLayersOfCellsThatFillTheBox) {
    // The large crate is 0.9 across, the biggest of the level's kinds.
    struct Case {
        const char* name;
        int quantity;
        glm::vec3 size;
        glm::vec3 scale;
        int columns, rows, layers;
    };
    // Columns and rows are the world size divided by 0.9, rounded down: 3.2 / 0.9 = 3.6 gives 3
    // and 2.0 / 0.9 = 2.2 gives 2. Scaled by 2, 2.7 becomes 5.4 and gives 6 columns. Layers are
    // the quantity divided by the cells, rounded up: 4 bodies on 6 cells make one layer of 6.
    const Case cases[] = {
        {"3 x 3, 9 bodies: one layer", 9, {2.7f, 2, 2.7f}, {1, 1, 1}, 3, 3, 1},
        {"3 x 3, 10 bodies: two layers of 9", 10, {2.7f, 2, 2.7f}, {1, 1, 1}, 3, 3, 2},
        {"cells wider than a crate", 4, {3.2f, 2, 2.0f}, {1, 1, 1}, 3, 2, 1},
        {"scaled by 2 along x: columns counted in world units", 12, {2.7f, 2, 2.7f}, {2, 1, 1}, 6, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The small crate comes first, so the diameter of 0.9 can't be the result of just taking
        // the first template.
        Level(c.quantity, R"([{"asset": "templates/cargo/CrateSmall"}, {"asset": "templates/cargo/CrateLarge"}])");
        const glm::vec3 center(0.2f, 1.0f, -0.3f), position(5, 1, 7);
        CargoVolume* volume =
            Container(position, center, c.size, Mode::pyramid, c.scale, engine::Quat::Euler(0, 30, 0));
        // Available before the container's first frame, since the level is already loaded.
        EXPECT_FLOAT_EQ(volume->BiggestCargoDiameter(), 0.9f);
        WaitForSpawn();
        std::vector<CargoItem*> items = Items();
        ASSERT_EQ(static_cast<int>(items.size()), c.columns * c.rows * c.layers);
        const glm::vec3 worldSize = c.size * c.scale;
        // The true cell width, which can exceed the crate: 3.2 / 3 is about 1.07.
        const float cellX = worldSize.x / static_cast<float>(c.columns),
                    cellZ = worldSize.z / static_cast<float>(c.rows);
        std::set<std::tuple<int, int, int>> cells;
        for (CargoItem* item : items) {
            EXPECT_LT(engine::Quat::Angle(item->transform()->rotation(), engine::Quat::Identity()), 1e-3f)
                << "upright, whatever the container's rotation";
            // Place in world units from the box's (-x, bottom, -z) corner, along the box's axes.
            glm::vec3 local = volume->transform()->InverseTransformPoint(item->transform()->position());
            // The inverse transform has divided by the scale as well, so multiplying by it brings
            // the distance back to world units.
            glm::vec3 fromCorner = (local - (center - c.size * 0.5f)) * c.scale;
            // Bodies stand in the middle of their cells, hence the half: with cells 0.9 wide, 1.35
            // / 0.9 - 0.5 = 1, the second column. Heights have no half, because the lowest layer's
            // positions lie on the bottom face itself.
            float i = fromCorner.x / cellX - 0.5f, j = fromCorner.z / cellZ - 0.5f, layer = fromCorner.y / 0.9f;
            EXPECT_NEAR(i, std::round(i), 1e-3f);
            EXPECT_NEAR(j, std::round(j), 1e-3f);
            EXPECT_NEAR(layer, std::round(layer), 1e-3f) << "layers one biggest diameter apart from the bottom face";
            // The set drops duplicates, so two bodies in one cell would make it smaller than the
            // expected count.
            cells.insert({static_cast<int>(std::lround(i)), static_cast<int>(std::lround(j)),
                          static_cast<int>(std::lround(layer))});
        }
        EXPECT_EQ(static_cast<int>(cells.size()), c.columns * c.rows * c.layers) << "one body per cell";
        // Tuples sort by column, then row, then layer. The first one has the lowest column; the
        // last one has the highest column and, within its last row, the top layer.
        EXPECT_EQ(std::get<0>(*cells.begin()), 0);
        EXPECT_EQ(std::get<0>(*cells.rbegin()), c.columns - 1);
        EXPECT_EQ(std::get<2>(*cells.rbegin()), c.layers - 1);
        // The next case counts the items again, so this one's bodies and container have to go
        // first. The Step lets the destruction go through.
        for (CargoItem* item : items) engine::Destroy(item->gameObject());
        engine::Destroy(volume->gameObject());
        Step();
    }
}

TEST_F(CargoVolumeTest, BiggestDiameterOfNoTemplatesIsTheLowestFloat) {
    Level(3, "[]");
    CargoVolume* volume = Container({0, 0, 0}, {0, 1, 0}, {2.7f, 2, 2.7f}, Mode::pyramid);
    // With no templates the result is about -3.4e38 and not 0, so a check for 0 doesn't recognise
    // the empty list.
    EXPECT_EQ(volume->BiggestCargoDiameter(), std::numeric_limits<float>::lowest());
    WaitForSpawn();
    EXPECT_EQ(Cargo()->ListedCount(), 0) << "nothing to choose from: the spawn is skipped";
    EXPECT_TRUE(world().LogContains("no cargo templates"));
}

TEST_F(CargoVolumeTest, APyramidNarrowerThanItsBiggestCargoSpawnsNothing) {
    Level(4);
    // 0.8 / 0.9 rounds down to zero columns. The other side would hold four rows, so a single
    // narrow side is enough to stop the spawn.
    Container({0, 0, 0}, {0, 1, 0}, {0.8f, 2, 4}, Mode::pyramid);
    WaitForSpawn();
    EXPECT_EQ(Cargo()->ListedCount(), 0);
    EXPECT_TRUE(world().LogContains("narrower than its biggest cargo"));
}

TEST_F(CargoVolumeTest, EveryContainerResetsBeforeAnySpawnsAndEachLoadsTheFullQuantity) {
    Level(4);
    Container({0, 0, 0}, {0, 1, 0}, {4, 2, 6}, Mode::random);
    Container({20, 0, 0}, {0, 1, 0}, {4, 2, 6}, Mode::random);
    WaitForSpawn();
    // 4 + 4. If the second container reset the registry after the first had spawned, 4 would be
    // left.
    EXPECT_EQ(Cargo()->ListedCount(), 8);
}

TEST_F(CargoVolumeTest, VelocityIsZeroUntilTheFirstStepWhichMeasuresFromTheOrigin) {
    // The velocity is measured in the physics step, so this test needs physics, unlike the others
    // here.
    InstallPhysics();
    Level(0);
    CargoVolume* volume = Container({10, 0, 0}, {0, 1, 0}, {4, 2, 6}, Mode::random);
    EXPECT_EQ(volume->Velocity(), glm::vec3(0.0f));
    // Frames of 1/60 s run a 0.02 s physics step in most frames, not all.
    int frames = 0;
    // A frame of about 0.0167 s is shorter than a physics step, so the first one may run none;
    // three frames are sure to contain one.
    while (volume->Velocity() == glm::vec3(0.0f) && frames < 3) {
        Step();
        ++frames;
    }
    // The remembered position starts at zero, so the first measurement is (10 - 0) / 0.02 = 500.
    EXPECT_NEAR(volume->Velocity().x, 10.0f / 0.02f, 1e-2f) << "from the origin, not from where it stood";
    // Two frames last about 0.033 s and so contain at least one more physics step, now measured
    // from where the container really stands.
    Step(2);
    EXPECT_NEAR(glm::length(volume->Velocity()), 0.0f, 1e-4f);
}

} // namespace
