#pragma once
#include "core/utils/RunEvent.h"

namespace VTCore {

/// The core's application events, sent by the boot component. The high-priority events go out
/// before the core saves its state, the plain ones after, so listeners of the plain events see
/// the store already written.
class CoreEvents {
public:
    CoreEvents() = delete;

    static inline Utils::RunEvent<bool> HighPriorityPause;
    static inline Utils::RunEvent<bool> Pause;
    static inline Utils::RunEvent<> HighPriorityQuit;
    static inline Utils::RunEvent<> Quit;
    /// The system back button (the phone's back key, Escape on a desktop), sent by the boot
    /// component.
    static inline Utils::RunEvent<> BackButton;

    static void SendHighPriorityPause(bool paused) { HighPriorityPause.Invoke(paused); }
    static void SendPause(bool paused) { Pause.Invoke(paused); }
    static void SendHighPriorityQuit() { HighPriorityQuit.Invoke(); }
    static void SendQuit() { Quit.Invoke(); }
    static void SendBackButton() { BackButton.Invoke(); }

    /// Drops every handler (test support).
    static void ResetForTests() {
        HighPriorityPause.Clear();
        Pause.Clear();
        HighPriorityQuit.Clear();
        Quit.Clear();
        BackButton.Clear();
    }
};

} // namespace VTCore
