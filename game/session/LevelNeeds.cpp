/*
 * Decides whether a level's content lets it be played to its end, and reports the first thing
 * lacking. Check settles on a vehicle first, a train or a truck, and reduces it to one Driver
 * record, so the later steps on cargo, track, fuel and power need not know which kind it is. What
 * the upgrades add arrives as a Supply, in which an absent value means unknown rather than zero.
 * CheckScene is separate: it counts the levels in a scene and throws unless there is exactly one.
 */
#include "game/session/LevelNeeds.h"

#include <fmt/format.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentError.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/spline/SplineContainer.h"
#include "game/cargo/CargoItem.h"
#include "game/cargo/CargoVolume.h"
#include "game/economy/UpgradeManager.h"
#include "game/economy/UpgradeScriptable.h"
#include "game/flow/Level.h"
#include "game/flow/Track.h"
#include "game/train/Train.h"
#include "game/train/TrainLevel.h"
#include "game/vehicles/Truck.h"
#include "game/vehicles/TruckController.h"

namespace {
// Searches the level's own scene root by root and returns the first Track found; null covers both
// a level outside any scene and a scene without a Track.
const Track* TrackOf(const Level& level) {
    engine::Scene* scene = level.gameObject()->scene();
    if (!scene) return nullptr;
    for (engine::GameObject* root : scene->GetRootGameObjects())
        if (const Track* track = root->GetComponentInChildren<Track>(true)) return track;
    return nullptr;
}

/// What drives the level, as far as the finish, the tank and the engine go.
struct Driver {
    // Empty for a train, which comes from the TrainLevel and not from a field of the Level. Must
    // point to text that outlives the check, such as the string literals used below.
    const char* field; // the Level field the vehicle comes from
    std::string what;  // for messages
    float start = 0.0f;
    float ownFuel = 0.0f;
    float ownPower = 0.0f;
    const engine::GameObject* body = nullptr; // the template root, where the cargo rides
};
} // namespace

namespace {
// The text starts with a space so it can be appended straight to a message, which still reads well
// when there is no asset or path and nothing is added.
std::string FileOf(const engine::ScriptableObject* asset) {
    return asset && !asset->assetPath().empty() ? " (" + asset->assetPath() + ".json)" : "";
}
} // namespace

LevelNeeds::Supply LevelNeeds::Supply::AtStart(const UpgradeManager* upgrades) {
    Supply s;
    if (!upgrades) return s;
    // Each value is set only when its upgrade asset exists. An unset one makes Check skip the
    // question instead of taking the supply for 0.
    if (upgrades->m_fuelUpgrade) s.fuel = upgrades->FuelCapacityAt(UpgradeManager::DEFAULT_LEVEL);
    if (upgrades->m_powerUpgrade) s.power = upgrades->PowerAt(UpgradeManager::DEFAULT_LEVEL);
    s.fuelFrom = FileOf(upgrades->m_fuelUpgrade);
    s.powerFrom = FileOf(upgrades->m_powerUpgrade);
    return s;
}

LevelNeeds::Supply LevelNeeds::Supply::Now(const UpgradeManager* upgrades) {
    // AtStart decides which values are known and fills in the file names; only the known ones are
    // then replaced by the saved level's. A set value also proves that upgrades is not null, so
    // the calls below need no test of their own.
    Supply s = AtStart(upgrades);
    if (s.fuel) s.fuel = upgrades->GetFuelCapacity();
    if (s.power) s.power = upgrades->GetPowerLevel();
    return s;
}

