#pragma once
#include "engine/render/ParticleSystem.h"
#include "game/vehicles/Truck.h"
#include "game/vehicles/TruckController.h"

/// Reaches the vehicles' run state and template values, so a test can put a truck into a
/// situation (moving at a speed, nearly dry) without driving it there first.
struct VehicleTestAccess {
    static void SetMotion(TruckController& t, float splinePos, float speed) {
        t.m_follower.SetDistance(splinePos);
        t.m_drive.SetSpeed(speed);
    }
    static void SetFuel(TruckController& t, float fuel) { t.m_drive.SetFuel(fuel); }
    static void SetTemplateTankAndPower(TruckController& t, float maxFuel, float power) {
        t.m_drive.m_maxFuel = maxFuel;
        t.m_drive.m_power = power;
    }
    /// 1 plays every dry coast at normal speed.
    static void SetMaxDryCoastTimeScale(TruckController& t, float scale) { t.m_maxDryCoastTimeScale = scale; }
    static float MaxDryCoastTimeScale(const TruckController& t) { return t.m_maxDryCoastTimeScale; }
    static void SetSmoke(TruckController& t, engine::ParticleSystem* smoke) { t.m_smokeParticleSystem = smoke; }
    static void SetFuelGauge(TruckController& t, const engine::Prefab& prefab) { t.m_fuelGaugePrefab = prefab; }
    static bool FailSequenceStarted(const TruckController& t) { return t.m_levelFailSequenceHasStarted; }
    static bool LevelCompleteScreenShown(const TruckController& t) { return t.m_levelCompleteScreenShown; }
    static float EndOfRaceDeceleration(const TruckController& t) { return t.m_endOfRaceDeceleration; }
    static float EndOfRaceTimer(const TruckController& t) { return t.m_endOfRaceSequenceTimer; }

    static void SetGap(VehicleController& v, float gap) { v.m_distanceToTrailer = gap; }
    static void SetUseCache(VehicleController& v, bool useCache) { v.m_follower.m_useCache = useCache; }
    static float SplinePos(const VehicleController& v) { return v.m_follower.Distance(); }
};
