/*
 * Walks the spline at a fixed step, takes a flat heading from the tangent at each stop and
 * instantiates the prefab on the chosen sides. Start makes one pass through Lay, which keeps no
 * record of its copies beyond the returned count, so a further call adds another set.
 */
#include "game/scenery/TrackScenery.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/Instantiate.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/scenery/TrackGround.h"
#include "engine/spline/SplineContainer.h"

void TrackScenery::Reflect(engine::TypeBuilder<TrackScenery>& t) {
    t.Field("m_spline", &TrackScenery::m_spline)
        .Field("m_prefab", &TrackScenery::m_prefab)
        .Field("m_spacing", &TrackScenery::m_spacing)
        .Field("m_startDistance", &TrackScenery::m_startDistance)
        .Field("m_endMargin", &TrackScenery::m_endMargin)
        .Field("m_lateralOffset", &TrackScenery::m_lateralOffset)
        .Field("m_left", &TrackScenery::m_left)
        .Field("m_right", &TrackScenery::m_right)
        .Field("m_yawOffset", &TrackScenery::m_yawOffset)
        .Field("m_snapToGround", &TrackScenery::m_snapToGround)
        .Field("m_groundLayers", &TrackScenery::m_groundLayers);
}

void TrackScenery::Start() { Lay(); }

int TrackScenery::Lay() {
    engine::SplineContainer* spline = m_spline.Get();
    // The lower bound on the spacing also keeps the loop below finite, as a step of zero would
    // never reach the end.
    if (!spline || !m_prefab || m_spacing <= 0.1f) return 0;
    const float end = spline->Length() - m_endMargin;
    constexpr float PROBE = 200.0f;
    TrackGround* land = m_snapToGround ? TrackGround::InScene(gameObject()->scene()) : nullptr;
    int made = 0;
    // The end itself counts: from 0 to 30 with a spacing of 12, the stops are 0, 12 and 24.
    for (float d = m_startDistance; d <= end; d += m_spacing) {
        glm::vec3 p = spline->ToWorldPoint(spline->PositionAtDistance(d));
        glm::vec3 t = spline->ToWorldDirection(spline->TangentAtDistance(d));
        glm::vec2 fh(t.x, t.z);
        // A vertical tangent has no heading to normalize, so this stop is left out and the next
        // one follows.
        if (glm::length(fh) < 1e-5f) continue;
        fh = glm::normalize(fh);
        const glm::vec3 right(fh.y, 0.0f, -fh.x);
        const float heading = glm::degrees(std::atan2(fh.x, fh.y));
        for (int side : {-1, 1}) {
            if ((side < 0 && !m_left) || (side > 0 && !m_right)) continue;
            glm::vec3 at = p + right * (m_lateralOffset * static_cast<float>(side));
            if (land) {
                at.y = land->HeightAt(at.x, at.z);
            } else if (m_snapToGround) {
                // The ray starts 200 above the point and reaches 200 below it; on a miss the copy
                // keeps the spline's height.
                engine::RaycastHit hit;
                if (engine::Physics::Raycast(at + glm::vec3(0.0f, PROBE, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), hit,
                                             PROBE * 2.0f, m_groundLayers, engine::QueryTriggerInteraction::Ignore))
                    at.y = hit.point.y;
            }
            float yaw = heading + (side < 0 ? -m_yawOffset : m_yawOffset);
            glm::quat rotation = glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f));
            if (engine::Instantiate(m_prefab, at, rotation, transform())) ++made;
        }
    }
    return made;
}
