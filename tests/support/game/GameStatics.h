#pragma once
#include <string>

namespace haul::test {

/// Forgets everything a previous game left in static state (single instances, event lists,
/// the service hub, boot flags, input: every engine::ResetRegistry entry). Every fixture that boots the real game calls
/// it before and after, since those statics outlive a test.
void ResetGameStatics();

/// Registers every engine and game type and points the content root (with its layer names and
/// physics settings) at assetsDir.
void PrepareGameContent(const std::string& assetsDir);

} // namespace haul::test
