#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include "core/utils/Delegate.h"
#include "core/utils/MulticastEvent.h"
#include "game/economy/UpgradeManager.h"

/// The game's static event bus: components announce moments of a level to each other without
/// holding references. A send calls every handler at once, on the sender's thread, in the order
/// in which they subscribed, before it returns.
///
/// Every listener subscribes when it is created and unsubscribes the same (object, method) when
/// it is destroyed: the lists are static and outlive scene loads.
///
///     GameplayEvents::RestartedGame.Subscribe({this, &GameManager::OnRestartedGame});
///     GameplayEvents::SendRestartGameEvent();
class GameplayEvents {
public:
    GameplayEvents() = delete;

    using BasicDelegate = VTCore::Utils::Delegate<>;
    using TypeDelegate = VTCore::Utils::Delegate<UpgradeManager::UpgradeType, int>;
    using BoolDelegate = VTCore::Utils::Delegate<bool>;
    // Declared for later use; no event carries them yet.
    using IntDelegate = VTCore::Utils::Delegate<int>;
    using StringDelegate = VTCore::Utils::Delegate<const std::string&>;
    using FloatDelegate = VTCore::Utils::Delegate<float>;
    using LongDelegate = VTCore::Utils::Delegate<int64_t>;

    using BasicEvent = VTCore::Utils::MulticastEvent<>;
    using TypeEvent = VTCore::Utils::MulticastEvent<UpgradeManager::UpgradeType, int>;
    using BoolEvent = VTCore::Utils::MulticastEvent<bool>;
    using PlaceEvent = VTCore::Utils::MulticastEvent<const glm::vec3&>;

    // The events, in declaration order.
    static inline BasicEvent DummyEvent;
    static inline TypeEvent UpgradePurchased;
    static inline BasicEvent FireworksEvent;
    static inline BasicEvent TutorialShowTouchToTurn;
    static inline BasicEvent TutorialKeepHolding;
    static inline BasicEvent TutorialReleaseNow;
    static inline BasicEvent TutorialClearAll;
    static inline BasicEvent ContainerIsEmpty;
    static inline BasicEvent CrossedFinishLine;
    static inline BoolEvent Paused;
    static inline BasicEvent LevelComplete;
    static inline BasicEvent GameOver;
    static inline BasicEvent RestartedGame;
    static inline BasicEvent GameStarted;
    /// A box left the container on the road (not the delivery's jump); its world position.
    static inline PlaceEvent CargoSpilled;

    static void SendDummyEvent();
    static void SendUpgraded(UpgradeManager::UpgradeType upgradeType, int level);
    static void SendFireworksEvent();
    static void SendTutorialShowTouchToGoEvent();
    static void SendTutorialKeepHoldingEvent();
    static void SendTutorialReleaseNowEvent();
    static void SendTutorialClearAllEvent();
    static void SendContainerIsEmptyEvent();
    static void SendCrossedFinishLineEvent();
    static void SendPausedEvent(bool paused);
    static void SendLevelCompleteEvent();
    static void SendGameOverEvent();
    static void SendRestartGameEvent();
    static void SendGameStartedEvent();
    static void SendCargoSpilledEvent(const glm::vec3& where);

    /// Observer of every send (tooling: the run trace). Called before the handlers with the
    /// event's name and its arguments as a JSON object (empty for events without any).
    /// An empty function removes it.
    using TraceHook = std::function<void(const char* eventName, const nlohmann::json& args)>;
    static void SetTraceHook(TraceHook hook);

    /// Drops every handler of every event and the trace hook (test support).
    static void ResetForTests();

private:
    static void Trace(const char* eventName, const nlohmann::json& args);
};
