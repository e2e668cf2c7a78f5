/*
 * Ties the names that content uses for UI components to the C++ classes behind them. Each string
 * is a lookup key, so changing one here breaks content that still uses the old name. The function
 * keeps no state of its own and has to run before content naming these types is loaded.
 */
#include "game/ui/RegisterScreenTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/economy/OfflineEarningsScreen.h"
#include "game/economy/UpgradeManager.h"
#include "game/ui/CargoCountUpBar.h"
#include "game/ui/CoinWidget.h"
#include "game/ui/EmptyTruckScreen.h"
#include "game/ui/FuelBar.h"
#include "game/ui/FuelGauge.h"
#include "game/ui/GameOverScreen.h"
#include "game/ui/GameScreen.h"
#include "game/ui/GraphicsSettingWidget.h"
#include "game/ui/LevelCompleteScreen.h"
#include "game/ui/LevelSelectScreen.h"
#include "game/ui/Screen.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/LevelMap.h"
#include "game/ui/SettingsButton.h"
#include "game/ui/SettingsPanel.h"
#include "game/ui/StartScreen.h"
#include "game/ui/UnitHUD.h"
#include "game/ui/UpgradeButton.h"

void RegisterScreenTypes() {
    using engine::TypeRegistry;
    // The ScreenID names, which content writes as words, go in ahead of the screen types that
    // carry such an id.
    UI::Screen::RegisterEnums();
    TypeRegistry::Register<UI::Screen>("Screen");
    TypeRegistry::Register<UI::ScreenManager>("ScreenManager");
    TypeRegistry::Register<StartScreen>("StartScreen");
    TypeRegistry::Register<GameScreen>("GameScreen");
    TypeRegistry::Register<LevelCompleteScreen>("LevelCompleteScreen");
    TypeRegistry::Register<EmptyTruckScreen>("EmptyTruckScreen");
    TypeRegistry::Register<GameOverScreen>("GameOverScreen");
    // This class adds no fields, yet its template still needs the name to create the component.
    TypeRegistry::Register<LevelSelectScreen>("LevelSelectScreen");
    TypeRegistry::Register<SettingsButton>("SettingsButton");
    TypeRegistry::Register<LevelMap>("LevelMap");
    TypeRegistry::Register<SettingsPanel>("SettingsPanel");
    TypeRegistry::Register<GraphicsSettingWidget>("GraphicsSettingWidget");
    TypeRegistry::Register<CargoCountUpBar>("CargoCountUpBar");
    TypeRegistry::Register<FuelBar>("FuelBar");
    TypeRegistry::Register<FuelGauge>("FuelGauge");
    TypeRegistry::Register<UnitHUD>("UnitHUD");
    // The key drops the namespace: content says "CoinWidget", as it says "Screen" for UI::Screen.
    TypeRegistry::Register<VTGameplay::CoinWidget>("CoinWidget");
    // Enums first here too, ahead of UpgradeButton.
    UpgradeManager::RegisterEnums();
    TypeRegistry::Register<UpgradeButton>("UpgradeButton");
    TypeRegistry::Register<OfflineEarningsScreen>("OfflineEarningsScreen");
}
