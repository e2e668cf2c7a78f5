/*
 * Sets an object's world height from its scene's land or, failing that, from a ray cast.
 */
#include "game/scenery/GroundSnap.h"

#include "engine/assets/FieldCodec.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/scenery/TrackGround.h"

void GroundSnap::Reflect(engine::TypeBuilder<GroundSnap>& t) {
    t.Field("m_groundLayers", &GroundSnap::m_groundLayers)
        .Field("m_probeHeight", &GroundSnap::m_probeHeight)
        .Field("m_offset", &GroundSnap::m_offset);
}

void GroundSnap::Start() { Snap(); }

bool GroundSnap::Snap() {
    glm::vec3 p = transform()->position();
    // HeightAt needs only x and z, so with land the object's present height plays no part and the
    // snap always succeeds.
    if (TrackGround* land = TrackGround::InScene(gameObject()->scene())) {
        transform()->SetPosition({p.x, land->HeightAt(p.x, p.z) + m_offset, p.z});
        return true;
    }
    engine::RaycastHit hit;
    // The ray covers m_probeHeight above and below the object: from y = 10 with 200, it runs from
    // 210 to -190.
    if (!engine::Physics::Raycast(p + glm::vec3(0.0f, m_probeHeight, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), hit,
                                  m_probeHeight * 2.0f, m_groundLayers, engine::QueryTriggerInteraction::Ignore))
        return false;
    transform()->SetPosition({p.x, hit.point.y + m_offset, p.z});
    return true;
}
