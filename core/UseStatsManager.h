#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "savedata/SaveDataManager.h"

namespace VTCore {

/// Boot and session statistics, kept in the use-statistics bucket of the save-data store.
/// Times are milliseconds since the Unix epoch, stored as decimal text. Every write is skipped
/// when there is no store; reads then give their defaults.
class UseStatsManager {
public:
    static constexpr const char* CURRENT_VERSION = "0.0.1.0";

    /// `saveData` may be null. The session starts now.
    explicit UseStatsManager(std::shared_ptr<SaveData::SaveDataManager> saveData);

    /// Boot bookkeeping: install time, boot counters, install versions.
    void StartUp();
    /// Paused: stamps the session's end. Resumed: counts a new session that starts now.
    void OnApplicationPause(bool paused);

    /// The stored "stats_session_finished_time_stamp"; 0 when absent, not text or not a number.
    int64_t GetLastSessionFinishedTimeStamp() const;
    /// Saved accumulated session time plus the time since this session started.
    int64_t GetAccumulativeSessionTime() const;

    int64_t m_sessionStartTime = 0;
    int m_gamesPlayedThisBoot = 0;

private:
    void AddToInt(const char* key, int amount);

    std::shared_ptr<SaveData::SaveDataManager> m_saveData;
};

} // namespace VTCore
