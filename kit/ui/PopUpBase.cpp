/*
 * Runs a pop-up's life from template to destruction, with a per-run count of open pop-ups that
 * decides whether the back button may close one. InitialiseBase adds to the count and subscribes,
 * and OnDestroy undoes both, so they must stay paired. Close only starts the ending: FinishClose,
 * directly or after the outro, runs the closed action and destroys the object. CreateFromTemplate
 * does not call InitialiseBase itself.
 */
#include "kit/ui/PopUpBase.h"

#include "core/CoreEvents.h"
#include "core/ServiceHub.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/RunContext.h"
#include "engine/scene/Transform.h"
#include "kit/audio/AudioSoundList.h"

namespace VTCore::UI {
namespace {
// A type of its own, so that the run context can hold this counter under it.
struct OpenCount {
    int open = 0;
};
} // namespace

int& PopUpBase::PopupsActive() { return engine::RunContext::Current().Get<OpenCount>().open; }

void PopUpBase::Reflect(engine::TypeBuilder<PopUpBase>& t) {
    t.Method("Close", &PopUpBase::Close).Method("OnClosedPopUpPressed", &PopUpBase::OnClosedPopUpPressed);
}

PopUpBase* PopUpBase::CreateFromTemplate(const std::string& path) {
    engine::Prefab prefab;
    try {
        prefab = engine::Resources::Load(path);
    } catch (const engine::ContentError& e) {
        engine::Debug::LogError("Pop-up template '" + path + "' could not be loaded: " + e.what());
        return nullptr;
    }
    if (!prefab) {
        engine::Debug::LogError("No pop-up template at resource path '" + path + "'");
        return nullptr;
    }
    CoreAccess* core = ServiceHub::Instance().Core();
    engine::Transform* canvas = core ? core->GetCoreCanvas() : nullptr;
    engine::GameObject* go = engine::Instantiate(prefab, canvas);
    if (!go) return nullptr;
    // Last among its siblings, the new pop-up draws over what is already on the canvas.
    go->transform()->SetAsLastSibling();
    return go->GetComponent<PopUpBase>();
}

void PopUpBase::InitialiseBase(std::function<void()> closedCallback) {
    // A repeated call is ignored, including its callback; otherwise the pop-up would be counted
    // twice but released only once.
    if (m_initialised) return;
    m_initialised = true;
    m_closedcallback = std::move(closedCallback);
    ++PopupsActive();
    m_uiAnimator = GetComponent<engine::UIAnimator>();
    // Raised after the increment, so listeners get a count that includes this pop-up.
    PopupsActiveChanged.Invoke(PopupsActive());
    CoreEvents::BackButton.Subscribe({this, &PopUpBase::OnHardBackButton});
}

void PopUpBase::OnHardBackButton() {
    // Every open pop-up hears the button, so with two open neither closes. A pop-up playing its
    // outro still counts until it is destroyed.
    if (PopupsActive() == 1 && AllowHardBackButtonPress()) Close();
}

void PopUpBase::OnClosedPopUpPressed() { Close(); }

void PopUpBase::Close() {
    // A second press while the outro plays must not run the closed action twice.
    if (m_closing || IsDestroying()) return;
    // Never reset: once closing has begun, the pop-up cannot be used again.
    m_closing = true;
    if (AudioAccess* audio = ServiceHub::Instance().Audio()) {
        if (const VTAudio::AudioSoundList* sounds = audio->AudioSoundList())
            audio->PlaySFX(sounds->ButtonNegative, 0, true, false, {}, IAudioManager::CHANNEL_SFX, 1.0f);
    }
    engine::UIAnimator* animator = m_uiAnimator.Get();
    // The animator reports the end only while it runs; one that is switched off would leave
    // the pop-up open for good.
    if (animator && animator->HasState(ANIM_OUTRO) && animator->isActiveAndEnabled()) {
        animator->Play(ANIM_OUTRO, 0.0f, [this] { FinishClose(); });
    } else {
        FinishClose();
    }
}

void PopUpBase::FinishClose() {
    if (IsDestroying()) return;
    // Moved out and cleared before the call, so the action runs at most once even if it leads back
    // here. It runs before Destroy, while this pop-up still exists and is still counted.
    std::function<void()> closed = std::move(m_closedcallback);
    m_closedcallback = nullptr;
    if (closed) closed();
    engine::Destroy(gameObject());
}

void PopUpBase::LateUpdate() {
    // Screens created later under the same canvas would otherwise draw over the pop-up and take
    // its presses. Other pop-ups keep their places, so the order among pop-ups stays.
    engine::Transform* self = transform();
    engine::Transform* parent = self->parent();
    if (!parent) return;
    const auto& siblings = parent->children();
    bool screenAbove = false;
    // Looks only at later siblings, which draw on top. With the pop-up at index 1 and an active
    // screen at 2, the pop-up moves to the end; an inactive screen or another pop-up there leaves
    // it in place.
    for (size_t i = static_cast<size_t>(self->GetSiblingIndex()) + 1; i < siblings.size(); ++i) {
        engine::GameObject* other = siblings[i]->gameObject();
        if (other && other->activeSelf() && !other->GetComponent<PopUpBase>()) screenAbove = true;
    }
    if (screenAbove) self->SetAsLastSibling();
}

void PopUpBase::OnDestroy() {
    // Skips pop-ups that were never counted. One destroyed without Close still lowers the count
    // here, but its closed action does not run.
    if (!m_initialised) return;
    m_initialised = false;
    if (PopupsActive() > 0) --PopupsActive();
    PopupsActiveChanged.Invoke(PopupsActive());
    CoreEvents::BackButton.Unsubscribe({this, &PopUpBase::OnHardBackButton});
}

} // namespace VTCore::UI
