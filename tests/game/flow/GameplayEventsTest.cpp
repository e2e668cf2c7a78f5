/*
 * Pins down the rules of the gameplay events: the order of delivery, which handlers count as
 * equal, changes made during a send, handlers that fail, and the delay of sends made in a fixed
 * step. The listeners write to one shared log, so a single comparison shows who ran, how often and
 * in what order. The events are static and outlast a test, which is why the fixture resets them
 * before and after each one. Two tests go further: one sends from a component in a headless world,
 * the other declares an event of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "game/flow/GameplayEvents.h"
#include "tests/support/HeadlessWorld.h"

namespace {

/// A listener that records which of its handlers ran, into a log shared by all listeners.
struct Listener {
    std::string name;
    std::vector<std::string>* log;
    // The fixture fills only the name and the log by position, so the switches must stay behind
    // those two and keep their defaults.
    bool unsubscribeSelf = false;
    bool throwOnCall = false;
    // Must be set whenever unsubscribeSelf is, as the handler uses it without a check.
    GameplayEvents::BasicEvent* event = nullptr;

    void OnBasic() {
        // Logged first, so the run is on record even when the handler then removes itself or
        // throws.
        log->push_back(name);
        if (unsubscribeSelf) event->Unsubscribe({this, &Listener::OnBasic});
        if (throwOnCall) throw std::runtime_error("handler failed");
    }
    void OnOther() { log->push_back(name + ".other"); }
    void OnUpgrade(UpgradeType type, int level) {
        log->push_back(name + ":" + UpgradeTypeName(type) + ":" + std::to_string(level));
    }
};

class GameplayEventsTest : public ::testing::Test {
protected:
    void SetUp() override { GameplayEvents::ResetForTests(); }
    void TearDown() override { GameplayEvents::ResetForTests(); }
    std::vector<std::string> log;
    Listener a{"a", &log};
    Listener b{"b", &log};
};

TEST_F(GameplayEventsTest, SendWithoutSubscribersDoesNothing) {
    GameplayEvents::SendRestartGameEvent();
    EXPECT_TRUE(GameplayEvents::RestartedGame.Empty());
    EXPECT_TRUE(log.empty());
}

TEST_F(GameplayEventsTest, HandlersRunInSubscriptionOrder) {
    // b goes first, so the expected order cannot come from sorting by name or from the order in
    // which the listeners were made.
    GameplayEvents::RestartedGame.Subscribe({&b, &Listener::OnBasic});
    GameplayEvents::RestartedGame.Subscribe({&a, &Listener::OnBasic});
    GameplayEvents::SendRestartGameEvent();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
}

TEST_F(GameplayEventsTest, SameHandlerTwiceRunsTwiceAndOneUnsubscribeLeavesOne) {
    GameplayEvents::GameStarted.Subscribe({&a, &Listener::OnBasic});
    // Equal entries are not merged: two subscriptions mean two calls, and each needs its own
    // unsubscribe.
    GameplayEvents::GameStarted.Subscribe({&a, &Listener::OnBasic});
    GameplayEvents::SendGameStartedEvent();
    EXPECT_EQ(log.size(), 2u);
    GameplayEvents::GameStarted.Unsubscribe({&a, &Listener::OnBasic});
    log.clear();
    GameplayEvents::SendGameStartedEvent();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(GameplayEventsTest, UnsubscribeRemovesTheLastEqualEntry) {
    // a, b, a: removing a must take the later a, leaving the order a, b.
    GameplayEvents::LevelComplete.Subscribe({&a, &Listener::OnBasic});
    GameplayEvents::LevelComplete.Subscribe({&b, &Listener::OnBasic});
    GameplayEvents::LevelComplete.Subscribe({&a, &Listener::OnBasic});
    // Taking the first a instead would leave b, a, so the order in the log tells which entry went.
    GameplayEvents::LevelComplete.Unsubscribe({&a, &Listener::OnBasic});
    GameplayEvents::SendLevelCompleteEvent();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST_F(GameplayEventsTest, EqualityNeedsSameObjectAndSameMethod) {
    GameplayEvents::FireworksEvent.Subscribe({&a, &Listener::OnBasic});
    GameplayEvents::FireworksEvent.Subscribe({&a, &Listener::OnOther});
    // Neither another object with the same method nor the same object's other method matches.
    GameplayEvents::FireworksEvent.Unsubscribe({&b, &Listener::OnBasic});
    // Still 2, because an entry matches only when the object and the method are both the same.
    EXPECT_EQ(GameplayEvents::FireworksEvent.Count(), 2u);
    GameplayEvents::FireworksEvent.Unsubscribe({&a, &Listener::OnOther});
    GameplayEvents::SendFireworksEvent();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(GameplayEventsTest, UnsubscribingOneThatWasNeverSubscribedChangesNothing) {
    // Tried on an empty list here, and below on a list that holds only another listener's entry.
    GameplayEvents::ContainerIsEmpty.Unsubscribe({&a, &Listener::OnBasic});
    EXPECT_TRUE(GameplayEvents::ContainerIsEmpty.Empty());
    GameplayEvents::ContainerIsEmpty.Subscribe({&b, &Listener::OnBasic});
    GameplayEvents::ContainerIsEmpty.Unsubscribe({&a, &Listener::OnBasic});
    GameplayEvents::SendContainerIsEmptyEvent();
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

TEST_F(GameplayEventsTest, HandlerThatUnsubscribesItselfRunsOnceThenNoMore) {
    a.unsubscribeSelf = true;
    a.event = &GameplayEvents::RestartedGame;
    GameplayEvents::RestartedGame.Subscribe({&a, &Listener::OnBasic});
    GameplayEvents::RestartedGame.Subscribe({&b, &Listener::OnBasic});
    // a leaves the list while it is being walked. b, next in line, must be neither skipped nor
    // called twice.
    GameplayEvents::SendRestartGameEvent();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    log.clear();
    GameplayEvents::SendRestartGameEvent();
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

TEST_F(GameplayEventsTest, SubscribingDuringASendTakesEffectFromTheNextSend) {
    // Adds b on each send. The second send calls the b added by the first, and adds another that
    // it does not call, so the log holds one b and not two.
    struct Adder {
        Listener* late;
        void OnBasic() { GameplayEvents::GameStarted.Subscribe({late, &Listener::OnBasic}); }
    } adder{&b};
    GameplayEvents::GameStarted.Subscribe({&adder, &Adder::OnBasic});
    GameplayEvents::SendGameStartedEvent();
    EXPECT_TRUE(log.empty());
    GameplayEvents::SendGameStartedEvent();
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

TEST_F(GameplayEventsTest, FailingHandlerReachesTheSenderAndStopsTheRest) {
    a.throwOnCall = true;
    GameplayEvents::CrossedFinishLine.Subscribe({&a, &Listener::OnBasic});
    GameplayEvents::CrossedFinishLine.Subscribe({&b, &Listener::OnBasic});
    // The exception passes through the send to its caller. b was subscribed after a, so it is
    // never reached.
    EXPECT_THROW(GameplayEvents::SendCrossedFinishLineEvent(), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(GameplayEventsTest, UpgradePurchasedDeliversTypeAndLevelUnchanged) {
    GameplayEvents::UpgradePurchased.Subscribe({&a, &Listener::OnUpgrade});
    // Two different types and levels, so a fixed or swapped value would show.
    GameplayEvents::SendUpgraded(UpgradeType::POWER, 7);
    GameplayEvents::SendUpgraded(UpgradeType::OFFLINE_EARNINGS, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:POWER:7", "a:OFFLINE_EARNINGS:2"}));
}

TEST_F(GameplayEventsTest, TraceHookSeesEverySendWithItsArguments) {
    std::vector<std::string> trace;
    GameplayEvents::SetTraceHook(
        [&](const char* name, const nlohmann::json& args) { trace.push_back(std::string(name) + " " + args.dump()); });
    // The trace uses the name the event was declared with, which here differs from the name of the
    // send function. An event without arguments is traced with an empty object.
    GameplayEvents::SendTutorialShowTouchToGoEvent();
    GameplayEvents::SendPausedEvent(true);
    GameplayEvents::SendUpgraded(UpgradeType::FUEL, 3);
    // The JSON keys come out in alphabetical order, so level stands before upgradeType whatever
    // order the event declares them in.
    EXPECT_EQ(trace, (std::vector<std::string>{"TutorialShowTouchToTurn {}", "Paused {\"paused\":true}",
                                               "UpgradePurchased {\"level\":3,\"upgradeType\":\"FUEL\"}"}));
}

// Sends from its FixedUpdate and its Update, noting what its listeners had heard by then.
struct StepSender : engine::Component {
    // Null until the test sets it after AddComponent, which must happen before the first world
    // step because FixedUpdate uses it unchecked.
    std::vector<std::string>* log = nullptr;
    bool sendInUpdate = false;
    void FixedUpdate() override {
        GameplayEvents::SendLevelCompleteEvent();
        GameplayEvents::SendCrossedFinishLineEvent();
        // The size is read before this line is added, so "heard 0" proves that neither of the two
        // sends had reached a listener by then.
        log->push_back("step sent, heard " + std::to_string(log->size()));
    }
    void Update() override {
        if (!sendInUpdate) return;
        GameplayEvents::SendPausedEvent(true);
        log->push_back("update sent");
    }
};

// Writes down the moment of hearing, in the same log where StepSender notes the moment of sending,
// so their lines interleave in true order.
struct StepListener {
    std::vector<std::string>* log;
    void OnLevelComplete() {
        log->push_back("LevelComplete");
        // Sent at the delivery point: heard at once, before what the step sent after it.
        GameplayEvents::SendRestartGameEvent();
    }
    void OnCrossed() { log->push_back("CrossedFinishLine"); }
    void OnRestarted() { log->push_back("RestartedGame"); }
    void OnPaused(bool paused) { log->push_back(paused ? "Paused" : "Resumed"); }
};

TEST_F(GameplayEventsTest, SendsInAFixedStepAreHeardAtItsEndInTheOrderSentAndOthersAtOnce) {
    // The frame length equals the fixed step, so each world.Step runs FixedUpdate once and the log
    // holds one round.
    haul::test::HeadlessWorld world{0.02f}; // one step per frame
    StepListener listener{&log};
    GameplayEvents::LevelComplete.Subscribe({&listener, &StepListener::OnLevelComplete});
    GameplayEvents::CrossedFinishLine.Subscribe({&listener, &StepListener::OnCrossed});
    GameplayEvents::RestartedGame.Subscribe({&listener, &StepListener::OnRestarted});
    GameplayEvents::Paused.Subscribe({&listener, &StepListener::OnPaused});
    std::vector<std::string> trace;
    GameplayEvents::SetTraceHook([&](const char* name, const nlohmann::json&) { trace.emplace_back(name); });
    auto* sender = engine::GameObject::Create("sender")->AddComponent<StepSender>();
    sender->log = &log;
    world.Step();
    // Both sends wait until the step is over. LevelComplete is then delivered, and the restart
    // sent by its handler is heard before CrossedFinishLine, although that one was already
    // waiting.
    EXPECT_EQ(log,
              (std::vector<std::string>{"step sent, heard 0", "LevelComplete", "RestartedGame", "CrossedFinishLine"}));
    EXPECT_EQ(trace, (std::vector<std::string>{"LevelComplete", "RestartedGame", "CrossedFinishLine"}))
        << "the trace sees each event as it is heard";
    log.clear();
    sender->sendInUpdate = true;
    world.Step();
    // The send from Update is not held back: "Paused" is logged before "update sent", so the
    // listener ran inside the send.
    EXPECT_EQ(log, (std::vector<std::string>{"step sent, heard 0", "LevelComplete", "RestartedGame",
                                             "CrossedFinishLine", "Paused", "update sent"}));
}

// An event of the test's own: its declaration is all it needs to be sent, heard and traced.
struct Coins {
    // The strings after the event's name label its arguments in the trace, in the order of the
    // type list: the int becomes "coins", the string "who".
    static inline GameplayEvent<int, const std::string&> CoinsCounted{"CoinsCounted", "coins", "who"};
};
struct CoinsListener {
    std::vector<std::string>* log;
    void OnCoins(int coins, const std::string& who) { log->push_back(who + ":" + std::to_string(coins)); }
};

TEST_F(GameplayEventsTest, ADeclaredEventIsSentHeardTracedAndDroppedWithTheOthers) {
    const auto& all = GameplayEventBase::All();
    // Found by address, so it is this very object that joined the list, merely by being declared.
    EXPECT_NE(std::find(all.begin(), all.end(), &Coins::CoinsCounted), all.end());
    std::vector<std::string> trace;
    GameplayEvents::SetTraceHook(
        [&](const char* name, const nlohmann::json& args) { trace.push_back(std::string(name) + " " + args.dump()); });
    CoinsListener listener{&log};
    Coins::CoinsCounted.Subscribe({&listener, &CoinsListener::OnCoins});
    Coins::CoinsCounted.Send(3, "a");
    EXPECT_EQ(log, (std::vector<std::string>{"a:3"}));
    EXPECT_EQ(trace, (std::vector<std::string>{"CoinsCounted {\"coins\":3,\"who\":\"a\"}"}));
    // The reset also clears events declared outside GameplayEvents, so an event added elsewhere
    // does not carry listeners from one test into the next.
    GameplayEvents::ResetForTests();
    EXPECT_TRUE(Coins::CoinsCounted.Empty());
}

} // namespace
