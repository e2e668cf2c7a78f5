#pragma once
#include "core/BaseBehaviour.h"
#include "core/ISaveDataStore.h"

namespace VTCore::Interface {

/// The scene component through which a game adds its own save buckets to the core's store.
/// The boot component hands it to the store when the store is set up.
class SaveDataInterface : public BaseBehaviour, public ISaveDataStore::IDelegate {};

} // namespace VTCore::Interface
