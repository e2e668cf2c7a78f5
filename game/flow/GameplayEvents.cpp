#include "game/flow/GameplayEvents.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/runtime/ResetRegistry.h"

namespace {
GameplayEvents::TraceHook& Hook() {
    static GameplayEvents::TraceHook hook;
    return hook;
}
const nlohmann::json NO_ARGS = nlohmann::json::object();
const engine::ResetRegistry::Entry kReset{&GameplayEvents::ResetForTests};
} // namespace

void GameplayEvents::SetTraceHook(TraceHook hook) { Hook() = std::move(hook); }

void GameplayEvents::Trace(const char* eventName, const nlohmann::json& args) {
    if (auto& hook = Hook()) hook(eventName, args);
}

void GameplayEvents::SendDummyEvent() {
    Trace("DummyEvent", NO_ARGS);
    DummyEvent.Invoke();
}

void GameplayEvents::SendUpgraded(UpgradeManager::UpgradeType upgradeType, int level) {
    Trace("UpgradePurchased", {{"upgradeType", UpgradeManager::UpgradeTypeName(upgradeType)}, {"level", level}});
    UpgradePurchased.Invoke(upgradeType, level);
}

void GameplayEvents::SendFireworksEvent() {
    Trace("FireworksEvent", NO_ARGS);
    FireworksEvent.Invoke();
}

void GameplayEvents::SendTutorialShowTouchToGoEvent() {
    Trace("TutorialShowTouchToTurn", NO_ARGS);
    TutorialShowTouchToTurn.Invoke();
}

void GameplayEvents::SendTutorialKeepHoldingEvent() {
    Trace("TutorialKeepHolding", NO_ARGS);
    TutorialKeepHolding.Invoke();
}

void GameplayEvents::SendTutorialReleaseNowEvent() {
    Trace("TutorialReleaseNow", NO_ARGS);
    TutorialReleaseNow.Invoke();
}

void GameplayEvents::SendTutorialClearAllEvent() {
    Trace("TutorialClearAll", NO_ARGS);
    TutorialClearAll.Invoke();
}

void GameplayEvents::SendContainerIsEmptyEvent() {
    Trace("ContainerIsEmpty", NO_ARGS);
    ContainerIsEmpty.Invoke();
}

void GameplayEvents::SendCrossedFinishLineEvent() {
    Trace("CrossedFinishLine", NO_ARGS);
    CrossedFinishLine.Invoke();
}

void GameplayEvents::SendPausedEvent(bool paused) {
    Trace("Paused", {{"paused", paused}});
    Paused.Invoke(paused);
}

void GameplayEvents::SendLevelCompleteEvent() {
    Trace("LevelComplete", NO_ARGS);
    LevelComplete.Invoke();
}

void GameplayEvents::SendGameOverEvent() {
    Trace("GameOver", NO_ARGS);
    GameOver.Invoke();
}

void GameplayEvents::SendRestartGameEvent() {
    Trace("RestartedGame", NO_ARGS);
    RestartedGame.Invoke();
}

void GameplayEvents::SendGameStartedEvent() {
    Trace("GameStarted", NO_ARGS);
    GameStarted.Invoke();
}

void GameplayEvents::SendCargoSpilledEvent(const glm::vec3& where) {
    Trace("CargoSpilled", {{"x", where.x}, {"y", where.y}, {"z", where.z}});
    CargoSpilled.Invoke(where);
}

void GameplayEvents::ResetForTests() {
    for (BasicEvent* e : {&DummyEvent, &FireworksEvent, &TutorialShowTouchToTurn, &TutorialKeepHolding,
                          &TutorialReleaseNow, &TutorialClearAll, &ContainerIsEmpty, &CrossedFinishLine, &LevelComplete,
                          &GameOver, &RestartedGame, &GameStarted})
        e->Clear();
    UpgradePurchased.Clear();
    Paused.Clear();
    CargoSpilled.Clear();
    Hook() = nullptr;
}
