// Trigger overlaps read from the narrow phase after a step.
#include <utility>
#include <vector>

#include "engine/physics/BulletTags.h"
#include "engine/physics/BulletWorld.h"

namespace engine::detail {

namespace {

// Contacts deeper than this (negative distance) count as a trigger overlap; touching counts too.
constexpr float TRIGGER_CONTACT_DISTANCE = 0.0f;

} // namespace

void BulletScene::UpdateTriggers() {
    std::vector<std::pair<Collider*, Collider*>>& overlaps = m_overlaps;
    overlaps.clear();
    int n = m_bt->dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = m_bt->dispatcher.getManifoldByIndexInternal(i);
        // Boxes whose bounds overlap without touching: no points to look at, nor their bodies.
        if (m->getNumContacts() == 0) continue;
        // Triggers have no contact response: most manifolds (solid on solid) end here.
        if (m->getBody0()->hasContactResponse() && m->getBody1()->hasContactResponse()) continue;
        const ObjectTag* t0 = TagOf(m->getBody0());
        const ObjectTag* t1 = TagOf(m->getBody1());
        bool trig0 = t0->collider && t0->collider->trigger, trig1 = t1->collider && t1->collider->trigger;
        if (!trig0 && !trig1) continue;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > TRIGGER_CONTACT_DISTANCE) continue;
            ColliderRecord* c0 = Resolve(t0, pt.m_index0);
            ColliderRecord* c1 = Resolve(t1, pt.m_index1);
            if (!c0 || !c1 || m_settings.Ignores(c0->layer, c1->layer)) continue;
            overlaps.emplace_back(c0->collider, c1->collider);
        }
    }
    m_triggers.Update(overlaps);
}

} // namespace engine::detail
