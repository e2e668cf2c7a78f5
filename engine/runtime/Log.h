#pragma once
#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// The engine's log. Lines are written verbatim (the game's own log lines are part of its
/// behaviour), to stderr and to an optional file. Tests may add sinks to capture them.
class Debug {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Log(const std::string& line);
    static void LogWarning(const std::string& line);
    static void LogError(const std::string& line);
    static void Write(LogLevel level, const std::string& line);

    /// Opens (appends to) a log file in addition to stderr. Returns false if it cannot be opened.
    static bool SetLogFile(const std::string& path);
    /// Why a line could not be written to the log file (a full disk), or "" while every line was.
    static const std::string& LogFileError();
    static void SetStderrEnabled(bool enabled);
    /// Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

} // namespace engine
