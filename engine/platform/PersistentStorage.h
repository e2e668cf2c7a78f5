#pragma once
#include <string>

namespace engine {

/// Where saved files outlive the process. On the desktop the data directory is on disk and
/// this does nothing; in a browser the data directory is a memory file system mirrored into
/// the page's IndexedDB, and Flushed() starts copying it there (the page mounted it and read
/// it back before the game started).
class PersistentStorage {
public:
    /// Called after saved files were written and closed (a preferences commit).
    static void Flushed();
    /// Why the saved files cannot outlive the page, as one sentence for the player (the
    /// browser's storage is blocked, as in a private window, or full); empty while they can
    /// and on the desktop. The page finds out when it reads or writes its storage.
    static const std::string& NotSavingReason();
};

} // namespace engine
