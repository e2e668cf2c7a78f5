/*
 * Tells callers whether a missing file may still arrive, so that they can wait for it. Expect
 * opens a waiting period for a set of paths; Settle, Clear or the deadline ends it, and on the web
 * the page's loader can too. After that, Awaited answers false until a new period opens. All of it
 * shares one State under one mutex.
 */
#include "engine/assets/LateFiles.h"

#include <chrono>
#include <fstream>
#include <mutex>
#include <set>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// Starts settled, so nothing is awaited by default; the deadline counts only while unsettled.
struct State {
    std::mutex mutex;
    std::set<std::string> paths;
    Clock::time_point deadline{};
    bool settled = true;
#ifdef __EMSCRIPTEN__
    bool listRead = false;
#endif
};
State& S() {
    static State s_state;
    return s_state;
}

// Purely textual, so it works before the file exists: "a/./b" and "a/x/../b" both become "a/b".
std::string Key(const std::filesystem::path& p) { return p.lexically_normal().generic_string(); }

#ifdef __EMSCRIPTEN__
// The page's second package: its files are listed in the first one, and the loader tells when it
// has finished or failed (Module.haulLate: 1 loading, 2 over). Longest wait: a slow phone link.
constexpr const char* LATE_LIST = "/haul/late-files.txt";
constexpr double LATE_SECONDS = 180.0;
void ReadPageList(State& s) {
    if (s.listRead) return;
    // Set before opening, so a missing list is tried only once.
    s.listRead = true;
    std::ifstream in(LATE_LIST);
    std::string line;
    bool any = false;
    while (std::getline(in, line))
        if (!line.empty()) {
            s.paths.insert(Key(line));
            any = true;
        }
    if (any) {
        s.deadline =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(LATE_SECONDS));
        s.settled = false;
    }
}
#endif

} // namespace

// Paths add up over calls, but the new deadline replaces the old one for all of them.
void LateFiles::Expect(const std::vector<std::string>& paths, double seconds) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (const std::string& p : paths) s.paths.insert(Key(p));
    s.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    s.settled = false;
}

void LateFiles::Settle() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.settled = true;
}

bool LateFiles::Awaited(const std::filesystem::path& path) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
#ifdef __EMSCRIPTEN__
    ReadPageList(s);
    if (!s.settled && EM_ASM_INT({ return Module.haulLate == 2 ? 1 : 0; })) s.settled = true;
#endif
    if (s.settled || s.paths.empty()) return false;
    if (Clock::now() >= s.deadline) {
        s.settled = true;
        return false;
    }
    if (s.paths.count(Key(path)) == 0) return false;
    std::error_code ec;
    // With an error code, exists returns false instead of throwing, so an unreadable path still
    // counts as awaited.
    return !std::filesystem::exists(path, ec);
}

// Leaves listRead alone, so the page's list is not read again.
void LateFiles::Clear() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.paths.clear();
    s.settled = true;
}

} // namespace engine
