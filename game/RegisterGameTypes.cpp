/*
 * Puts the game's own types into the engine's type registry by name, so this is the one list to
 * extend when a game type is added. Control runs straight down: the kit's registration first, then
 * the flow and scenery types, the vehicle, train and audio groups through their own functions,
 * then cameras, cargo, economy and finally the screens. Larger areas keep their lists in their own
 * Register function, while the rest are named here directly. Where a class has enums or helper
 * types to register, that call comes just before the class itself.
 */
#include "game/RegisterGameTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "game/audio/RegisterAudioTypes.h"
#include "game/camera/ChaseCam.h"
#include "game/camera/OverheadCam2.h"
#include "game/debug/CheatButtons.h"
#include "game/debug/KitShowcase.h"
#include "game/flow/CargoBin.h"
#include "game/cargo/CargoCounter.h"
#include "game/cargo/CargoItem.h"
#include "game/cargo/CargoManager.h"
#include "game/cargo/CargoPickupEffect.h"
#include "game/cargo/CargoVolume.h"
#include "game/cargo/CoinPickup.h"
#include "game/cargo/Pickup.h"
#include "game/cargo/PickupManager.h"
#include "game/economy/EconomySettings.h"
#include "game/economy/UpgradeManager.h"
#include "game/economy/UpgradeScriptable.h"
#include "game/economy/WeaponScriptable.h"
#include "game/flow/EventPropagator.h"
#include "game/flow/FinishingLine.h"
#include "game/flow/Fireworks.h"
#include "game/session/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/ScenarioManager.h"
#include "game/flow/Track.h"
#include "game/flow/TrackRibbon.h"
#include "game/scenery/GroundSnap.h"
#include "game/scenery/LowPolyShape.h"
#include "game/scenery/TrackGround.h"
#include "game/scenery/TrackScenery.h"
#include "game/scenery/TriggerEvent.h"
#include "game/ui/RegisterScreenTypes.h"
#include "game/train/RegisterTrainTypes.h"
#include "game/vehicles/RegisterVehicleTypes.h"
#include "kit/RegisterKitTypes.h"

// The section headings follow the game's areas, not the include folders: CargoBin comes from the
// flow folder but is listed with cargo, and the two debug components sit under scenery.
void RegisterGameTypes() {
    // Kept first so that the kit's types are already known when the game's own are added.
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

    // Scenery.
    TypeRegistry::Register<TrackGround>("TrackGround");
    TypeRegistry::Register<TrackScenery>("TrackScenery");
    TypeRegistry::Register<GroundSnap>("GroundSnap");
    TypeRegistry::Register<LowPolyShape>("LowPolyShape");
    TypeRegistry::Register<TriggerEvent>("TriggerEvent");
    TypeRegistry::Register<CheatButtons>("CheatButtons");
    TypeRegistry::Register<KitShowcase>("KitShowcase");

    // These three areas hold their own lists, so a new vehicle, train or audio type belongs in the
    // function concerned and not here.
    RegisterVehicleTypes();
    RegisterTrainTypes();
    RegisterAudioTypes();

    // Camera.
    OverheadCam2::RegisterEnums();
    // The camera's enums are registered by the static call just above; keep the pair together and
    // in this order when moving them.
    TypeRegistry::Register<OverheadCam2>("OverheadCam2");
    TypeRegistry::Register<ChaseCam>("ChaseCam");

    // Cargo and pickups.
    CargoVolume::RegisterEnums();
    TypeRegistry::Register<CargoVolume>("CargoVolume");
    TypeRegistry::Register<CargoItem>("CargoItem");
    TypeRegistry::Register<CargoCounter>("CargoCounter");
    TypeRegistry::Register<CargoManager>("CargoManager");
    TypeRegistry::Register<CargoBin>("CargoBin");
    // PickupPlacement brings its own registration function and runs ahead of PickupManager, in the
    // same way as the enums of CargoVolume above.
    PickupPlacement::RegisterTypes();
    TypeRegistry::Register<PickupManager>("PickupManager");
    TypeRegistry::Register<Pickup>("Pickup");
    TypeRegistry::Register<CargoPickupEffect>("CargoPickupEffect");
    TypeRegistry::Register<CoinPickup>("CoinPickup");

    // Economy.
    TypeRegistry::RegisterStruct<UpgradeScriptable::Cost>("Cost");
    // Cost and Upgrade are nested in UpgradeScriptable but registered without that prefix. Another
    // type wanting either of these short names would meet them here, so pick a different string
    // for it.
    TypeRegistry::RegisterStruct<UpgradeScriptable::Upgrade>("Upgrade");
    TypeRegistry::RegisterStruct<WeaponData>("WeaponData");
    // The individual upgrade types are each registered by their own name, next to the scriptable
    // types they share the economy section with.
    TypeRegistry::Register<FuelUpgrade>("FuelUpgrade");
    TypeRegistry::Register<PowerUpgrade>("PowerUpgrade");
    TypeRegistry::Register<OfflineUpgrade>("OfflineUpgrade");
    TypeRegistry::Register<EconomySettings>("EconomySettings");
    TypeRegistry::Register<WeaponScriptable>("WeaponScriptable");
    TypeRegistry::Register<WeaponUpgrade>("WeaponUpgrade");
    TypeRegistry::Register<ArmyUpgrade>("ArmyUpgrade");
    TypeRegistry::Register<UpgradeManager>("UpgradeManager");

    // Screens and HUD.
    RegisterScreenTypes();
}
