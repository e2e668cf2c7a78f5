#pragma once
#include <string>
#include <vector>

namespace VTCore {

/// The SDK's debugger and assert dialog. On the desktop its logging categories are only
/// announced; messages go to the engine's log as they are.
class Debugger {
public:
    static void Start(const std::vector<std::string>& systems);
    static bool IsStarted() { return s_started; }

private:
    static inline bool s_started = false;
};

} // namespace VTCore
