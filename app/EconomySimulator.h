#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/AppOptions.h"

/// How the simulated player plays: loses some attempts, finishes some wins inside the bonus
/// time (on the levels that have one), buys the cheapest upgrade whenever it can afford it, and comes back to the game
/// after a while away every few levels.
struct PlayerModel {
    uint64_t seed = 1;
    float lossChance = 0.2f;
    float bonusChance = 0.5f;
    int playsPerSession = 5;
    float hoursAway = 8.0f;
    /// Upgrades the player buys; the strongest player of the validator buys only fuel and power.
    bool buysOffline = true;

    static PlayerModel FromOptions(const AppOptions& opts);
};

/// One level played by the model player: the state before it, what it paid, the state after.
struct EconomyPlay {
    int play = 0;       // 1, 2, ...
    bool train = false; // a train level, met between truck levels as the game orders them
    int levelIndex = 0; // the saved level number played (0 for the first level); on a train
                        // level the train levels won before it
    bool won = false;
    bool bonus = false;
    float share = 1.0f;                                      // share of the track driven
    int fuelLevel = 1, powerLevel = 1, offlineLevel = 1;     // upgrade levels it was played at
    float tank = 0.0f, power = 0.0f;                         // what those levels give the truck
    int64_t coinsPaid = 0;                                   // the level-complete screen's payment
    int64_t offlinePaid = 0;                                 // the while-away pop-up's payment after this level, if any
    int64_t spent = 0;                                       // upgrades bought after this level
    int64_t money = 0;                                       // in the bank after all of it
    int fuelAfter = 1, powerAfter = 1, offlineAfter = 1;     // levels after the purchases
    int64_t fuelPrice = 0, powerPrice = 0, offlinePrice = 0; // next prices after the purchases
};

/// Plays `plays` levels in the real game's economy (upgrade manager, bank, data assets, the
/// game manager's level order and the level-complete screen's earnings, booted headless in
/// this process from a fresh saved state in a temporary folder). The drives themselves are the
/// model's, not physics.
std::vector<EconomyPlay> SimulateEconomy(const AppOptions& opts, const PlayerModel& model, int plays);

/// Upgrade levels of the model player when it first reaches each level index below `levels`
/// (the train levels' own numbers when `train`).
struct AffordedLevels {
    int fuel = 1, power = 1, offline = 1;
};
std::vector<AffordedLevels> AffordedOnReaching(const std::vector<EconomyPlay>& plays, int levels, bool train);

/// `haul --simulate-economy`: writes economy.csv, economy_money.png and economy_prices.png to
/// --out. Returns the exit code.
int RunEconomySimulator(const AppOptions& opts);
