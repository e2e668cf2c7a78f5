#pragma once
#include <stdexcept>
#include <string>

/// The process's exit codes, the ones the README lists; every way out of main maps to one.
namespace ExitCode {
constexpr int DONE = 0;
constexpr int OUTPUT_FAILED = 1;  // an output (report, screenshot, trace, log, recording, sound) was not written
constexpr int BAD_INPUT = 2;      // bad content or arguments
constexpr int OTHER_ERROR = 3;    // anything else that ended the run
constexpr int NOTHING_PLAYED = 4; // no level scene loads, or the bot saw no level outcome
} // namespace ExitCode

/// Ends a run that cannot start with one of the codes above (main prints the message).
class ExitError : public std::runtime_error {
public:
    ExitError(int code, const std::string& message) : std::runtime_error(message), m_code(code) {}
    int Code() const { return m_code; }

private:
    int m_code;
};
