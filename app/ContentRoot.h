#pragma once
#include <string>

/// The content root used when neither --assets nor HAUL_ASSETS names one: the installed content
/// beside the binary (<prefix>/bin/haul -> <prefix>/share/haul/assets) when it is there, else the
/// source tree's assets the build was made from.
std::string DefaultContentRoot();

/// The content root an executable in `exeDir` would use, given the two candidates; split out so
/// the choice can be tested without installing anything.
std::string ChooseContentRoot(const std::string& exeDir, const std::string& installedFromBin,
                              const std::string& sourceTree);
