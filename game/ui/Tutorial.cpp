/*
 * Ties four gameplay events to three prompt objects. Start subscribes one handler per event, the
 * handlers switch the objects through SetPrompt, and OnDestroy takes the subscriptions back
 * through Unsubscribe. Prompts shown one after another stay on together until the clear event
 * arrives.
 */
#include "game/ui/Tutorial.h"

#include "engine/assets/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "game/flow/GameplayEvents.h"

namespace {
// An unset prompt, or one whose object is gone, is skipped, so the handlers need no checks of
// their own.
void SetPrompt(const engine::Ref<engine::GameObject>& prompt, bool on) {
    if (engine::GameObject* go = prompt.Get()) go->SetActive(on);
}
} // namespace

void Tutorial::Reflect(engine::TypeBuilder<Tutorial>& t) {
    t.Field("m_touchToTurn", &Tutorial::m_touchToTurn)
        .Field("m_keepHolding", &Tutorial::m_keepHolding)
        .Field("m_releaseNow", &Tutorial::m_releaseNow);
}

void Tutorial::Start() {
    GameplayEvents::TutorialShowTouchToTurn.Subscribe({this, &Tutorial::ShowTouchToTurn});
    GameplayEvents::TutorialKeepHolding.Subscribe({this, &Tutorial::ShowKeepHolding});
    GameplayEvents::TutorialReleaseNow.Subscribe({this, &Tutorial::ShowReleaseNow});
    GameplayEvents::TutorialClearAll.Subscribe({this, &Tutorial::ClearAll});
    m_subscribed = true;
}

void Tutorial::OnDestroy() { Unsubscribe(); }

void Tutorial::Unsubscribe() {
    // If Start has not run there is nothing to take back. The flag is cleared at the end, so a
    // second call does nothing.
    if (!m_subscribed) return;
    GameplayEvents::TutorialShowTouchToTurn.Unsubscribe({this, &Tutorial::ShowTouchToTurn});
    GameplayEvents::TutorialKeepHolding.Unsubscribe({this, &Tutorial::ShowKeepHolding});
    GameplayEvents::TutorialReleaseNow.Unsubscribe({this, &Tutorial::ShowReleaseNow});
    GameplayEvents::TutorialClearAll.Unsubscribe({this, &Tutorial::ClearAll});
    m_subscribed = false;
}

void Tutorial::ShowTouchToTurn() { SetPrompt(m_touchToTurn, true); }
void Tutorial::ShowKeepHolding() { SetPrompt(m_keepHolding, true); }
void Tutorial::ShowReleaseNow() { SetPrompt(m_releaseNow, true); }

void Tutorial::ClearAll() {
    SetPrompt(m_touchToTurn, false);
    SetPrompt(m_releaseNow, false);
    SetPrompt(m_keepHolding, false);
}
