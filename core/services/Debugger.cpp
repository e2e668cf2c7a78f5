/*
 * Announces the logging categories once per process; later calls return early, even with a
 * different list.
 */
#include "core/services/Debugger.h"

#include "engine/runtime/Log.h"

namespace VTCore {

void Debugger::Start(const std::vector<std::string>& systems) {
    if (s_started) return;
    s_started = true;
    std::string list;
    // {"UI", "Audio"} becomes "UI, Audio".
    for (const auto& s : systems) list += (list.empty() ? "" : ", ") + s;
    engine::Debug::Log("Debugger: logging categories " + list);
}

} // namespace VTCore
