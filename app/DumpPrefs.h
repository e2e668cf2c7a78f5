#pragma once
#include <string>

/// Prints every preferences-store entry of dataDir as one JSON object on stdout. Bucket
/// documents are shown decoded, with the form they are stored in; values that cannot be read
/// are shown as stored. Nothing in dataDir is created or changed. A damaged store is printed
/// as far as it can be read, with the damage named on stderr. Returns an exit code: 1 when
/// nothing could be read.
int DumpPrefs(const std::string& dataDir);
