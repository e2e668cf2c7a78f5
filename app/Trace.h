#pragma once
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

/// JSON lines of what happened, stamped with frame number and game time only, so that equal
/// runs (seed, input, frame time) give byte-identical files.
class Trace {
public:
    static bool Open(const std::string& path);
    static void Close();
    static bool IsOpen();
    /// kind: "event", "screen", "scene", "save", "outcome"...; fields are added to the line.
    static void Write(const std::string& kind, const std::string& name, const nlohmann::json& fields = {});
    /// Why a line could not be written (a full disk), or "" while every line was.
    static const std::string& WriteError();
};
