/*
 * Sends each log line to stderr, to an optional append-mode file and then to the registered sinks,
 * in that order. The three level methods all go through Write, and only the sinks get the level,
 * since the text outputs receive the bare line. Everything shares one state object, made on first
 * use, which closes the file when it is destroyed.
 */
#include "engine/runtime/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace engine {
namespace {
struct LogState {
    FILE* file = nullptr;
    std::string fileError; // the first write to the file that failed
    bool toStderr = true;
    int nextId = 1;
    std::vector<std::pair<int, Debug::Sink>> sinks;
    ~LogState() {
        if (file) std::fclose(file);
    }
};
LogState& State() {
    static LogState s;
    return s;
}
} // namespace

void Debug::Log(const std::string& line) { Write(LogLevel::Info, line); }
void Debug::LogWarning(const std::string& line) { Write(LogLevel::Warning, line); }
void Debug::LogError(const std::string& line) { Write(LogLevel::Error, line); }

void Debug::Write(LogLevel level, const std::string& line) {
    LogState& s = State();
    if (s.toStderr) {
        std::fputs(line.c_str(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file) {
        const bool ok = std::fputs(line.c_str(), s.file) >= 0 && std::fputc('\n', s.file) != EOF;
        // The flush after each line matters for error checks too: buffered text may fail to reach
        // a full disk only here. The first error is kept until SetLogFile clears it.
        if ((std::fflush(s.file) != 0 || !ok) && s.fileError.empty()) s.fileError = std::strerror(errno);
    }
    // Copy: a sink may add or remove sinks while being called.
    auto sinks = s.sinks;
    for (auto& [id, sink] : sinks) sink(level, line);
}

bool Debug::SetLogFile(const std::string& path) {
    LogState& s = State();
    if (s.file) std::fclose(s.file);
    s.file = std::fopen(path.c_str(), "a");
    s.fileError.clear();
    return s.file != nullptr;
}

const std::string& Debug::LogFileError() { return State().fileError; }

void Debug::SetStderrEnabled(bool enabled) { State().toStderr = enabled; }

int Debug::AddSink(Sink sink) {
    LogState& s = State();
    // Ids count up from 1 and are not handed out again, so RemoveSink with a stale id finds
    // nothing.
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Debug::RemoveSink(int id) {
    auto& v = State().sinks;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->first == id) {
            v.erase(it);
            return;
        }
}

} // namespace engine
