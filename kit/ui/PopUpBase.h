#pragma once
#include <functional>
#include <string>

#include "core/utils/RunEvent.h"
#include "engine/anim/UIAnimator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace VTCore::UI {

/// The core pop-up: a template loaded by resource path and created as the last child of the core
/// UI canvas, so that it is drawn above the screens. Closing it plays the negative button sound
/// and its "Outro" animation when it has one, then calls the closed action and destroys the
/// pop-up's object. While exactly one pop-up is open, the system back button closes it.
///
/// A pop-up stays above any screen created after it under the same canvas (it moves itself up
/// at the end of the frame); pop-ups keep their order among themselves.
class PopUpBase : public engine::Component {
public:
    static constexpr const char* ANIM_INTRO = "Intro";
    static constexpr const char* ANIM_OUTRO = "Outro";

    static void Reflect(engine::TypeBuilder<PopUpBase>& t);

    /// Creates the template at `path` under the core canvas (under no parent when there is
    /// none). When its root has a T, initialises it with `closedCallback` and returns it;
    /// otherwise returns null (the object created stays, and no pop-up is counted).
    template <class T>
    static T* ShowPopup(const std::string& path, std::function<void()> closedCallback) {
        T* popup = dynamic_cast<T*>(CreateFromTemplate(path));
        if (popup) popup->InitialiseBase(std::move(closedCallback));
        return popup;
    }

    /// Plays the close sound, then the "Outro" animation when the pop-up has one; the closed
    /// action runs and the object is destroyed after it (at once without it). Only the first
    /// call counts.
    void Close();
    /// Template button: Close().
    void OnClosedPopUpPressed();
    /// Whether the system back button may close this pop-up.
    virtual bool AllowHardBackButtonPress() const { return true; }

    static bool IsTherePopupActive() { return PopupsActive() > 0; }
    static int NumPopupsActive() { return PopupsActive(); }
    /// Raised with the number of open pop-ups whenever one opens or goes.
    static inline Utils::RunEvent<int> PopupsActiveChanged;

    bool IsClosing() const { return m_closing; }

    void LateUpdate() override;
    void OnDestroy() override;

    /// Forgets the open-pop-up count (test support; a new run's context starts so).
    static void ResetForTests() {
        PopupsActive() = 0;
        PopupsActiveChanged.Clear();
    }

protected:
    /// Stores the closed action, counts the pop-up as open, takes the object's animator and
    /// listens to the back button.
    void InitialiseBase(std::function<void()> closedCallback);

    /// The number of open pop-ups in this run.
    static int& PopupsActive();
    std::function<void()> m_closedcallback;
    engine::Ref<engine::UIAnimator> m_uiAnimator;

private:
    static PopUpBase* CreateFromTemplate(const std::string& path);
    void OnHardBackButton();
    void FinishClose();

    bool m_initialised = false;
    bool m_closing = false;
};

} // namespace VTCore::UI
