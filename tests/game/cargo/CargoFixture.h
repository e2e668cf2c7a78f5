#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "tests/support/game/GameFixtureBase.h"

namespace engine {
class GameObject;
}
class CargoItem;
class CargoManager;
class GameManager;
class TruckController;

/// A clean headless game for cargo tests: every game type registered, the shipped content root
/// with its layer names and physics settings, single instances, event lists and input reset,
/// an empty preferences store. Frames are 1/60 s, physics steps 0.02 s. Physics is installed
/// on request, so tests of the bookkeeping alone run without bodies moving.
class CargoTest : public haul::test::GameFixtureBase {
protected:
    void SetUp() override;
    void TearDown() override;

    void InstallPhysics();
    haul::test::HeadlessWorld& world() { return *m_world; }

    /// A cargo item made in code: a box of `size` on the "Cargo" layer with a rigid body.
    CargoItem* MakeItem(const std::string& name, const glm::vec3& position, float size = 0.8f);
    /// An open container made in code: a kinematic floor and walls of 0.3 around an inner space
    /// of 4 x 2 x 6 whose bottom face is at `position`, with a counter trigger filling it.
    engine::GameObject* MakeContainer(const glm::vec3& position);

    /// A level scene served from memory and loaded next to nothing else: a game manager that
    /// loads no scenarios and a Level with these fields (JSON object text). Runs one frame, in
    /// which the level registers. No truck unless the fields name one.
    void LoadLevelScene(const std::string& levelFields);


    static CargoManager* Cargo();
    /// The live items of the registry.
    static std::vector<CargoItem*> Items();

    std::vector<std::string> m_events;
};
