/*
 * Connects the save-data layer to the engine: three types are registered under their content
 * names, and the bootstrap receives a factory for the store.
 */
#include "savedata/RegisterSaveDataTypes.h"

#include "core/Bootstrap.h"
#include "engine/assets/TypeRegistry.h"
#include "savedata/GameProgressManager.h"
#include "savedata/ProjectSaveDataInterface.h"
#include "savedata/SaveDataManager.h"
#include "savedata/SimpleBank.h"

void RegisterSaveDataTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Register<ProjectSaveDataInterface>("ProjectSaveDataInterface");
    TypeRegistry::Register<VTGameplay::SimpleBank>("SimpleBank");
    TypeRegistry::Register<VTGameplay::GameProgressManager>("GameProgressManager");
    // Passing the factory creates no store; each call of it makes a new SaveDataManager.
    VTCore::Bootstrap::SetSaveDataStoreFactory([] { return std::make_shared<VTCore::SaveData::SaveDataManager>(); });
}
