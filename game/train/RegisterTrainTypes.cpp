/*
 * Ties string names to the train's component classes, the tutorial component and two enumerations,
 * so that the engine's type registry knows them by those names.
 */
#include "game/train/RegisterTrainTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/train/CoalVolume.h"
#include "game/train/Train.h"
#include "game/train/TrainCar.h"
#include "game/train/TrainLevel.h"
#include "game/train/TrainSounds.h"
#include "game/ui/Tutorial.h"

void RegisterTrainTypes() {
    using engine::TypeRegistry;
    using State = Train::TrainState;
    // Each enumerator is paired by hand with its string, so one added to the enum in the header
    // has no registered name until its pair is added here as well.
    TypeRegistry::RegisterEnum<State>({{"WAITING_AT_START", State::WAITING_AT_START},
                                       {"DRIVING", State::DRIVING},
                                       {"FALLEN_OFF", State::FALLEN_OFF},
                                       {"END_OF_RACE", State::END_OF_RACE}},
                                      "Train.TrainState");
    using Side = TrainCar::Side;
    TypeRegistry::RegisterEnum<Side>({{"LEFT", Side::LEFT}, {"RIGHT", Side::RIGHT}, {"BOTH", Side::BOTH}},
                                     "TrainCar.Side");
    TypeRegistry::Register<Train>("Train");
    TypeRegistry::Register<TrainCar>("TrainCar");
    TypeRegistry::Register<CoalVolume>("CoalVolume");
    TypeRegistry::Register<TrainLevel>("TrainLevel");
    TypeRegistry::Register<Tutorial>("Tutorial");
    TypeRegistry::Register<TrainSounds>("TrainSounds");
}
