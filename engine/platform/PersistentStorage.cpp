#include "engine/platform/PersistentStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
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

} // namespace engine
