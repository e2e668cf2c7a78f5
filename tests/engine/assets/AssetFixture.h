/*
 * Sets up the asset tests: component and data types with reflected fields, and a fixture that
 * registers them and owns a temporary content folder. A test writes JSON files with Write, loads
 * them through the engine and looks at the resulting fields. Reflect ties a name in the JSON to a
 * member, and the names given to TypeRegistry in SetUp are the ones content uses for types. The
 * registry and the runtime are global, so SetUp empties both before registering.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/ContentRoot.h"

namespace assets_test {

// Content names these values by the strings in SetUp's RegisterEnum table, so a new value needs an
// entry there.
enum class Mode { WAITING_AT_START, DRIVING, FINISHED };

struct Tuning {
    float m_gain = 1.0f;
    std::vector<int> m_steps;
    engine::Ref<engine::GameObject> m_focus;
    static void Reflect(engine::TypeBuilder<Tuning>& b) {
        // Range applies to the field named just before it, so m_gain is limited to 0 to 10 and the
        // other two fields are free.
        b.Field("m_gain", &Tuning::m_gain)
            .Range(0.0, 10.0)
            .Field("m_steps", &Tuning::m_steps)
            .Field("m_focus", &Tuning::m_focus);
    }
};

class UpgradeData : public engine::ScriptableObject {
public:
    int m_price = 0;
    std::vector<float> m_levels;
    UpgradeData* m_next = nullptr;
    engine::Ref<engine::GameObject> m_model; // a template root; scene objects are out of reach
    static void Reflect(engine::TypeBuilder<UpgradeData>& b) {
        b.Field("m_price", &UpgradeData::m_price)
            .Field("m_levels", &UpgradeData::m_levels)
            .Field("m_next", &UpgradeData::m_next)
            .Field("m_model", &UpgradeData::m_model);
    }
};

class ProbeBase : public engine::Component {
public:
    // Reflected on the base, so Probe gets it through its Base call and does not list it again.
    float m_speed = 0.0f;
    static void Reflect(engine::TypeBuilder<ProbeBase>& b) { b.Field("m_speed", &ProbeBase::m_speed); }
};

/// A component with one field of every kind; Awake records what it saw.
class Probe : public ProbeBase {
public:
    int m_power = 0;
    std::string m_label;
    bool m_flag = false;
    Mode m_mode = Mode::WAITING_AT_START;
    glm::vec3 m_offset{0.0f};
    // glm takes w first, so this is the identity, no rotation.
    glm::quat m_turn{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Color m_color;
    engine::LayerMaskValue m_mask;
    engine::AnimationCurve m_curve;
    engine::Ref<engine::GameObject> m_target;
    engine::Ref<Probe> m_peer;
    engine::Transform* m_anchor = nullptr;
    std::vector<engine::Ref<Probe>> m_list;
    UpgradeData* m_data = nullptr;
    engine::Prefab m_spawn;
    Tuning m_tuning;

    // Seen in Awake.
    bool m_awoke = false;
    // Shows whether references were already filled in when Awake ran.
    bool m_peerSetInAwake = false;
    // -1 is not the default of m_power, so it means Awake has not run.
    int m_powerInAwake = -1;

    void Awake() override {
        m_awoke = true;
        m_peerSetInAwake = static_cast<bool>(m_peer);
        m_powerInAwake = m_power;
    }

    static void Reflect(engine::TypeBuilder<Probe>& b) {
        b.Base<ProbeBase>()
            .Field("m_power", &Probe::m_power)
            .Field("m_label", &Probe::m_label)
            .Field("m_flag", &Probe::m_flag)
            .Field("m_mode", &Probe::m_mode)
            .Field("m_offset", &Probe::m_offset)
            .Field("m_turn", &Probe::m_turn)
            .Field("m_color", &Probe::m_color)
            .Field("m_mask", &Probe::m_mask)
            .Field("m_curve", &Probe::m_curve)
            .Field("m_target", &Probe::m_target)
            .Field("m_peer", &Probe::m_peer)
            .Field("m_anchor", &Probe::m_anchor)
            .Field("m_list", &Probe::m_list)
            .Field("m_data", &Probe::m_data)
            .Field("m_spawn", &Probe::m_spawn)
            .Field("m_tuning", &Probe::m_tuning);
    }
};

/// Counts per-frame calls, to see that copies are scheduled.
class Ticker : public engine::Component {
public:
    int m_updates = 0;
    int m_every = 1;
    void Update() override { ++m_updates; }
    static void Reflect(engine::TypeBuilder<Ticker>& b) {
        // Looks at the whole component and reports against a field: m_every of 0 or -1 fails, 1
        // passes.
        b.Field("m_every", &Ticker::m_every).Check([](const Ticker& t, const engine::FieldFail& fail) {
            if (t.m_every <= 0) fail("m_every", "must be at least 1");
        });
    }
};

/// Cannot work without its target; the template is optional.
class Tethered : public engine::Component {
public:
    engine::Ref<engine::GameObject> m_target;
    engine::Prefab m_spare;
    static void Reflect(engine::TypeBuilder<Tethered>& b) {
        // Required belongs to m_target; m_spare has no such call and may stay empty.
        b.Field("m_target", &Tethered::m_target).Required("it follows its target").Field("m_spare", &Tethered::m_spare);
    }
};

/// Temporary asset root with the test types registered; every test starts from an empty runtime.
class AssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Get().Clear();
        // Types registered by an earlier test would otherwise remain. Tuning and ProbeBase need no
        // entry, as they are reached as a field and as the base of Probe.
        engine::TypeRegistry::Reset();
        engine::TypeRegistry::Register<Probe>("Probe");
        engine::TypeRegistry::Register<Ticker>("Ticker");
        engine::TypeRegistry::Register<Tethered>("Tethered");
        engine::TypeRegistry::Register<UpgradeData>("UpgradeData");
        engine::TypeRegistry::RegisterEnum<Mode>(
            {{"WAITING_AT_START", Mode::WAITING_AT_START}, {"DRIVING", Mode::DRIVING}, {"FINISHED", Mode::FINISHED}});
    }
    void TearDown() override { engine::Runtime::Get().Clear(); }

    /// Writes <root>/<relPath> (folders made as needed).
    void Write(const std::string& relPath, const std::string& text) { m_content.Write(relPath, text); }

    haul::test::ContentRoot m_content;
    // Bound to m_content, which therefore has to be declared first: members are initialised in the
    // order they are declared.
    const std::filesystem::path& m_root = m_content.path();
};

} // namespace assets_test
