#include "engine/platform/PersistentStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's verdict on its storage: 0 fine, 1 cannot be used at all, 2 full, 3 a write failed.
EM_JS(int, haul_storage_trouble, (), { return Module.haulStorageTrouble | 0; });
#endif

namespace engine {

void PersistentStorage::Flushed() {
#ifdef __EMSCRIPTEN__
    // The page owns the mount; without one (a page that did not set it up) nothing is mirrored.
    EM_ASM({
        if (Module.haulSyncStorage) Module.haulSyncStorage();
    });
#endif
}

const std::string& PersistentStorage::NotSavingReason() {
    static const std::string none;
#ifdef __EMSCRIPTEN__
    static const std::string blocked = "The browser's storage cannot be used (a private window?).";
    static const std::string full = "The browser's storage for this site is full.";
    static const std::string failed = "The game cannot be saved in this browser just now.";
    switch (haul_storage_trouble()) {
    case 1: return blocked;
    case 2: return full;
    case 3: return failed;
    default: break;
    }
#endif
    return none;
}

} // namespace engine
