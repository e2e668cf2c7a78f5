/*
 * Plays a run of levels with a random player model against the game's own upgrades, bank and level
 * order, then reports how the money went. SimulateEconomy boots a headless App on a temporary data
 * folder and does all the plays inside one call of a frame hook; each play starts from the
 * progress, balance and upgrades the one before left in the game's managers. It returns one record
 * per play. RunEconomySimulator turns those records into a CSV, two pictures and a summary, while
 * AffordedOnReaching reduces them to the upgrades held on first meeting each level.
 */
#include "app/EconomySimulator.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/ExitCode.h"
#include "app/PlotImage.h"
#include "app/SceneFields.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "game/economy/TimeBank.h"
#include "game/economy/UpgradeManager.h"
#include "game/economy/UpgradeScriptable.h"
#include "game/economy/Wallet.h"
#include "game/session/GameManager.h"
#include "game/flow/LevelOrder.h"
#include "game/flow/ScenarioManager.h"
#include "game/ui/LevelCompleteScreen.h"
#include "savedata/SimpleBank.h"

namespace fs = std::filesystem;

// buysOffline has no option of its own and keeps its default of true here; a caller that wants a
// player without offline earnings sets it afterwards.
PlayerModel PlayerModel::FromOptions(const AppOptions& opts) {
    PlayerModel m;
    m.seed = opts.seed;
    m.lossChance = opts.lossChance;
    m.bonusChance = opts.bonusChance;
    m.playsPerSession = opts.playsPerSession;
    m.hoursAway = opts.hoursAway;
    return m;
}

namespace {

using UT = UpgradeManager::UpgradeType;

/// The model player's turn at the shop: the cheapest upgrade it wants, again and again, while
/// the bank can pay for it.
int64_t BuyCheapest(UpgradeManager* um, VTGameplay::SimpleBank* bank, const PlayerModel& model) {
    int64_t spent = 0;
    for (;;) {
        UT best = UT::FUEL;
        int64_t bestPrice = INT64_MAX;
        // The comparison is strict, so on equal prices the earlier entry wins: fuel, then power,
        // then offline earnings. Prices of 50, 50 and 40 pick offline earnings.
        for (UT t : {UT::FUEL, UT::POWER, UT::OFFLINE_EARNINGS}) {
            // A player who never leaves would get nothing back from offline earnings, so they are
            // not even compared.
            if (t == UT::OFFLINE_EARNINGS && (!model.buysOffline || model.hoursAway <= 0.0f)) continue;
            const int64_t price = um->GetCost(t);
            if (price < bestPrice) best = t, bestPrice = price;
        }
        // Checking the cheapest one is enough to end the turn: when the bank cannot pay for it,
        // the others cost at least as much. A price of INT64_MAX cannot beat the starting value,
        // so if all of them stand there nothing is bought.
        if (bestPrice == INT64_MAX || !um->CanAfford(best)) return spent;
        // The amount spent is read from the bank's balance rather than from the price, so it
        // records what the purchase really took.
        const int64_t before = bank->Money();
        um->Upgrade(best);
        spent += before - bank->Money();
        if (bank->Money() == before) return spent; // a free upgrade would loop for ever
    }
}

/// Whether a level scene has a quick-delivery limit: one without (a train level) pays no bonus.
/// A scene that cannot be read counts as having one.
bool HasBonusTime(const std::string& assetsDir, const std::string& scene, std::map<std::string, bool>& known) {
    // The plays come back to the same scenes, after a loss for one, so each scene is read once and
    // its answer kept for the rest of the run.
    auto it = known.find(scene);
    if (it != known.end()) return it->second;
    bool has = true;
    // A component without a numeric limit leaves the answer as it stands, and a limit of zero or
    // less means no bonus. With several Level components the last one that has a limit decides.
    ForEachSceneComponent(assetsDir, scene, "Level", [&](const nlohmann::json& f) {
        const auto limit = f.find("m_bonusTimeLimit");
        if (limit != f.end() && limit->is_number()) has = limit->get<double>() > 0.0;
    });
    return known[scene] = has;
}

} // namespace

