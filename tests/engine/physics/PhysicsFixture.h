/*
 * Gives the physics tests a fresh world each, with helpers to advance it and to make simple boxes.
 * The constructor clears the physics settings and installs the world, and the destructor undoes
 * both, as they are shared by the whole process. Objects are usually made first and then stepped,
 * and a trigger log can be added to one to record what it meets.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/Quat.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "tests/support/HeadlessWorld.h"

namespace haul::test {

/// A headless engine with the physics world installed; one frame is one 0.02 s physics step.
class PhysicsTest : public ::testing::Test {
protected:
    // The headless engine is a member, so it exists before Install runs and outlives the Uninstall
    // in the destructor.
    PhysicsTest() : m_world(0.02f) {
        engine::Physics::ResetSettings();
        engine::Physics::Install();
    }
    ~PhysicsTest() override {
        engine::Physics::Uninstall();
        engine::Physics::ResetSettings();
    }

    void Step(int frames = 1) { m_world.Step(frames); }
    void Simulate(float seconds) { m_world.Simulate(seconds); }
    HeadlessWorld& world() { return m_world; }

    /// A box collider object; with mass > 0 it also gets a dynamic rigid body.
    engine::GameObject* Box(const std::string& name, const glm::vec3& pos, const glm::vec3& size, float mass = 0.0f) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(pos);
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
        // With no mass the box is static. Tests that want a kinematic platform use this and add
        // the body themselves.
        if (mass > 0) go->AddComponent<engine::Rigidbody>()->SetMass(mass);
        return go;
    }
    // The slab is 1 thick, so its centre goes half a unit below the wanted top face.
    engine::GameObject* Ground(float topY = 0.0f) { return Box("ground", {0, topY - 0.5f, 0}, {200, 1, 200}); }

private:
    HeadlessWorld m_world;
};

/// Records the trigger hooks its object receives, as "Enter:<other object>" / "Exit:<other>".
struct TriggerLog : engine::Component {
    // Both lists grow together: entry i of others is the collider behind event i. The names are
    // copied at the time of the event.
    std::vector<std::string> events;
    std::vector<engine::Collider*> others;
    void OnTriggerEnter(engine::Collider* other) override {
        events.push_back("Enter:" + other->gameObject()->name());
        others.push_back(other);
    }
    void OnTriggerExit(engine::Collider* other) override {
        events.push_back("Exit:" + other->gameObject()->name());
        others.push_back(other);
    }
    int Count(const std::string& e) const {
        int n = 0;
        // Counts exact matches, each comparison adding 0 or 1.
        for (auto& x : events) n += x == e;
        return n;
    }
};

} // namespace haul::test
