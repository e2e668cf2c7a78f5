#pragma once
#include <map>
#include <string>
#include <vector>

namespace haul::test {

struct ProcessResult {
    int exitCode = -1;  // -1 when killed by a signal
    int signal = 0;     // the signal that ended it, or 0
    std::string output; // stdout and stderr together
};

/// Runs the haul executable with args (no shell), waiting at most timeoutSeconds. With
/// signalAfterMs >= 0 the process is sent `sig` that long after it started.
ProcessResult RunHaul(const std::vector<std::string>& args, int timeoutSeconds = 120, int signalAfterMs = -1,
                      int sig = 15);

/// A fresh empty directory under the system temp dir, removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

/// The whole file as bytes ("" when it cannot be read).
std::string ReadFile(const std::string& path);
/// Runs a shell command with its output thrown away; true when it exits 0.
bool Shell(const std::string& cmd);
/// The first line a shell command prints ("" when none).
std::string FirstLineOf(const std::string& cmd);

/// The shell words that run xdotool on `display` ("" keeps $DISPLAY), stopped after `seconds`:
/// its --sync waits have no end of their own, so a window that never shows up or never takes
/// the focus would hang the test.
std::string Xdotool(const std::string& display, int seconds = 20);
/// Gives `window` the focus, trying again while it is still being mapped (a window that is not
/// yet viewable refuses the focus); false when it has not taken it after `seconds`.
bool FocusWindow(const std::string& display, const std::string& window, double seconds = 30);

/// Every entry of a folder with its length and a hash of its bytes (links as "-> target",
/// folders as "<dir>"); empty when the folder is missing. Two snapshots compare equal when
/// nothing in the folder changed.
std::map<std::string, std::string> FolderSnapshot(const std::string& dir);

} // namespace haul::test
