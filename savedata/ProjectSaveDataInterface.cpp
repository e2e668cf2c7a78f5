/*
 * Supplies the game's own buckets to the save-data store, which adds, loads and saves them in the
 * order they are appended here.
 */
#include "savedata/ProjectSaveDataInterface.h"

#include "savedata/BucketGameplay.h"
#include "savedata/BucketGameplaySubmodule.h"
#include "savedata/BucketUpgrades.h"

void ProjectSaveDataInterface::CreateProjectBuckets(
    std::vector<std::unique_ptr<VTCore::SaveData::BucketBase>>& bucketsToAdd) {
    bucketsToAdd.push_back(std::make_unique<BucketGameplaySubmodule>());
    bucketsToAdd.push_back(std::make_unique<BucketGameplay>());
    bucketsToAdd.push_back(std::make_unique<BucketUpgrades>());
}
