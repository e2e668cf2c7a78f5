#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "core/IHapticsManager.h"
#include "engine/scene/Component.h"
#include "game/vehicles/Vehicle.h"
#include "tests/support/game/GameFixtureBase.h"

namespace engine {
class BoxCollider;
class GameObject;
} // namespace engine
class CargoItem;
class CargoManager;
class GameManager;
class Pickup;
class PickupManager;
class TruckController;

/// Haptics kit stand-in that records every pulse asked for.
class RecordingHaptics : public engine::Component, public VTCore::IHapticsManager {
public:
    void Initialise() override {}
    void Trigger(HapticType type) override { pulses.push_back(type); }
    void TriggerBurst(int, float, HapticType) override {}
    bool Supported() const override { return true; }
    bool Enabled() const override { return true; }
    void SetEnabled(bool) override {}
    int Count(HapticType type) const;

    std::vector<HapticType> pulses;
};

/// A vehicle that stands wherever the test says along its track, with no container of its own.
class FakeVehicle : public engine::Component, public Vehicle {
public:
    bool IsDriving() const override { return true; }
    bool HasFinished() const override { return false; }
    float DistanceAlongTrack() const override { return distance; }
    void Stop() override {}
    float distance = 0.0f;

protected:
    engine::Component& VehicleComponent() override { return *this; }
};

/// A clean headless game for pickup tests: every type registered, the shipped content root with
/// its layers and physics settings, statics and preferences reset, physics installed, and the
/// haptics of the service hub recorded. Frames are 1/60 s, physics steps 0.02 s.
class PickupTest : public haul::test::GameFixtureBase {
protected:
    void SetUp() override;
    void TearDown() override;

    /// A level scene of its own: a straight track of `length` along +z (the spline's start at the
    /// origin) with `trackFields` (JSON members without braces), flat land on layer "Ground" with
    /// its top at y = 0 covering the track's first `groundLength` units, and an object "Pickups"
    /// carrying a PickupManager with `managerFields` (JSON members) that no level registers, so
    /// the test lays it out itself. Runs one frame.
    void LoadTrackScene(float length, const std::string& trackFields, const std::string& managerFields,
                        float groundLength = -1.0f);
    PickupManager* Manager() const;

    /// A container made in code: a box collider (not a trigger, no body) of `size` around
    /// `center` on an object at `position`.
    engine::BoxCollider* MakeContainer(const glm::vec3& position, const glm::vec3& center, const glm::vec3& size);
    FakeVehicle* MakeVehicle(float distance);


    /// The level's pickup manager in the running game.
    static PickupManager* LevelPickups();
    static CargoManager* Cargo();
    /// Live Pickup objects in the world, not counting those queued for destruction.
    static int LivePickupObjects();

    RecordingHaptics* m_haptics = nullptr;
};
