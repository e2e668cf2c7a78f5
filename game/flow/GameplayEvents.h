#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include "core/utils/Delegate.h"
#include "core/utils/MulticastEvent.h"
#include "game/flow/GameplayEvent.h"
#include "game/flow/UpgradeType.h"

/// The game's event bus: components announce moments of a level to each other without holding
/// references. A send calls every handler in the order in which they subscribed: at once, or,
/// when sent during a fixed step, at that step's delivery point (engine::Runtime::Tick, step 3),
/// in the order sent. The handler lists are the current run's (engine::RunContext).
///
/// Every listener subscribes when it is created and unsubscribes the same (object, method) when
/// it is destroyed: the lists outlive scene loads.
///
///     GameplayEvents::RestartedGame.Subscribe({this, &GameManager::OnRestartedGame});
///     GameplayEvents::SendRestartGameEvent();
///
/// A new event is one declaration below (GameplayEvent: its name and its arguments' names);
/// callers send it with Send, and the trace sees it.
class GameplayEvents {
public:
    GameplayEvents() = delete;

    using BasicDelegate = VTCore::Utils::Delegate<>;
    using TypeDelegate = VTCore::Utils::Delegate<UpgradeType, int>;
    using BoolDelegate = VTCore::Utils::Delegate<bool>;
    // Declared for later use; no event carries them yet.
    using IntDelegate = VTCore::Utils::Delegate<int>;
    using StringDelegate = VTCore::Utils::Delegate<const std::string&>;
    using FloatDelegate = VTCore::Utils::Delegate<float>;
    using LongDelegate = VTCore::Utils::Delegate<int64_t>;

    using BasicEvent = GameplayEvent<>;
    using TypeEvent = GameplayEvent<UpgradeType, int>;
    using BoolEvent = GameplayEvent<bool>;
    using PlaceEvent = GameplayEvent<const glm::vec3&>;

    // The events, in declaration order.
    static inline BasicEvent DummyEvent{"DummyEvent"};
    static inline TypeEvent UpgradePurchased{"UpgradePurchased", "upgradeType", "level"};
    static inline BasicEvent FireworksEvent{"FireworksEvent"};
    static inline BasicEvent TutorialShowTouchToTurn{"TutorialShowTouchToTurn"};
    static inline BasicEvent TutorialKeepHolding{"TutorialKeepHolding"};
    static inline BasicEvent TutorialReleaseNow{"TutorialReleaseNow"};
    static inline BasicEvent TutorialClearAll{"TutorialClearAll"};
    static inline BasicEvent ContainerIsEmpty{"ContainerIsEmpty"};
    static inline BasicEvent CrossedFinishLine{"CrossedFinishLine"};
    static inline BoolEvent Paused{"Paused", "paused"};
    static inline BasicEvent LevelComplete{"LevelComplete"};
    static inline BasicEvent GameOver{"GameOver"};
    static inline BasicEvent RestartedGame{"RestartedGame"};
    static inline BasicEvent GameStarted{"GameStarted"};
    /// A box left the container on the road (not the delivery's jump); its world position.
    static inline PlaceEvent CargoSpilled{"CargoSpilled", "where"};

    // The send operations under their established names.
    static void SendDummyEvent() { DummyEvent.Send(); }
    static void SendUpgraded(UpgradeType upgradeType, int level) { UpgradePurchased.Send(upgradeType, level); }
    static void SendFireworksEvent() { FireworksEvent.Send(); }
    static void SendTutorialShowTouchToGoEvent() { TutorialShowTouchToTurn.Send(); }
    static void SendTutorialKeepHoldingEvent() { TutorialKeepHolding.Send(); }
    static void SendTutorialReleaseNowEvent() { TutorialReleaseNow.Send(); }
    static void SendTutorialClearAllEvent() { TutorialClearAll.Send(); }
    static void SendContainerIsEmptyEvent() { ContainerIsEmpty.Send(); }
    static void SendCrossedFinishLineEvent() { CrossedFinishLine.Send(); }
    static void SendPausedEvent(bool paused) { Paused.Send(paused); }
    static void SendLevelCompleteEvent() { LevelComplete.Send(); }
    static void SendGameOverEvent() { GameOver.Send(); }
    static void SendRestartGameEvent() { RestartedGame.Send(); }
    static void SendGameStartedEvent() { GameStarted.Send(); }
    static void SendCargoSpilledEvent(const glm::vec3& where) { CargoSpilled.Send(where); }

    /// Observer of every delivery in this run (tooling: the run trace). Called before the
    /// handlers with the event's name and its arguments as a JSON object (empty for events
    /// without any). An empty function removes it.
    using TraceHook = std::function<void(const char* eventName, const nlohmann::json& args)>;
    static void SetTraceHook(TraceHook hook);

    /// Drops every handler of every event and the trace hook (test support; a new run's
    /// context starts so).
    static void ResetForTests();
};

/// An upgrade type appears in the trace under its name.
void AddTraceArg(GameplayTraceArgs& args, const char* name, UpgradeType value);
