/*
 * Ties a list of firework objects to the global fireworks event for the component's lifetime.
 */
#include "game/flow/Fireworks.h"

#include "engine/assets/FieldCodec.h"
#include "game/flow/GameplayEvents.h"

void Fireworks::Reflect(engine::TypeBuilder<Fireworks>& t) { t.Field("m_fireworks", &Fireworks::m_fireworks); }

void Fireworks::Awake() { GameplayEvents::FireworksEvent.Subscribe({this, &Fireworks::OnFireworks}); }

// Must name the same object and method as Awake, or the event keeps calling a destroyed component.
void Fireworks::OnDestroy() { GameplayEvents::FireworksEvent.Unsubscribe({this, &Fireworks::OnFireworks}); }

void Fireworks::OnFireworks() {
    for (auto& ref : m_fireworks)
        if (engine::GameObject* go = ref.Get()) go->SetActive(true);
}
