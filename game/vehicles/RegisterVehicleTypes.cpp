/*
 * Ties the vehicle components and the truck's state enum to the names under which the content type
 * registry knows them, in a single function that has to run before any content using those names
 * is loaded.
 */
#include "game/vehicles/RegisterVehicleTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/vehicles/EngineSound.h"
#include "game/vehicles/Trailer.h"
#include "game/vehicles/TrailerController.h"
#include "game/vehicles/Truck.h"
#include "game/vehicles/TruckController.h"
#include "game/vehicles/TruckSplineController.h"
#include "game/vehicles/TruckPaint.h"
#include "game/vehicles/TruckUpgradeLook.h"
#include "game/vehicles/PaintButton.h"

void RegisterVehicleTypes() {
    using engine::TypeRegistry;
    using State = TruckController::TruckState;
    // Each state is paired with its name by hand, so a state added to TruckState needs its own
    // entry here to be known by name.
    TypeRegistry::RegisterEnum<State>({{"WAITING_AT_START", State::WAITING_AT_START},
                                       {"DRIVING", State::DRIVING},
                                       {"FALLEN_OFF", State::FALLEN_OFF},
                                       {"STOPPED", State::STOPPED},
                                       {"END_OF_RACE", State::END_OF_RACE}},
                                      "TruckController.TruckState");
    // The strings are separate from the C++ class names: renaming a class leaves its string
    // unchanged, and changing a string breaks content that uses it.
    TypeRegistry::Register<VehicleController>("VehicleController");
    TypeRegistry::Register<TruckController>("TruckController");
    TypeRegistry::Register<TrailerController>("TrailerController");
    TypeRegistry::Register<Truck>("Truck");
    TypeRegistry::Register<Trailer>("Trailer");
    TypeRegistry::Register<TruckSplineController>("TruckSplineController");
    TypeRegistry::Register<TruckUpgradeLook>("TruckUpgradeLook");
    TypeRegistry::Register<PaintButton>("PaintButton");
    TypeRegistry::Register<TruckPaint>("TruckPaint");
    TypeRegistry::Register<EngineSound>("EngineSound");
}