bool LevelNeeds::Check(const Level& level, const Supply& supply, const engine::FieldFail& fail) {
    // Reports and returns false in one expression, so each failed need ends Check at once. Later
    // steps can therefore rely on everything tested before them.
    auto unmet = [&](const std::string& field, const std::string& why) {
        fail(field, why);
        return false;
    };

    // The vehicle.
    Driver vehicle;
    // A TrainLevel on the level's object takes precedence: the truck template is then not looked
    // at.
    if (const TrainLevel* trainLevel = level.GetComponent<TrainLevel>()) {
        const engine::Prefab& prefab = trainLevel->TrainPrefab();
        const Train* train = prefab.GetComponent<Train>();
        if (!train)
            return unmet("", "its TrainLevel's m_trainPrefab '" + prefab.path() +
                                 "' has no Train on its root, so nothing would drive");
        vehicle = {"", "the train of '" + prefab.path() + "'", train->Position, trainLevel->MaxFuel(),
                   trainLevel->Power()};
    } else {
        const engine::Prefab& prefab = level.TruckPrefab();
        if (!prefab) return unmet("m_truckType", "a level needs a truck template (or a TrainLevel on its object)");
        const Truck* truck = prefab.GetComponent<Truck>();
        if (!truck)
            return unmet("m_truckType",
                         "template '" + prefab.path() + "' has no Truck on its root, so nothing would drive");
        // The fuel and power figures are read from the controller, so a Truck without one is
        // turned down before they are needed.
        const ::TruckController* controller = truck->TruckController();
        if (!controller)
            return unmet("m_truckType", "the Truck of template '" + prefab.path() + "' has no TruckController");
        vehicle = {"m_truckType",
                   "the truck of '" + prefab.path() + "'",
                   TruckController::START_DISTANCE,
                   controller->MaxFuel(),
                   controller->Power(),
                   prefab.gameObject()};
    }

    // The cargo it sets out with.
    if (level.CargoQuantity() > 0) {
        // Reached only when the level loads cargo, so a level with a quantity of 0 may leave its
        // template list empty.
        const std::vector<engine::Prefab>& cargo = level.CargoPrefabs();
        if (cargo.empty())
            return unmet("m_cargoPrefabs", "the level loads " + std::to_string(level.CargoQuantity()) +
                                               " cargo items and names no cargo template");
        // Every template must pass, not just the first; the index goes into the field name, as in
        // m_cargoPrefabs[2], to point at the faulty entry.
        for (size_t i = 0; i < cargo.size(); ++i)
            if (!cargo[i].GetComponent<CargoItem>())
                return unmet("m_cargoPrefabs[" + std::to_string(i) + "]",
                             "template '" + cargo[i].path() + "' has no CargoItem on its root");
        // The body is null for a train, which skips this test. For a truck the whole template is
        // searched, not only its root.
        if (vehicle.body && !vehicle.body->GetComponentInChildren<CargoVolume>(true))
            return unmet(vehicle.field, vehicle.what + " has no CargoVolume to load the level's cargo into");
    }

    // The track and its finish.
    engine::SplineContainer* spline = level.TrackSpline();
    if (!spline) return unmet("m_trackSpline", "a level needs its track spline");
    const Track* track = TrackOf(level);
    if (!track) return unmet("", "the level's scene has no Track, so nothing marks the finish");
    // Start and finish are distances along a spline and can be compared only when both are
    // measured on the same one, hence the test for the same object.
    if (track->Spline() != spline)
        return unmet("m_trackSpline", "the scene's Track measures the finish along another spline than the level's");
    const float finish = track->FinishPos();
    // Written as a negation so that a finish that is not a number fails too. A train at position
    // 40 with a finish at 25 is reported; a finish at exactly 40 passes.
    if (!(finish >= vehicle.start))
        return unmet("m_trackSpline", fmt::format("the finish ({:.1f} along a track of {:.1f}) lies behind where {} "
                                                  "starts ({:.1f})",
                                                  finish, spline->Length(), vehicle.what, vehicle.start));

    // A tank and an engine: the vehicle's own, or the upgrades' when its own are 0.
    const auto empty = [](float own, const std::optional<float>& supplied) {
        // True only when both sources are known to give nothing: own 0 with a supply of 0 is
        // empty, while own 0 with an unknown supply, or own 50 with a supply of 0, is not.
        return !(own > 0.0f) && supplied && !(*supplied > 0.0f);
    };
    if (empty(vehicle.ownFuel, supply.fuel))
        return unmet(vehicle.field, "the fuel tank of " + vehicle.what +
                                        " is empty: its own is 0 and the fuel upgrade" + supply.fuelFrom +
                                        " gives it 0");
    if (empty(vehicle.ownPower, supply.power))
        return unmet(vehicle.field, "the engine of " + vehicle.what +
                                        " has no power: its own is 0 and the power upgrade" + supply.powerFrom +
                                        " gives it 0");
    return true;
}

void LevelNeeds::CheckScene(engine::Scene& scene) {
    size_t levels = 0;
    // The count runs over all roots before anything is thrown, since the message for several
    // levels states how many there are.
    for (engine::GameObject* root : scene.GetRootGameObjects())
        levels += root->GetComponentsInChildren<Level>(true).size();
    if (levels == 1) return;
    const std::string assetPath = "scenes/" + scene.name();
    // When the asset database cannot resolve the scene, the conventional path stands in, so the
    // error still names a file.
    const std::string file = engine::AssetDatabase::Resolve(assetPath).value_or(assetPath + ".json").string();
    if (levels == 0)
        throw engine::ContentError(file, "objects",
                                   "a level scene needs an object with a Level, and this one has none (it is listed "
                                   "as a level)");
    throw engine::ContentError(file, "objects",
                               "a level scene has one Level, and this one has " + std::to_string(levels));
}
