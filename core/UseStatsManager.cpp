/*
 * Keeps boot and session figures in the save-data store, with the current session's start held
 * only in memory. StartUp does the per-boot work and OnApplicationPause marks session ends and
 * starts. Nothing here saves the store, so new values wait for its owner to write them.
 */
#include "core/UseStatsManager.h"

#include <charconv>

#include "core/utils/TimeUtils.h"
#include "engine/math/Saturate.h"

namespace VTCore {

using Utils::TimeUtils;

UseStatsManager::UseStatsManager(std::shared_ptr<ISaveDataStore> saveData)
    : m_sessionStartTime(TimeUtils::GetEpochTimeMills()), m_saveData(std::move(saveData)) {}

// Saturating addition holds a counter at the int limit instead of overflowing.
void UseStatsManager::AddToInt(const char* key, int amount) {
    if (!m_saveData) return;
    m_saveData->SetIntInternal(key, engine::Saturate::Add(m_saveData->GetIntInternal(key, 0), amount));
}

void UseStatsManager::StartUp() {
    if (!m_saveData) return;
    // Zero means not yet recorded, so later boots keep the first time.
    if (m_saveData->GetLongInternal(STATS_INSTALL_TIME, 0) == 0)
        m_saveData->SetLongInternal(STATS_INSTALL_TIME, TimeUtils::GetEpochTimeMills());
    AddToInt(STATS_BOOT_COUNT, 1);
    AddToInt(STATS_BOOT_COUNT_THIS_VERSION, 1);
    // Runs after the increments, so a version's first boot ends with a count of 0 and its second
    // with 1.
    if (m_saveData->GetStringInternal(CURRENT_INSTALL_VERSION, "") != CURRENT_VERSION) {
        m_saveData->SetIntInternal(STATS_SESSION_COUNT_THIS_VERSION, 0);
        m_saveData->SetIntInternal(STATS_BOOT_COUNT_THIS_VERSION, 0);
        m_saveData->SetStringInternal(CURRENT_INSTALL_VERSION, CURRENT_VERSION);
    }
    if (m_saveData->GetStringInternal(ORIGINAL_INSTALL_VERSION, "").empty())
        m_saveData->SetStringInternal(ORIGINAL_INSTALL_VERSION, CURRENT_VERSION);
}

void UseStatsManager::OnApplicationPause(bool paused) {
    if (paused) {
        if (m_saveData) m_saveData->SetLongInternal(STATS_SESSION_FINISHED_TIME_STAMP, TimeUtils::GetEpochTimeMills());
        return;
    }
    AddToInt(STATS_SESSION_COUNT, 1);
    AddToInt(STATS_SESSION_COUNT_THIS_VERSION, 1);
    m_sessionStartTime = TimeUtils::GetEpochTimeMills();
}

int64_t UseStatsManager::GetLastSessionFinishedTimeStamp() const {
    if (!m_saveData) return 0;
    const std::string* text = m_saveData->GetTextInternal(STATS_SESSION_FINISHED_TIME_STAMP);
    if (!text) return 0;
    int64_t out = 0;
    // The whole text must parse: "123" gives 123, while "123x", empty text or an out-of-range
    // number gives 0.
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), out);
    if (ec != std::errc() || end != text->data() + text->size()) return 0;
    return out;
}

// With 60000 saved, a start at 1000 and now at 6000, the result is 65000; nothing is written back.
int64_t UseStatsManager::GetAccumulativeSessionTime() const {
    int64_t saved = m_saveData ? m_saveData->GetLongInternal(ACCUMULATIVE_SESSION_TIME, 0) : 0;
    return engine::Saturate::Add(saved, engine::Saturate::Sub(TimeUtils::GetEpochTimeMills(), m_sessionStartTime));
}

} // namespace VTCore
