#include "kit/gameplay/RegisterKitWidgets.h"

#include "engine/assets/TypeRegistry.h"
#include "kit/gameplay/Analytics.h"
#include "kit/gameplay/Chunk.h"
#include "kit/gameplay/ExecuteOnTrigger.h"
#include "kit/gameplay/KillMePlease.h"
#include "kit/gameplay/MatchBoxCollider.h"
#include "kit/gameplay/SimplePaletteManager.h"
#include "kit/gameplay/SimplePaletteScriptable.h"
#include "kit/gameplay/TestContainer.h"
#include "kit/gameplay/TextWriter.h"
#include "kit/gameplay/TimerWidget.h"
#include "kit/gameplay/ExpData.h"
#include "kit/gameplay/Experience.h"
#include "kit/gameplay/ExperienceManager.h"
#include "kit/gameplay/ExperienceWidget.h"
#include "kit/gameplay/RandomAINameManager.h"
#include "kit/gameplay/RankedPlayer.h"
#include "kit/gameplay/Ranking.h"
#include "kit/gameplay/RankingCell.h"
#include "kit/gameplay/RankingWidget.h"
#include "kit/gameplay/RealTimeRankingWidget.h"
#include "kit/gameplay/ResourcesManager.h"
#include "kit/gameplay/ResourcesWidget.h"
#include "kit/gameplay/ScoreManager.h"
#include "kit/gameplay/ScoreWidget.h"

namespace VTGameplay {

void RegisterKitWidgets() {
    using engine::TypeRegistry;
    TypeRegistry::Register<ScoreManager>("ScoreManager");
    TypeRegistry::RegisterEnum<ScoreWidget::TYPE>(
        {{"START", ScoreWidget::START}, {"GAME", ScoreWidget::GAME}, {"GAMEOVER", ScoreWidget::GAMEOVER}},
        "ScoreWidget.TYPE");
    TypeRegistry::Register<ScoreWidget>("ScoreWidget");
    TypeRegistry::RegisterStruct<LevelData>("LevelData");
    TypeRegistry::Register<ExpData>("ExpData");
    TypeRegistry::Register<Experience>("Experience");
    TypeRegistry::Register<ExperienceManager>("ExperienceManager");
    TypeRegistry::Register<ExperienceWidget>("ExperienceWidget");
    TypeRegistry::Register<ResourcesManager>("ResourcesManager");
    TypeRegistry::Register<ResourcesWidget>("ResourcesWidget");
    TypeRegistry::Register<RankedPlayer>("RankedPlayer");
    TypeRegistry::Register<Ranking>("Ranking");
    TypeRegistry::Register<RankingCell>("RankingCell");
    TypeRegistry::Register<RankingWidget>("RankingWidget");
    TypeRegistry::Register<RealTimeRankingWidget>("RealTimeRankingWidget");
    TypeRegistry::Register<RandomAINameManager>("RandomAINameManager");
    TypeRegistry::Register<TextWriter>("TextWriter");
    TypeRegistry::RegisterEnum<TimerWidget::Format>({{"MINUTES_SECONDS", TimerWidget::MINUTES_SECONDS},
                                                     {"SECONDS", TimerWidget::SECONDS},
                                                     {"SECONDS_PLUS_1", TimerWidget::SECONDS_PLUS_1}},
                                                    "TimerWidget.Format");
    TypeRegistry::RegisterStruct<TimerWidget::TimeAction>("TimerWidget.TimeAction");
    TypeRegistry::Register<TimerWidget>("TimerWidget");
    TypeRegistry::Register<Chunk>("Chunk");
    TypeRegistry::Register<KillMePlease>("KillMePlease");
    TypeRegistry::Register<ExecuteOnTrigger>("ExecuteOnTrigger");
    TypeRegistry::Register<MatchBoxCollider>("MatchBoxCollider");
    TypeRegistry::Register<SimplePaletteScriptable>("SimplePaletteScriptable");
    TypeRegistry::Register<SimplePaletteManager>("SimplePaletteManager");
    TypeRegistry::Register<TestContainer>("TestContainer");
    TypeRegistry::Register<Analytics>("Analytics");
}

} // namespace VTGameplay
