/*
 * Runs external programs for tests and looks at what they leave on disk. RunHaul forks the
 * executable and polls it through a pipe, while the shell helpers go through system and popen.
 * FocusWindow builds on Xdotool and Shell, and FolderSnapshot hashes what ReadFile returns.
 */
#include "tests/support/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace haul::test {

ProcessResult RunHaul(const std::vector<std::string>& args, int timeoutSeconds, int signalAfterMs, int sig) {
    ProcessResult result;
    int pipefd[2];
    // Without a pipe nothing is started, and the caller gets the defaults: exit code -1, signal 0,
    // no output.
    if (pipe(pipefd) != 0) return result;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipefd[1], 1);
        dup2(pipefd[1], 2);
        close(pipefd[0]);
        close(pipefd[1]);
        std::vector<char*> argv;
        std::string bin = HAUL_BINARY;
        argv.push_back(bin.data());
        // execv wants writable char pointers, so they point into this copy, which must stay alive
        // and unresized until the call.
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        // Reached only when execv fails, so the caller sees exit code 127. _exit skips the exit
        // handlers and stdio buffers inherited from the test process.
        _exit(127);
    }
    close(pipefd[1]);
    // A blocking read would wait on a silent child, and neither the signal nor the deadline below
    // would be checked.
    fcntl(pipefd[0], F_SETFL, O_NONBLOCK);
    auto start = std::chrono::steady_clock::now();
    auto deadline = start + std::chrono::seconds(timeoutSeconds);
    // A negative delay counts as already signalled, so no signal is sent.
    bool signalled = signalAfterMs < 0;
    int status = 0;
    char buf[4096];
    for (;;) {
        ssize_t n;
        while ((n = read(pipefd[0], buf, sizeof buf)) > 0) result.output.append(buf, static_cast<size_t>(n));
        // The pipe is emptied on each pass before this check, since a child facing a full pipe
        // would block and not exit.
        pid_t w = waitpid(pid, &status, WNOHANG);
        if (w == pid) break;
        if (!signalled && std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(signalAfterMs)) {
            kill(pid, sig);
            signalled = true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.output += "\n[killed after timeout]\n";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Picks up what the child wrote between the last read and its exit; after a timeout this lands
    // behind the kill marker.
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0) result.output.append(buf, static_cast<size_t>(n));
    close(pipefd[0]);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "haul-test-XXXXXX").string();
    char* p = mkdtemp(tmpl.data());
    m_path = p ? p : tmpl;
}

TempDir::~TempDir() {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Shell(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0; }

std::string FirstLineOf(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r")) {
        char buf[256] = {};
        // A line longer than 255 characters is cut there.
        if (fgets(buf, sizeof buf, p)) out.assign(buf, strcspn(buf, "\n"));
        pclose(p);
    }
    return out;
}

// Display ":99" with 3 seconds gives "DISPLAY=:99 timeout 3 xdotool ", whose trailing space lets
// callers append the subcommand directly.
std::string Xdotool(const std::string& display, int seconds) {
    return (display.empty() ? std::string() : "DISPLAY=" + display + " ") + "timeout " + std::to_string(seconds) +
           " xdotool ";
}

bool FocusWindow(const std::string& display, const std::string& window, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Tries at least once, even with zero seconds. The deadline is checked only between tries, so
    // the last one can overrun it by about 3 seconds.
    do {
        if (Shell(Xdotool(display, 3) + "windowfocus --sync " + window)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

std::map<std::string, std::string> FolderSnapshot(const std::string& dir) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> out;
    std::error_code ec;
    if (!fs::exists(dir, ec)) return out;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // Links are tested first because is_regular_file follows them. Subfolders are not entered,
        // so changes inside them do not show.
        if (entry.is_symlink())
            out[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            out[name] = std::to_string(fs::file_size(entry.path())) + " bytes, hash " +
                        std::to_string(std::hash<std::string>()(ReadFile(entry.path())));
        else
            out[name] = "<dir>";
    }
    return out;
}

} // namespace haul::test
