/*
 * Resolves the parent for pop-ups from a weakly held scene component, and answers an information
 * pop-up at once without showing anything.
 */
#include "core/services/CoreUI.h"

#include "engine/runtime/Log.h"

namespace VTCore {

engine::Transform* CoreUI::GetCoreCanvas() const {
    Interface::CoreUIInterface* ui = m_interface.Get();
    if (!ui) return nullptr;
    if (engine::GameObject* canvas = ui->m_canvas.Get()) return canvas->transform();
    return ui->transform();
}

void CoreUI::ShowPopUpInfo(const std::function<void()>& closedCallback, const std::string& overrideBodyText) {
    engine::Debug::Log("CoreUI: info pop-up" + (overrideBodyText.empty() ? std::string() : ": " + overrideBodyText));
    // Runs before ShowPopUpInfo returns, so callers must be ready for the callback during their
    // own call.
    if (closedCallback) closedCallback();
}

} // namespace VTCore
