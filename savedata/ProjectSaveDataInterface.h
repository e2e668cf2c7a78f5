#pragma once
#include <memory>
#include <vector>

#include "core/interface/SaveDataInterface.h"

/// The game's save-data interface: the scene component the boot component hands to the store,
/// which asks it for the game's buckets.
class ProjectSaveDataInterface : public VTCore::Interface::SaveDataInterface {
public:
    /// Appends a BucketGameplaySubmodule, a BucketGameplay and a BucketUpgrades, in that order.
    void CreateProjectBuckets(std::vector<std::unique_ptr<VTCore::SaveData::BucketBase>>& bucketsToAdd) override;
};
