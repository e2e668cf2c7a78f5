/*
 * Drives the demo in two stages: Start sets off the one-time widgets and registers the resource,
 * then hands over to Tick, a coroutine that feeds the score, experience, resource and ranking on a
 * fixed beat. Widget and player references may be empty, and those are passed over.
 */
#include "game/debug/KitShowcase.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/runtime/Random.h"
#include "kit/gameplay/experience/ExperienceManager.h"
#include "kit/gameplay/ranking/RankedPlayer.h"
#include "kit/gameplay/resources/ResourcesManager.h"
#include "kit/gameplay/score/ScoreManager.h"
#include "kit/gameplay/components/TextWriter.h"
#include "kit/gameplay/components/TimerWidget.h"

void KitShowcase::Reflect(engine::TypeBuilder<KitShowcase>& t) {
    t.Field("m_timer", &KitShowcase::m_timer)
        .Field("m_writer", &KitShowcase::m_writer)
        .Field("m_players", &KitShowcase::m_players)
        .Field("m_message", &KitShowcase::m_message)
        .Field("m_resource", &KitShowcase::m_resource)
        .Field("m_countDown", &KitShowcase::m_countDown)
        .Field("m_interval", &KitShowcase::m_interval)
        .Field("m_xpPerTick", &KitShowcase::m_xpPerTick)
        .Field("m_resourcePerTick", &KitShowcase::m_resourcePerTick);
}

void KitShowcase::Start() {
    if (VTGameplay::TimerWidget* timer = m_timer.Get()) timer->StartCountDown(m_countDown);
    if (VTGameplay::TextWriter* writer = m_writer.Get()) writer->SetText(m_message);
    // Registered before Tick can add to it. An empty name leaves the resource out both here and in
    // the loop.
    if (!m_resource.empty()) VTGameplay::ResourcesManager::Instance()->RegisterResource(m_resource);
    StartCoroutine(Tick());
}

engine::Coroutine KitShowcase::Tick() {
    for (;;) {
        // The wait comes first, so nothing is added until one full interval after Start. The
        // interval is read again on each round.
        co_await engine::WaitForSeconds(m_interval);
        VTGameplay::ScoreManager::Instance()->AddScore(engine::Random::Range(5, 16));
        VTGameplay::ExperienceManager::Instance()->GiveXP(m_xpPerTick);
        if (!m_resource.empty()) VTGameplay::ResourcesManager::Instance()->Add(m_resource, m_resourcePerTick);
        for (const auto& ref : m_players)
            if (VTGameplay::RankedPlayer* player = ref.Get()) player->AddPoints(engine::Random::Range(0, 11));
    }
}
