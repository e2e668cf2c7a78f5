/*
 * Gives the train tests direct reads and writes of a train's speed, fuel, friction, state and
 * tutorial fields. It holds no state of its own: a change goes to the Train passed in, either to
 * one of its own fields or through its m_drive, and brings no other step with it.
 */
#pragma once
#include "game/train/Train.h"

/// Reaches into a train's run state, for tests that start it in a given situation.
struct TrainTestAccess {
    static void SetSpeed(Train& t, float speed) { t.m_drive.SetSpeed(speed); }
    static void SetFuel(Train& t, float fuel) { t.m_drive.SetFuel(fuel); }
    static void SetState(Train& t, Train::TrainState s) { t.m_state = s; }
    static void SetTouching(Train& t, bool held) { t.m_touchingScreen = held; }
    static void SetCentripetal(Train& t, float a) { t.m_centripetalAcceleration = a; }
    // Writes both friction values of the drive together, so a test replaces the pair in one call.
    static void SetFriction(Train& t, float perSpeed, float min) {
        t.m_drive.m_friction = perSpeed;
        t.m_drive.m_minFriction = min;
    }
    static void SetDebugObject(Train& t, engine::GameObject* go) { t.m_debugObj = go; }
    static bool FailedScreenShown(const Train& t) { return t.m_levelFailedScreenShown; }
    static bool FailSequenceStarted(const Train& t) { return t.m_levelFailSequenceHasStarted; }
    static bool CompleteScreenShown(const Train& t) { return t.m_levelCompleteScreenShown; }
    static float EndOfRaceDeceleration(const Train& t) { return t.m_endOfRaceDeceleration; }
    static float TouchWarnTime(const Train& t) { return t.m_touchWarnTime; }
    static float EndOfArea1(const Train& t) { return t.m_endOfTutorialArea1; }
    static float StartOfArea2(const Train& t) { return t.m_startOfTutorialArea2; }
    static float EndOfArea2(const Train& t) { return t.m_endOfTutorialArea2; }
    // Keeps the started coroutine in m_tutorial.
    static void StartTutorial(Train& t) { t.m_tutorial = t.StartCoroutine(t.TutorialSequence()); }
};
