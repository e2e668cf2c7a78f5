/*
 * Keeps the layer collision matrix and turns a project settings document into a checked
 * PhysicsSettings. FromJson starts from default settings and the current layer names, then reads
 * "layers" before "ignoreCollisions", because pairs may use names that the same document defines.
 * Number, Integer and LayerOf each check and convert one value, and Fail throws ContentError with
 * the file and JSON path. Neither the stored project settings nor Layers is changed here; the
 * caller applies the result.
 */
#include "engine/physics/PhysicsSettings.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/assets/ContentError.h"
#include "engine/scene/Layers.h"

namespace engine {

bool PhysicsSettings::Ignores(int a, int b) const {
    // The range check also keeps the shift below 32, the width of a row. With only layers 8 and 10
    // ignoring each other, ignore[8] is 0x400, and 0x400 >> 10 gives 1.
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (ignore[static_cast<size_t>(a)] >> b) & 1u;
}

void PhysicsSettings::SetIgnore(int a, int b, bool ig) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    // A pair is written to both rows, so Ignores(a, b) and Ignores(b, a) agree. When a equals b,
    // both references name the same row and the second write changes nothing more.
    auto& ra = ignore[static_cast<size_t>(a)];
    auto& rb = ignore[static_cast<size_t>(b)];
    if (ig) {
        ra |= 1u << b;
        rb |= 1u << a;
    } else {
        ra &= ~(1u << b);
        rb &= ~(1u << a);
    }
}

uint32_t PhysicsSettings::CollisionMask(int a) const {
    if (a < 0 || a >= 32) return 0;
    // Rows hold the ignored layers, so the complement is the mask of colliding ones: 0x400 gives
    // 0xFFFFFBFF, and an empty row gives all 32 bits.
    return ~ignore[static_cast<size_t>(a)];
}

namespace {

[[noreturn]] void Fail(const std::string& file, const std::string& path, const std::string& msg) {
    throw ContentError(file, path, msg);
}

float Number(const nlohmann::json& j, const std::string& file, const std::string& path) {
    if (!j.is_number()) Fail(file, path, "expected a number");
    double d = j.get<double>();
    if (!std::isfinite(d)) Fail(file, path, "expected a finite number");
    return static_cast<float>(d);
}

int Integer(const nlohmann::json& j, int lo, int hi, const std::string& file, const std::string& path) {
    if (!j.is_number_integer()) Fail(file, path, "expected an integer");
    // Read as 64 bits so that a value too big for int, such as 5000000000, meets the range check
    // before it is narrowed.
    auto v = j.get<int64_t>();
    if (v < lo || v > hi)
        Fail(file, path, "expected an integer from " + std::to_string(lo) + " to " + std::to_string(hi));
    return static_cast<int>(v);
}

int LayerOf(const nlohmann::json& j, const std::array<std::string, 32>& names, const std::string& file,
            const std::string& path) {
    if (j.is_number_integer()) return Integer(j, 0, 31, file, path);
    if (!j.is_string()) Fail(file, path, "expected a layer name or number");
    const auto& n = j.get_ref<const std::string&>();
    // Unnamed layers hold empty strings, so an empty name must match nothing instead of the first
    // of them.
    for (int i = 0; i < 32; ++i)
        if (!n.empty() && names[static_cast<size_t>(i)] == n) return i;
    Fail(file, path, "no layer is named '" + n + "'");
}

} // namespace

