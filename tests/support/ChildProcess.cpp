/*
 * Runs a child process through fork and exec and tracks it by m_pid, which is above 0 only while
 * there is a child left to reap. Wait, Running and Stop each reap it and reset m_pid to -1.
 * StartXvfb builds on Start, reading the display number through a pipe.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace haul::test {

namespace {
using Clock = std::chrono::steady_clock;
}

bool ChildProcess::Start(const std::vector<std::string>& args, const std::vector<std::string>& env, int keepFd,
                         const std::string& outputFile) {
    m_pid = fork();
    if (m_pid < 0) return false;
    if (m_pid == 0) {
        // putenv keeps the pointer, which is fine as the strings live until exec, and only the
        // child's environment changes.
        for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
        int out = open(outputFile.empty() ? "/dev/null" : outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        // Also closes `out`, already duplicated onto 1 and 2.
        for (int fd = 3; fd < 256; ++fd)
            if (fd != keepFd) close(fd);
        std::vector<std::string> copy = args;
        std::vector<char*> argv;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when exec fails; _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    return true;
}

// Polls every 25 ms and checks for an exit before the deadline, so even 0 seconds looks once.
int ChildProcess::Wait(double seconds) {
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (m_pid > 0) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            // For example, a child killed by SIGKILL (9) gives 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (Clock::now() > end) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return -1;
}

// Reaps a finished child and drops its exit code, so a later Wait returns -1.
bool ChildProcess::Running() {
    if (m_pid <= 0) return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return false;
    }
    return true;
}

void ChildProcess::Signal(int sig) {
    // The guard matters: kill with -1 would signal every process it may reach.
    if (m_pid > 0) kill(m_pid, sig);
}

void ChildProcess::Stop() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    // A negative result with m_pid still set means the 5 seconds ran out.
    if (Wait(5.0) < 0 && m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
}

std::string StartXvfb(ChildProcess& server, const std::string& screen, const std::string& log) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    if (!server.Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp",
                       "-noreset"},
                      {}, fds[1], log)) {
        close(fds[0]);
        close(fds[1]);
        return {};
    }
    // The child holds its own copy of the write end.
    close(fds[1]);
    // Non-blocking, so a silent server can't hold read past the deadline.
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    std::string number;
    auto end = Clock::now() + std::chrono::seconds(20);
    char ch;
    while (Clock::now() < end) {
        ssize_t got = read(fds[0], &ch, 1);
        // The number ends with a newline: "99\n" becomes ":99".
        if (got == 1 && ch == '\n') break;
        if (got == 1) number += ch;
        if (got <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    close(fds[0]);
    return number.empty() ? std::string() : ":" + number;
}

} // namespace haul::test
