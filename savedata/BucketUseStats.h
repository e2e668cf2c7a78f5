/*
 * Ties the boot and session statistics to one stored document, so that a statistics key looked up
 * in the store's dictionary leads to this bucket. The class adds no state of its own: the values,
 * the changed flag, loading and saving come from BucketBase, and the key texts come from
 * UseStatsManager.
 */
#pragma once
#include "core/UseStatsManager.h"
#include "savedata/BucketBase.h"

namespace VTCore::SaveData {

/// Boot and session statistics, under the use statistics' keys. Times are milliseconds since
/// the Unix epoch, stored as decimal text.
class BucketUseStats : public BucketBase {
public:
    static constexpr const char* BUCKET_KEY = "BUCKET_USE_STATS";
    // Each key constant refers to the one in UseStatsManager, so a key's text is defined once and
    // the two classes cannot disagree on it.
    static constexpr const char* STATS_SESSION_FINISHED_TIME_STAMP = UseStatsManager::STATS_SESSION_FINISHED_TIME_STAMP;
    static constexpr const char* STATS_SESSION_COUNT = UseStatsManager::STATS_SESSION_COUNT;
    static constexpr const char* STATS_BOOT_COUNT = UseStatsManager::STATS_BOOT_COUNT;
    static constexpr const char* STATS_INSTALL_TIME = UseStatsManager::STATS_INSTALL_TIME;
    static constexpr const char* STATS_SESSION_COUNT_THIS_VERSION = UseStatsManager::STATS_SESSION_COUNT_THIS_VERSION;
    static constexpr const char* STATS_BOOT_COUNT_THIS_VERSION = UseStatsManager::STATS_BOOT_COUNT_THIS_VERSION;
    static constexpr const char* ACCUMULATIVE_SESSION_TIME = UseStatsManager::ACCUMULATIVE_SESSION_TIME;
    static constexpr const char* TOTAL_NUMBER_OF_PLAYS = UseStatsManager::TOTAL_NUMBER_OF_PLAYS;
    static constexpr const char* INTERSTITIALS_WATCHED = UseStatsManager::INTERSTITIALS_WATCHED;
    static constexpr const char* CURRENT_INSTALL_VERSION = UseStatsManager::CURRENT_INSTALL_VERSION;
    static constexpr const char* ORIGINAL_INSTALL_VERSION = UseStatsManager::ORIGINAL_INSTALL_VERSION;

    void AddKeys(KeyBucketDict& keyBucketDict) override;
    std::string GetBucketKey() const override { return BUCKET_KEY; }
};

} // namespace VTCore::SaveData
