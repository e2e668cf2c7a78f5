/*
 * Keeps one process-wide output file and the first write error, and appends a JSON object per
 * Write call while the file is open.
 */
#include "app/Trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/runtime/Time.h"

namespace {
FILE* s_file = nullptr;
std::string s_writeError;
} // namespace

bool Trace::Open(const std::string& path) {
    Close();
    s_writeError.clear();
    s_file = std::fopen(path.c_str(), "w");
    return s_file != nullptr;
}

void Trace::Close() {
    if (s_file) std::fclose(s_file);
    s_file = nullptr;
}

bool Trace::IsOpen() { return s_file != nullptr; }

void Trace::Write(const std::string& kind, const std::string& name, const nlohmann::json& fields) {
    if (!s_file) return;
    nlohmann::ordered_json line;
    line["frame"] = engine::Time::frameCount();
    // Rounded to microseconds: 0.0166666675 is written as 0.016667.
    line["time"] = std::round(static_cast<double>(engine::Time::timeAsDouble()) * 1e6) / 1e6;
    line["kind"] = kind;
    line["name"] = name;
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    const bool ok = std::fputs(line.dump().c_str(), s_file) >= 0 && std::fputc('\n', s_file) != EOF;
    // The flush comes first in the test so that it runs for each line; only the first error is
    // kept, until the next Open.
    if ((std::fflush(s_file) != 0 || !ok) && s_writeError.empty()) s_writeError = std::strerror(errno);
}

const std::string& Trace::WriteError() { return s_writeError; }
