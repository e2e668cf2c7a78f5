#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/ISaveDataStore.h"

namespace VTCore {

/// Boot and session statistics, kept in the use-statistics bucket of the save-data store.
/// Times are milliseconds since the Unix epoch, stored as decimal text. Every write is skipped
/// when there is no store; reads then give their defaults.
class UseStatsManager {
public:
    static constexpr const char* CURRENT_VERSION = "0.0.1.0";

    // The keys it keeps (the use-statistics bucket registers them).
    static constexpr const char* STATS_SESSION_FINISHED_TIME_STAMP = "stats_session_finished_time_stamp";
    static constexpr const char* STATS_SESSION_COUNT = "stats_session_count";
    static constexpr const char* STATS_BOOT_COUNT = "stats_boot_count";
    static constexpr const char* STATS_INSTALL_TIME = "stats_install_time";
    static constexpr const char* STATS_SESSION_COUNT_THIS_VERSION = "stats_session_count_this_version";
    static constexpr const char* STATS_BOOT_COUNT_THIS_VERSION = "stats_boot_count_this_version";
    static constexpr const char* ACCUMULATIVE_SESSION_TIME = "accumulative_session_time";
    static constexpr const char* TOTAL_NUMBER_OF_PLAYS = "total_number_of_plays";
    static constexpr const char* INTERSTITIALS_WATCHED = "interstitials_watched";
    static constexpr const char* CURRENT_INSTALL_VERSION = "current_install_version";
    static constexpr const char* ORIGINAL_INSTALL_VERSION = "original_install_version";

    /// `saveData` may be null. The session starts now.
    explicit UseStatsManager(std::shared_ptr<ISaveDataStore> saveData);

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

    std::shared_ptr<ISaveDataStore> m_saveData;
};

} // namespace VTCore