std::vector<EconomyPlay> SimulateEconomy(const AppOptions& base, const PlayerModel& model, int plays) {
    // The process id keeps simulators running side by side apart. The folder is emptied first
    // because a leftover one, from an earlier call or a reused id, would start the player with old
    // coins and upgrades.
    const fs::path dir = fs::temp_directory_path() / fmt::format("haul_economy_{}", ::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Only the content root and the seed are taken over from the caller's options; the rest stay
    // at their defaults, so flags meant for a normal run do not reach this one.
    AppOptions opts;
    opts.headless = true;
    opts.dataDir = dir.string();
    opts.assetsDir = base.assetsDir;
    opts.seed = base.seed;
    std::vector<EconomyPlay> out;
    // The model draws from a generator of its own, so random numbers used by the game while it
    // boots do not shift the outcomes.
    std::mt19937_64 rng(model.seed);
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    {
        // The inner scope destroys the App before its data folder is deleted below. The hook
        // refers to local variables by reference, which works because Run also ends inside this
        // scope.
        App app(opts);
        app.AddFrameHook([&]() {
            // Returns true to wait for another frame and false when finished. If no level has
            // registered by frame 600 it gives up with `out` still empty, which
            // RunEconomySimulator reports as an error.
            GameManager* gm = GameManager::Existing();
            // Once the first level has registered, every manager the economy needs is up.
            if (!gm || gm->LevelReports().empty()) return engine::Time::frameCount() < 600;
            UpgradeManager* um = UpgradeManager::Instance();
            VTGameplay::SimpleBank* bank = VTGameplay::SimpleBank::Instance();
            if (!um || !bank) return false;
            const LevelOrder order = gm->Order();
            const ScenarioManager* scenarios = ScenarioManager::Existing();
            std::map<std::string, bool> bonusTime;
            for (int p = 1; p <= plays; ++p) {
                EconomyPlay e;
                e.play = p;
                // Read afresh for each play, since a win moves the saved place. A loss saves
                // nothing, so the next play meets the same level again.
                const LevelProgress at = gm->SavedProgress();
                e.train = order.TrainLevelNext(at);
                e.levelIndex = e.train ? at.trainLevelNum : at.levelNum;
                // The scene name serves only the bonus check below. Without a scenario manager it
                // stays empty for a truck level, the check is skipped and the drawn bonus stands.
                const std::string scene = e.train
                                              ? gm->TrainScenarioNames()[static_cast<size_t>(order.TrainLevelIndex(at))]
                                          : scenarios ? scenarios->ScenarioName(at.levelNum)
                                                      : std::string();
                // Taken before the drive and the purchases, so these are the upgrades the level
                // was played with; the "After" fields are filled in at the end of the play.
                e.fuelLevel = um->GetLevel(UT::FUEL);
                e.powerLevel = um->GetLevel(UT::POWER);
                e.offlineLevel = um->GetLevel(UT::OFFLINE_EARNINGS);
                e.tank = um->GetFuelCapacity();
                e.power = um->GetPowerLevel();
                // Every play uses two draws: the outcome first, then the share driven for a loss
                // or the bonus for a win. With a loss chance of 0.2, a draw of 0.2 or more wins.
                e.won = uniform(rng) >= model.lossChance;
                // A lost drive covers from 0.35 to just under 0.95 of the track; a draw of 0.5
                // gives 0.65.
                e.share = e.won ? 1.0f : 0.35f + 0.6f * uniform(rng);
                // Drawn on every win, so that the other draws follow the same sequence.
                e.bonus = e.won && uniform(rng) < model.bonusChance;
                if (!scene.empty() && !HasBonusTime(opts.assetsDir, scene, bonusTime)) e.bonus = false;
                // As in the game: passing the finish saves the next place in the level order,
                // and the level-complete screen then prices the drive by the level number, which
                // a train level leaves as it was.
                if (e.won) gm->SaveProgress(order.AfterWin(at, e.train));
                e.coinsPaid =
                    Wallet::LevelEarnings(e.won, e.share, um->GetLevelCoinValue(), e.bonus, um->GetPercentageForLoss());
                // The player waits for the bonus doubling before pressing continue.
                if (e.bonus) e.coinsPaid = Wallet::AfterBonusDoubling(e.coinsPaid);
                // The payment has to be in the bank before BuyCheapest runs, so that the player
                // can spend it straight after this level.
                bank->AddMoney(e.coinsPaid);
                // With five plays per session the player goes away after plays 5, 10, 15 and so
                // on, whether the last one was won or lost.
                if (model.hoursAway > 0.0f && p % model.playsPerSession == 0 && um->m_offlineUpgrade) {
                    // Hours become milliseconds: 8 hours are 28,800,000.
                    const int64_t away = static_cast<int64_t>(model.hoursAway * 3600000.0);
                    const int64_t minutes =
                        TimeBank::PayableMinutes(TimeBank::Deposit(0, away), um->m_offlineUpgrade->minTimeAway,
                                                 um->m_offlineUpgrade->maxTimeAway);
                    e.offlinePaid = minutes > 0 ? TimeBank::Amount(minutes, um->GetEarningsPerMinute()) : 0;
                    if (e.offlinePaid > 0) bank->AddMoney(e.offlinePaid);
                }
                // Shopping comes after both payments. The balance, upgrade levels and prices
                // recorded below must be read after it, as they describe the state the next play
                // starts from.
                e.spent = BuyCheapest(um, bank, model);
                e.money = bank->Money();
                e.fuelAfter = um->GetLevel(UT::FUEL);
                e.powerAfter = um->GetLevel(UT::POWER);
                e.offlineAfter = um->GetLevel(UT::OFFLINE_EARNINGS);
                e.fuelPrice = um->GetCost(UT::FUEL);
                e.powerPrice = um->GetCost(UT::POWER);
                e.offlinePrice = um->GetCost(UT::OFFLINE_EARNINGS);
                out.push_back(e);
            }
            return false;
        });
        app.Run();
    }
    // The form with an error code does not throw, so a failed clean-up cannot lose results that
    // are already complete.
    std::error_code ec;
    fs::remove_all(dir, ec);
    return out;
}

// A negative `levels` gives an empty result. With no plays at all, every entry keeps the starting
// upgrades of 1, 1 and 1.
std::vector<AffordedLevels> AffordedOnReaching(const std::vector<EconomyPlay>& plays, int levels, bool train) {
    std::vector<AffordedLevels> out(static_cast<size_t>(std::max(levels, 0)));
    std::vector<bool> seen(out.size(), false);
    AffordedLevels last;
    for (const EconomyPlay& e : plays) {
        // Only the first meeting counts. If level index 2 is lost at play 3 and won at play 4, the
        // entry holds the upgrades of play 3, without what was bought in between.
        if (e.train == train && e.levelIndex >= 0 && e.levelIndex < levels && !seen[e.levelIndex]) {
            out[e.levelIndex] = {e.fuelLevel, e.powerLevel, e.offlineLevel};
            seen[e.levelIndex] = true;
        }
        // Updated for truck and train plays alike, so a level that was not reached falls back on
        // the upgrades the final play began with, whichever kind that was.
        last = {e.fuelLevel, e.powerLevel, e.offlineLevel};
    }
    // Levels the simulated plays never reached: at least what the player had at the end.
    for (size_t i = 0; i < out.size(); ++i)
        if (!seen[i]) out[i] = last;
    return out;
}

int RunEconomySimulator(const AppOptions& opts) {
    // Silences the game's log on stderr while the simulated game runs. It is switched back on
    // right after, before this function prints messages of its own.
    engine::Debug::SetStderrEnabled(false);
    const PlayerModel model = PlayerModel::FromOptions(opts);
    const std::vector<EconomyPlay> plays = SimulateEconomy(opts, model, opts.plays);
    engine::Debug::SetStderrEnabled(true);
    if (plays.empty()) {
        std::fprintf(stderr, "haul: the economy could not be simulated (no level registered from %s)\n",
                     opts.assetsDir.c_str());
        return ExitCode::BAD_INPUT;
    }
    std::error_code ec;
    // The error code is not looked at here because a folder that could not be made shows up at
    // once when the CSV fails to open.
    fs::create_directories(opts.outDir, ec);
    const fs::path csvPath = fs::path(opts.outDir) / "economy.csv";
    std::ofstream csv(csvPath);
    if (!csv) {
        std::fprintf(stderr, "haul: cannot write %s\n", csvPath.c_str());
        return 1;
    }
    // The order of these names must match the arguments of the format call below. The three
    // upgrade columns are from before the play, while money and the prices are from after the
    // purchases.
    csv << "play,kind,level,outcome,share,bonus,coins_paid,offline_paid,spent,money,fuel_level,power_level,"
           "offline_level,tank,power,fuel_price,power_price,offline_price\n";
    // Levels are written from 1, so levelIndex 0 appears as level 1.
    for (const EconomyPlay& e : plays)
        csv << fmt::format("{},{},{},{},{:.2f},{},{},{},{},{},{},{},{},{:.0f},{:.0f},{},{},{}\n", e.play,
                           e.train ? "train" : "truck", e.levelIndex + 1, e.won ? "complete" : "fail", e.share,
                           e.bonus ? 1 : 0, e.coinsPaid, e.offlinePaid, e.spent, e.money, e.fuelLevel, e.powerLevel,
                           e.offlineLevel, e.tank, e.power, e.fuelPrice, e.powerPrice, e.offlinePrice);
    csv.close();

    const PlotImage::Rgb fuel{220, 80, 40}, power{40, 110, 210}, offline{40, 160, 80}, money{90, 90, 90},
        coins{200, 150, 0};
    // Builds one number per play in play order, so every series has the same length as `x` and
    // lines up with it.
    auto column = [&](auto get) {
        std::vector<double> v;
        for (const EconomyPlay& e : plays) v.push_back(static_cast<double>(get(e)));
        return v;
    };
    const std::vector<double> x = column([](const EconomyPlay& e) { return e.play; });
    const std::string away =
        model.hoursAway > 0.0f ? fmt::format("back after {} h every {} levels", model.hoursAway, model.playsPerSession)
                               : std::string("never away");
    // The shares are floats, and rounding keeps a product such as 28.999998 from being shown as
    // 28.
    const std::string how =
        fmt::format("{} plays, {} % lost, {} % of wins in bonus time, {}", opts.plays,
                    std::lround(model.lossChance * 100), std::lround(model.bonusChance * 100), away);

    // Two charts of 430 pixels fill the picture down to 860 and leave the strip below for the
    // caption at 872. The second picture does the same with one chart of 660 in a height of 700.
    PlotImage a(1200, 900);
    LineChart moneyChart{"Money in the bank after each level (after buying)",
                         "levels played",
                         "coins",
                         {{"money", money, x, column([](const EconomyPlay& e) { return e.money; })}}};
    LineChart levelsChart{"Upgrade levels after each level's purchases",
                          "levels played",
                          "upgrade level",
                          {{"fuel", fuel, x, column([](const EconomyPlay& e) { return e.fuelAfter; }), true},
                           {"power", power, x, column([](const EconomyPlay& e) { return e.powerAfter; }), true},
                           {"offline earnings", offline, x, column([](const EconomyPlay& e) { return e.offlineAfter; }),
                            true}}};
    moneyChart.Draw(a, 0, 0, 1200, 430);
    levelsChart.Draw(a, 0, 430, 1200, 430);
    a.Text(600, 872, how, 14, {110, 110, 110}, PlotImage::Align::CENTRE);

    PlotImage b(1200, 700);
    LineChart prices{"Coins earned per level against the next upgrade prices",
                     "levels played",
                     "coins",
                     {{"coins paid for the level", coins, x, column([](const EconomyPlay& e) { return e.coinsPaid; })},
                      {"next fuel price", fuel, x, column([](const EconomyPlay& e) { return e.fuelPrice; }), true},
                      {"next power price", power, x, column([](const EconomyPlay& e) { return e.powerPrice; }), true},
                      {"next offline price", offline, x, column([](const EconomyPlay& e) { return e.offlinePrice; }),
                       true}}};
    prices.Draw(b, 0, 0, 1200, 660);
    b.Text(600, 672, how, 14, {110, 110, 110}, PlotImage::Align::CENTRE);

    const fs::path moneyPng = fs::path(opts.outDir) / "economy_money.png";
    const fs::path pricesPng = fs::path(opts.outDir) / "economy_prices.png";
    // When the first picture fails the second is not tried. The CSV is already written by then and
    // stays on disk.
    if (!a.WritePNG(moneyPng.string()) || !b.WritePNG(pricesPng.string())) {
        std::fprintf(stderr, "haul: cannot write the plots in %s\n", opts.outDir.c_str());
        return 1;
    }
    int64_t earned = 0, offlineEarned = 0;
    int wins = 0, truckWins = 0, trainWins = 0;
    for (const EconomyPlay& e : plays) {
        // A win adds 1 and a loss 0, so `wins` is the sum of the truck and train counts.
        earned += e.coinsPaid, offlineEarned += e.offlinePaid, wins += e.won;
        (e.train ? trainWins : truckWins) += e.won;
    }
    // There is a last play to refer to, because an empty run has already returned above.
    const EconomyPlay& last = plays.back();
    // From a fresh state every truck level won moves the level number on by one.
    std::printf(
        "%d plays, %d won, reached level %d and won %d train level(s); coins from levels %lld, offline %lld; "
        "ends with %lld in the bank at fuel %d, power %d, offline %d\n",
        static_cast<int>(plays.size()), wins, truckWins + 1, trainWins, static_cast<long long>(earned),
        static_cast<long long>(offlineEarned), static_cast<long long>(last.money), last.fuelAfter, last.powerAfter,
        last.offlineAfter);
    std::printf("wrote %s, %s, %s\n", csvPath.c_str(), moneyPng.c_str(), pricesPng.c_str());
    return 0;
}
