/*
 * Allows play unconditionally, without consulting any network state.
 */
#include "core/services/NetworkSettingsManager.h"

namespace VTCore {

bool NetworkSettingsManager::CheckCanPlay(const std::function<void()>& /*closeCallback*/) const { return true; }

} // namespace VTCore