// Throws at the first bad value. By then names may be partly filled, so a caller should pass a
// scratch array and use it only on success. Top-level keys other than the four looked up below are
// ignored.
PhysicsSettings PhysicsSettings::FromJson(const nlohmann::json& doc, const std::string& file,
                                          std::array<std::string, 32>& names) {
    if (!doc.is_object()) Fail(file, "", "expected an object of project settings");
    PhysicsSettings s;
    for (int i = 0; i < 32; ++i) names[static_cast<size_t>(i)] = Layers::LayerToName(i);

    if (auto it = doc.find("layers"); it != doc.end()) {
        // {"8": "Cargo", ...}: the engine's own layers keep their names.
        if (!it->is_object()) Fail(file, "/layers", "expected an object of layer number -> name");
        // Copied before any entry is applied, so the check below compares with the names held
        // before this document, not with ones it has just set.
        std::array<std::string, 32> builtIn = names;
        for (auto& [key, value] : it->items()) {
            std::string p = "/layers/" + key;
            int layer = -1;
            // At most two digits reach stoi, so it cannot throw: "-1" and "100" leave layer at -1,
            // "40" becomes 40, and the range check refuses all three.
            if (!key.empty() && key.size() <= 2 &&
                std::all_of(key.begin(), key.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
                layer = std::stoi(key);
            if (layer < 0 || layer >= 32) Fail(file, p, "layer numbers are 0..31");
            if (!value.is_string() || value.get<std::string>().empty())
                Fail(file, p, "expected a layer name (a non-empty string)");
            const std::string name = value.get<std::string>();
            const std::string& engineName = builtIn[static_cast<size_t>(layer)];
            if (!engineName.empty() && engineName != name)
                Fail(file, p, "layer " + key + " is the engine's \"" + engineName + "\"");
            names[static_cast<size_t>(layer)] = name;
        }
        // Runs once all entries are in, so a new name is also compared with names the document
        // left alone. Unnamed layers are skipped, since several may be empty.
        for (size_t i = 0; i < 32; ++i)
            for (size_t k = 0; k < i; ++k)
                if (!names[i].empty() && names[i] == names[k])
                    Fail(file, "/layers", "layer name \"" + names[i] + "\" is used twice");
    }

    if (auto it = doc.find("ignoreCollisions"); it != doc.end()) {
        if (!it->is_array()) Fail(file, "/ignoreCollisions", "expected an array of [layer, layer] pairs");
        for (size_t i = 0; i < it->size(); ++i) {
            std::string p = "/ignoreCollisions/" + std::to_string(i);
            const auto& pair = (*it)[i];
            if (!pair.is_array() || pair.size() != 2) Fail(file, p, "expected a pair [layer, layer]");
            s.SetIgnore(LayerOf(pair[0], names, file, p + "/0"), LayerOf(pair[1], names, file, p + "/1"), true);
        }
    }

    if (auto it = doc.find("gravity"); it != doc.end()) {
        if (!it->is_array() || it->size() != 3) Fail(file, "/gravity", "expected [x, y, z]");
        for (size_t i = 0; i < 3; ++i)
            s.gravity[static_cast<int>(i)] = Number((*it)[i], file, "/gravity/" + std::to_string(i));
    }

    if (auto it = doc.find("physics"); it != doc.end()) {
        if (!it->is_object()) Fail(file, "/physics", "expected an object");
        for (auto& [key, value] : it->items()) {
            std::string p = "/physics/" + key;
            if (key.rfind("//", 0) == 0) continue; // a comment, as in all content
            if (key == "solverIterations") {
                s.solverIterations = Integer(value, 1, 1000, file, p);
            } else if (key == "substeps") {
                s.substeps = Integer(value, 1, 64, file, p);
            } else if (key == "substepAcceleration") {
                s.substepAcceleration = Number(value, file, p);
                if (s.substepAcceleration < 0) Fail(file, p, "must not be negative");
            } else if (key == "queriesHitTriggers") {
                if (!value.is_boolean()) Fail(file, p, "expected true or false");
                s.queriesHitTriggers = value.get<bool>();
            } else if (key == "defaultFriction") {
                s.defaultFriction = Number(value, file, p);
                if (s.defaultFriction < 0) Fail(file, p, "must not be negative");
            } else if (key == "defaultBounciness") {
                s.defaultBounciness = Number(value, file, p);
                if (s.defaultBounciness < 0 || s.defaultBounciness > 1) Fail(file, p, "expected a value from 0 to 1");
            } else if (key == "sleepVelocity") {
                s.sleepVelocity = Number(value, file, p);
                if (s.sleepVelocity < 0) Fail(file, p, "must not be negative");
            } else {
                // Unknown keys are errors, so a misspelled setting cannot go unnoticed and leave
                // its default in force.
                Fail(file, p, "unknown physics setting");
            }
        }
    }
    return s;
}

} // namespace engine
