#pragma once
#include <string>

#include "core/BaseBehaviour.h"

namespace VTCore {

/// Device settings service: language and region of the device and the storage permission.
/// On the desktop the language and region come from the locale environment, and "storage
/// permission" means that the data directory can be written.
class DeviceSettingsManager : public BaseBehaviour {
public:
    static constexpr const char* WRITE_EXTERNAL_STORAGE = "android.permission.WRITE_EXTERNAL_STORAGE";

    /// Two-letter language code ("en" when the locale gives none).
    std::string GetLanguageCode() const;
    /// Region code ("US" when the locale gives none).
    std::string GetRegion() const;
    bool HasStoragePermission() const;
    bool HasUserAuthorizedPermission(const std::string& permission) const;
    /// Logs the request it would show; the desktop has no permission dialog.
    void RequestUserPermission(const std::string& permission);
};

} // namespace VTCore
