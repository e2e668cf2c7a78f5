#include "game/RegisterGameTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "game/camera/OverheadCam2.h"
#include "game/cargo/CargoBin.h"
#include "game/cargo/CargoCounter.h"
#include "game/cargo/CargoItem.h"
#include "game/cargo/CargoManager.h"
#include "game/cargo/CargoVolume.h"
#include "game/cargo/Pickup.h"
#include "game/cargo/PickupManager.h"
#include "game/economy/EconomySettings.h"
#include "game/economy/UpgradeManager.h"
#include "game/economy/UpgradeScriptable.h"
#include "game/economy/WeaponScriptable.h"
#include "game/flow/EventPropagator.h"
#include "game/flow/FinishingLine.h"
#include "game/flow/Fireworks.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/ScenarioManager.h"
#include "game/flow/Track.h"
#include "game/flow/TrackRibbon.h"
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
    TypeRegistry::Register<TrackRibbon>("TrackRibbon");

    RegisterVehicleTypes();

    // Camera.
    OverheadCam2::RegisterEnums();
    TypeRegistry::Register<OverheadCam2>("OverheadCam2");

    // Cargo and pickups.
    CargoVolume::RegisterEnums();
    TypeRegistry::Register<CargoVolume>("CargoVolume");
    TypeRegistry::Register<CargoItem>("CargoItem");
    TypeRegistry::Register<CargoCounter>("CargoCounter");
    TypeRegistry::Register<CargoManager>("CargoManager");
    TypeRegistry::Register<CargoBin>("CargoBin");
    TypeRegistry::Register<PickupManager>("PickupManager");
    TypeRegistry::Register<Pickup>("Pickup");

    // Economy.
    TypeRegistry::RegisterStruct<UpgradeScriptable::Cost>("Cost");
    TypeRegistry::RegisterStruct<UpgradeScriptable::Upgrade>("Upgrade");
    TypeRegistry::RegisterStruct<WeaponData>("WeaponData");
    TypeRegistry::Register<FuelUpgrade>("FuelUpgrade");
    TypeRegistry::Register<PowerUpgrade>("PowerUpgrade");
    TypeRegistry::Register<OfflineUpgrade>("OfflineUpgrade");
    TypeRegistry::Register<EconomySettings>("EconomySettings");
    TypeRegistry::Register<WeaponScriptable>("WeaponScriptable");
    TypeRegistry::Register<WeaponUpgrade>("WeaponUpgrade");
    TypeRegistry::Register<ArmyUpgrade>("ArmyUpgrade");
    TypeRegistry::Register<UpgradeManager>("UpgradeManager");

    // Screens and HUD.
    using UI::ScreenID;
    TypeRegistry::RegisterEnum<ScreenID>({{"NONE", ScreenID::NONE},
                                          {"START_SCREEN", ScreenID::START_SCREEN},
                                          {"GAMEPLAY_SCREEN", ScreenID::GAMEPLAY_SCREEN},
                                          {"SHOP_SCREEN", ScreenID::SHOP_SCREEN},
                                          {"CHALLENGES_SCREEN", ScreenID::CHALLENGES_SCREEN},
                                          {"ENDLESS_CUP_SELECTION_SCREEN", ScreenID::ENDLESS_CUP_SELECTION_SCREEN},
                                          {"CHALLENGES_MAP_SCREEN", ScreenID::CHALLENGES_MAP_SCREEN},
                                          {"XP_REWARD_SCREEN", ScreenID::XP_REWARD_SCREEN},
                                          {"RESULT_SCREEN", ScreenID::RESULT_SCREEN},
                                          {"MULTIPLAYER_LOBBY", ScreenID::MULTIPLAYER_LOBBY},
                                          {"MULTIPLAYER_GAMEPLAY_SCREEN", ScreenID::MULTIPLAYER_GAMEPLAY_SCREEN},
                                          {"MULTIPLAYER_GAMEOVER_SCREEN", ScreenID::MULTIPLAYER_GAMEOVER_SCREEN},
                                          {"NUM", ScreenID::NUM}},
                                         "UI.ScreenID");
    TypeRegistry::Register<UI::Screen>("Screen");
    TypeRegistry::Register<UI::ScreenManager>("ScreenManager");
    TypeRegistry::Register<StartScreen>("StartScreen");
    TypeRegistry::Register<GameScreen>("GameScreen");
    TypeRegistry::Register<LevelCompleteScreen>("LevelCompleteScreen");
    TypeRegistry::Register<EmptyTruckScreen>("EmptyTruckScreen");
    TypeRegistry::Register<UnitHUD>("UnitHUD");
}
