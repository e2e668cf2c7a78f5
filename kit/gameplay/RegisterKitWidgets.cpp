/*
 * Enters the kit's widgets, managers and data types into the type registry, each under a fixed
 * string name. Three calls are used: RegisterEnum for name and value tables, RegisterStruct for
 * two value types, and Register for the remaining types. Enums and structs are placed ahead of the
 * type they are grouped with, such as the format enum and TimeAction before TimerWidget. A type
 * added to this group needs its header included above and a line here, since nothing in this
 * function discovers types by itself.
 */
#include "kit/gameplay/RegisterKitWidgets.h"

#include "engine/assets/TypeRegistry.h"
#include "kit/gameplay/analytics/Analytics.h"
#include "kit/gameplay/components/Chunk.h"
#include "kit/gameplay/components/ExecuteOnTrigger.h"
#include "kit/gameplay/components/KillMePlease.h"
#include "kit/gameplay/components/MatchBoxCollider.h"
#include "kit/gameplay/components/SimplePaletteManager.h"
#include "kit/gameplay/components/SimplePaletteScriptable.h"
#include "kit/gameplay/components/TestContainer.h"
#include "kit/gameplay/components/TextWriter.h"
#include "kit/gameplay/components/TimerWidget.h"
#include "kit/gameplay/experience/ExpData.h"
#include "kit/gameplay/experience/Experience.h"
#include "kit/gameplay/experience/ExperienceManager.h"
#include "kit/gameplay/experience/ExperienceWidget.h"
#include "kit/gameplay/ranking/RandomAINameManager.h"
#include "kit/gameplay/ranking/RankedPlayer.h"
#include "kit/gameplay/ranking/Ranking.h"
#include "kit/gameplay/ranking/RankingCell.h"
#include "kit/gameplay/ranking/RankingWidget.h"
#include "kit/gameplay/ranking/RealTimeRankingWidget.h"
#include "kit/gameplay/resources/ResourcesManager.h"
#include "kit/gameplay/resources/ResourcesWidget.h"
#include "kit/gameplay/score/ScoreManager.h"
#include "kit/gameplay/score/ScoreWidget.h"

namespace VTGameplay {

void RegisterKitWidgets() {
    using engine::TypeRegistry;
    TypeRegistry::Register<ScoreManager>("ScoreManager");
    // The names are listed by hand beside their enumerators, so reordering the C++ enum does not
    // disturb the pairing, but a new enumerator has no registered name until it gets a row.
    TypeRegistry::RegisterEnum<ScoreWidget::TYPE>({{"START", ScoreWidget::START},
                                                   {"GAME", ScoreWidget::GAME},
                                                   {"GAMEOVER", ScoreWidget::GAMEOVER}},
                                                  "ScoreWidget.TYPE");
    TypeRegistry::Register<ScoreWidget>("ScoreWidget");
    // LevelData goes in through RegisterStruct instead of Register, as does TimerWidget.TimeAction
    // below; keep that distinction when adding a plain value type.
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
    // Format and TimeAction are nested in TimerWidget, and their registered names carry that
    // prefix, which keeps such general names from colliding with those of other types.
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
