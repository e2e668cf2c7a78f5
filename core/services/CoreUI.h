#pragma once
#include <functional>
#include <string>

#include "core/interface/CoreUIInterface.h"

namespace VTCore {

/// The core UI service. The game uses only its canvas (the parent of pop-ups); the information
/// pop-up of the SDK is reduced to a log line and an immediate close.
class CoreUI {
public:
    explicit CoreUI(Interface::CoreUIInterface* coreUIInterface) : m_interface(coreUIInterface) {}

    /// The transform pop-ups are created under, or null when the scene set none up.
    engine::Transform* GetCoreCanvas() const;
    /// Logs the text it would show, then calls `closedCallback` (when set).
    void ShowPopUpInfo(const std::function<void()>& closedCallback, const std::string& overrideBodyText = "");

private:
    engine::Ref<Interface::CoreUIInterface> m_interface;
};

} // namespace VTCore
