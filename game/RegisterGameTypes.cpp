#include "game/RegisterGameTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "game/camera/OverheadCam2.h"
#include "game/cargo/CargoBin.h"
#include "game/cargo/CargoVolume.h"
#include "game/cargo/Pickup.h"
#include "game/cargo/PickupManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/flow/EventPropagator.h"
#include "game/flow/FinishingLine.h"
#include "game/flow/Fireworks.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/ScenarioManager.h"
#include "game/flow/Track.h"
#include "game/ui/EmptyTruckScreen.h"
#include "game/ui/GameScreen.h"
#include "game/ui/LevelCompleteScreen.h"
#include "game/ui/Screen.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/StartScreen.h"
#include "game/ui/UnitHUD.h"
#include "game/vehicles/RegisterVehicleTypes.h"
#include "kit/RegisterKitTypes.h"

void RegisterGameTypes() {
    RegisterKitTypes();
    using engine::TypeRegistry;

    // Flow.
    TypeRegistry::Register<GameManager>("GameManager");
    TypeRegistry::Register<ScenarioManager>("ScenarioManager");
    TypeRegistry::Register<Level>("Level");
    TypeRegistry::Register<Track>("Track");
    TypeRegistry::Register<FinishingLine>("FinishingLine");
    TypeRegistry::Register<Fireworks>("Fireworks");
    TypeRegistry::Register<EventPropagator>("EventPropagator");

    RegisterVehicleTypes();

    // Camera.
    OverheadCam2::RegisterEnums();
    TypeRegistry::Register<OverheadCam2>("OverheadCam2");

    // Cargo and pickups.
    TypeRegistry::Register<CargoVolume>("CargoVolume");
    TypeRegistry::Register<CargoBin>("CargoBin");
    TypeRegistry::Register<PickupManager>("PickupManager");
    TypeRegistry::Register<Pickup>("Pickup");

    // Economy.
    TypeRegistry::Register<UpgradeManager>("UpgradeManager");

    // Screens and HUD.
    TypeRegistry::RegisterEnum<UI::ScreenID>({{"NONE", UI::ScreenID::NONE},
                                              {"START_SCREEN", UI::ScreenID::START_SCREEN},
                                              {"GAMEPLAY_SCREEN", UI::ScreenID::GAMEPLAY_SCREEN},
                                              {"SHOP_SCREEN", UI::ScreenID::SHOP_SCREEN},
                                              {"RESULT_SCREEN", UI::ScreenID::RESULT_SCREEN}},
                                             "UI.ScreenID");
    TypeRegistry::Register<UI::Screen>("Screen");
    TypeRegistry::Register<UI::ScreenManager>("ScreenManager");
    TypeRegistry::Register<StartScreen>("StartScreen");
    TypeRegistry::Register<GameScreen>("GameScreen");
    TypeRegistry::Register<LevelCompleteScreen>("LevelCompleteScreen");
    TypeRegistry::Register<EmptyTruckScreen>("EmptyTruckScreen");
    TypeRegistry::Register<UnitHUD>("UnitHUD");
}
