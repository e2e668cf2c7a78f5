#pragma once

namespace engine {

/// Where saved files outlive the process. On the desktop the data directory is on disk and
/// this does nothing; in a browser the data directory is a memory file system mirrored into
/// the page's IndexedDB, and Flushed() starts copying it there (the page mounted it and read
/// it back before the game started).
class PersistentStorage {
public:
    /// Called after saved files were written and closed (a preferences commit).
    static void Flushed();
};

} // namespace engine
