#pragma once
#include <string>

namespace haul::test {

/// Starts a fresh run context, so nothing a previous game left behind (single instances, event
/// lists, the service hub, boot flags, input) reaches the next. Every fixture that boots the
/// real game calls it before and after.
void ResetGameStatics();

/// Registers every engine and game type and points the content root (with its layer names and
/// physics settings) at assetsDir.
void PrepareGameContent(const std::string& assetsDir);

} // namespace haul::test
