/*
 * Builds one JSON object in memory from the level reports, the saved values and the caller's coin
 * count, then writes it in one go to a file, or to standard output when the path is "-".
 */
#include "app/RunReport.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "game/session/GameManager.h"
#include "savedata/SavedKeys.h"
#include "savedata/SimpleBank.h"

bool WriteRunReport(const std::string& path, int64_t coinsSpent) {
    // The ordered type keeps the keys in the order they are set here.
    nlohmann::ordered_json report;
    report["levels"] = nlohmann::ordered_json::array();
    // Without a game manager the levels array stays empty and the saved values are still written.
    if (GameManager::HasInstance())
        for (const LevelReport& r : GameManager::Instance()->LevelReports()) {
            if (r.outcome.empty()) continue; // still in play when the run ended
            nlohmann::ordered_json l;
            l["index"] = r.levelIndex;
            l["scene"] = r.sceneName;
            l["outcome"] = r.outcome;
            l["distance"] = r.distance;
            l["finishPos"] = r.finishPos;
            l["seconds"] = r.seconds;
            l["coinsPaid"] = r.coinsPaid;
            l["cargoSpawned"] = r.cargoSpawned;
            l["cargoInTruck"] = r.cargoInTruck;
            l["cargoDelivered"] = r.cargoDelivered;
            l["deliveredShare"] = r.deliveredShare;
            l["stars"] = r.stars;
            report["levels"].push_back(l);
        }
    report["levelNum"] = VTCore::SaveData::SaveStore::Get(VTCore::SaveData::SavedKeys::LEVEL_NUM_KEY);
    report["money"] = VTCore::SaveData::SaveStore::Get(VTGameplay::SimpleBank::MONEY);
    report["coinsSpent"] = coinsSpent;
    FILE* f = path == "-" ? stdout : std::fopen(path.c_str(), "w");
    if (!f) return false;
    std::string text = report.dump(2);
    // A full disk shows only when the buffered bytes go out: check the flush and the close too.
    bool ok = std::fputs(text.c_str(), f) >= 0 && std::fputc('\n', f) != EOF;
    // The call stands left of ok so that it runs even after a failed write; likewise the file is
    // closed either way.
    ok = std::fflush(f) == 0 && ok;
    if (f != stdout) ok = std::fclose(f) == 0 && ok;
    return ok;
}
