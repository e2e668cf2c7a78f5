#pragma once
#include "app/AppOptions.h"

/// Fills opts from the command line. Returns -1 to go on, or an exit code (help, bad usage).
int ParseCommandLine(int argc, char** argv, AppOptions& opts);

/// $XDG_DATA_HOME/haul, else ~/.local/share/haul.
std::string DefaultDataDir();
