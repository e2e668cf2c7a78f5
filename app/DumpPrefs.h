#pragma once
#include <string>

/// Prints every preferences-store entry of dataDir as one JSON object on stdout. Bucket
/// documents are shown decoded, with the form they are stored in. Returns an exit code.
int DumpPrefs(const std::string& dataDir);
