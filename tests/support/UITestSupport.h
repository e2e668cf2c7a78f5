#pragma once
#include <string>

#include <gtest/gtest.h>
#include <glm/vec2.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/platform/Display.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITypes.h"
#include "tests/support/HeadlessWorld.h"

namespace ui_test {

/// A headless world with a portrait screen, the UI types registered and an event system fed by
/// engine::Input. Tap/Press/Release drive the pointer one frame at a time.
class UITest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Display::SetSize(1080, 1920);
        engine::Input::Reset();
        engine::TypeRegistry::Reset();
        engine::RegisterUITypes();
        engine::Runtime::Get().AddSubsystem(&m_events);
    }
    void TearDown() override {
        engine::Runtime::Get().RemoveSubsystem(&m_events);
        engine::Runtime::Get().Clear();
        engine::AssetDatabase::Clear();
        engine::Input::Reset();
        engine::Display::SetSize(540, 960);
    }

    /// One frame (its tick fixes the input first).
    void Frame() { m_world.Step(); }
    void Press(glm::vec2 p) {
        engine::Input::SetPosition(p);
        engine::Input::SetHeld(engine::InputChannel::Scripted, true);
        Frame();
    }
    void Release(glm::vec2 p) {
        engine::Input::SetPosition(p);
        engine::Input::SetHeld(engine::InputChannel::Scripted, false);
        Frame();
    }
    void Tap(glm::vec2 p) {
        Press(p);
        Release(p);
    }

    /// A root canvas with a scaler for a reference resolution.
    engine::Canvas* MakeCanvas(glm::vec2 reference = {1080, 1920}, float match = 0.0f) {
        auto* go = engine::GameObject::Create("Canvas");
        auto* scaler = go->AddComponent<engine::CanvasScaler>();
        scaler->SetReferenceResolution(reference);
        scaler->SetMatchWidthOrHeight(match);
        return go->AddComponent<engine::Canvas>();
    }
    /// A UI element under `parent`.
    static engine::RectTransform* MakeRect(engine::Component* parent, const std::string& name, glm::vec2 anchorMin,
                                           glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
        auto* go = engine::GameObject::Create(name, parent ? parent->transform() : nullptr);
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->SetAnchorMin(anchorMin);
        rt->SetAnchorMax(anchorMax);
        rt->SetPivot(pivot);
        rt->SetAnchoredPosition(position);
        rt->SetSizeDelta(size);
        return rt;
    }
    /// A centred solid image of the given size at a position (canvas units from the centre).
    static engine::Image* MakeImage(engine::Component* parent, const std::string& name, glm::vec2 position,
                                    glm::vec2 size) {
        auto* rt = MakeRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
        return rt->gameObject()->AddComponent<engine::Image>();
    }

    haul::test::HeadlessWorld m_world;
    engine::EventSystem m_events;
};

} // namespace ui_test
