#pragma once
#include <string>
#include <vector>

#include <sys/types.h>

namespace haul::test {

/// A process of ours started with fork/exec (the game, Xvfb); stopped (TERM, then KILL) when
/// dropped, so a failing test never leaves a window server or a game behind.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { Stop(); }

    /// Starts `args` (a path, or a name looked up on PATH) with `env` ("NAME=value") added,
    /// stdout and stderr into `outputFile` (nowhere when empty); every descriptor above 2 but
    /// `keepFd` is closed in the child.
    bool Start(const std::vector<std::string>& args, const std::vector<std::string>& env, int keepFd = -1,
               const std::string& outputFile = "");
    /// Waits up to `seconds` for the exit: its code (128 + signal when killed), or -1 when it is
    /// still running.
    int Wait(double seconds);
    bool Running();
    void Signal(int sig);
    void Stop();

private:
    pid_t m_pid = -1;
};

/// Starts an Xvfb server of one screen `screen` ("540x960x24") on a display it picks itself;
/// returns ":N", or "" when it did not come up within 20 seconds (its output is in `log`).
std::string StartXvfb(ChildProcess& server, const std::string& screen, const std::string& log);

} // namespace haul::test
