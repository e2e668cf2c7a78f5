#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

/// Files that arrive after the game has started: the browser build fetches what the first screen
/// does not need once the first frame is shown. A reader that finds such a file missing waits for
/// it instead of failing, and every wait ends: when the file comes, when the fetch reports it is
/// over, or when the expected time has passed.
class LateFiles {
public:
    /// Expects the files (paths as they will be opened) for up to `seconds` from now.
    static void Expect(const std::vector<std::string>& paths, double seconds);
    /// The fetch is over: files still missing will not come.
    static void Settle();
    /// True while `path` is expected, not there yet and its wait not over.
    static bool Awaited(const std::filesystem::path& path);
    /// Forgets every expected file (tests).
    static void Clear();
};

} // namespace engine
