/*
 * Checks the contract of the static gameplay events: the order handlers run in, how a subscription
 * is matched for removal, and what happens when the list changes or a handler throws during a
 * send. Listeners append to one shared log, so a single comparison shows both who ran and in which
 * order. The last tests cover the arguments, as handlers receive them and as the trace hook sees
 * them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/flow/GameplayEvents.h"

namespace {

/// A listener that records which of its handlers ran, into a log shared by all listeners.
struct Listener {
    std::string name;
    // Not owned; it points at the fixture's log, which both listeners share.
    std::vector<std::string>* log;
    bool unsubscribeSelf = false;
    bool throwOnCall = false;
    // Must be set whenever unsubscribeSelf is true, since OnBasic then dereferences it.
    GameplayEvents::BasicEvent* event = nullptr;

    void OnBasic() {
        // Logged before the handler unsubscribes or throws, so a call that fails still leaves its
        // entry.
        log->push_back(name);
        if (unsubscribeSelf) event->Unsubscribe({this, &Listener::OnBasic});
        if (throwOnCall) throw std::runtime_error("handler failed");
    }
    void OnOther() { log->push_back(name + ".other"); }
    void OnUpgrade(UpgradeManager::UpgradeType type, int level) {
        log->push_back(name + ":" + UpgradeManager::UpgradeTypeName(type) + ":" + std::to_string(level));
    }
};

class GameplayEventsTest : public ::testing::Test {
protected:
    // The events are static and hold the addresses of this fixture's listeners, so they are
    // emptied on both sides of each test.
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
    // b goes first so that the expected order differs from the order of the names and of the
    // declarations.
    GameplayEvents::RestartedGame.Subscribe({&b, &Listener::OnBasic});
    GameplayEvents::RestartedGame.Subscribe({&a, &Listener::OnBasic});
    GameplayEvents::SendRestartGameEvent();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
}

// The list keeps duplicates: each subscription is one call per send, and each removal takes away
// one entry.
TEST_F(GameplayEventsTest, SameHandlerTwiceRunsTwiceAndOneUnsubscribeLeavesOne) {
    GameplayEvents::GameStarted.Subscribe({&a, &Listener::OnBasic});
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
    // Taking the first a instead would leave b, a, which the log would show.
    GameplayEvents::LevelComplete.Unsubscribe({&a, &Listener::OnBasic});
    GameplayEvents::SendLevelCompleteEvent();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

// The handler pair is built afresh for each call, so removal has to compare object and method by
// value.
TEST_F(GameplayEventsTest, EqualityNeedsSameObjectAndSameMethod) {
    GameplayEvents::FireworksEvent.Subscribe({&a, &Listener::OnBasic});
    GameplayEvents::FireworksEvent.Subscribe({&a, &Listener::OnOther});
    // Neither another object with the same method nor the same object's other method matches.
    GameplayEvents::FireworksEvent.Unsubscribe({&b, &Listener::OnBasic});
    // Checked before the matching removal, to show that the mismatched one took nothing.
    EXPECT_EQ(GameplayEvents::FireworksEvent.Count(), 2u);
    GameplayEvents::FireworksEvent.Unsubscribe({&a, &Listener::OnOther});
    GameplayEvents::SendFireworksEvent();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(GameplayEventsTest, UnsubscribingOneThatWasNeverSubscribedChangesNothing) {
    GameplayEvents::ContainerIsEmpty.Unsubscribe({&a, &Listener::OnBasic});
    EXPECT_TRUE(GameplayEvents::ContainerIsEmpty.Empty());
    // The same removal again, now with another listener in the list that must survive it.
    GameplayEvents::ContainerIsEmpty.Subscribe({&b, &Listener::OnBasic});
    GameplayEvents::ContainerIsEmpty.Unsubscribe({&a, &Listener::OnBasic});
    GameplayEvents::SendContainerIsEmptyEvent();
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

// a leaves the list while the send is still going through it. b, which moves up into a's place,
// must neither be skipped nor run twice.
TEST_F(GameplayEventsTest, HandlerThatUnsubscribesItselfRunsOnceThenNoMore) {
    a.unsubscribeSelf = true;
    a.event = &GameplayEvents::RestartedGame;
    GameplayEvents::RestartedGame.Subscribe({&a, &Listener::OnBasic});
    GameplayEvents::RestartedGame.Subscribe({&b, &Listener::OnBasic});
    GameplayEvents::SendRestartGameEvent();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    log.clear();
    GameplayEvents::SendRestartGameEvent();
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

TEST_F(GameplayEventsTest, SubscribingDuringASendTakesEffectFromTheNextSend) {
    // Subscribes another listener from inside its own call, once per send.
    struct Adder {
        Listener* late;
        void OnBasic() { GameplayEvents::GameStarted.Subscribe({late, &Listener::OnBasic}); }
    } adder{&b};
    GameplayEvents::GameStarted.Subscribe({&adder, &Adder::OnBasic});
    GameplayEvents::SendGameStartedEvent();
    EXPECT_TRUE(log.empty());
    // The adder now adds b a second time, but just the entry from the first send runs, so the log
    // holds one b.
    GameplayEvents::SendGameStartedEvent();
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

// The send does not catch the exception: it reaches the caller, and b, subscribed after a, is
// never called.
TEST_F(GameplayEventsTest, FailingHandlerReachesTheSenderAndStopsTheRest) {
    a.throwOnCall = true;
    GameplayEvents::CrossedFinishLine.Subscribe({&a, &Listener::OnBasic});
    GameplayEvents::CrossedFinishLine.Subscribe({&b, &Listener::OnBasic});
    EXPECT_THROW(GameplayEvents::SendCrossedFinishLineEvent(), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(GameplayEventsTest, UpgradePurchasedDeliversTypeAndLevelUnchanged) {
    GameplayEvents::UpgradePurchased.Subscribe({&a, &Listener::OnUpgrade});
    // Two types with different levels, so a fixed or swapped argument would show up in the log.
    GameplayEvents::SendUpgraded(UpgradeManager::POWER, 7);
    GameplayEvents::SendUpgraded(UpgradeManager::OFFLINE_EARNINGS, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:POWER:7", "a:OFFLINE_EARNINGS:2"}));
}

// Nothing is subscribed here, so the hook must be called even when an event has no handlers.
TEST_F(GameplayEventsTest, TraceHookSeesEverySendWithItsArguments) {
    std::vector<std::string> trace;
    GameplayEvents::SetTraceHook(
        [&](const char* name, const nlohmann::json& args) { trace.push_back(std::string(name) + " " + args.dump()); });
    // Traced under the name TutorialShowTouchToTurn, which differs from the name of the send
    // method.
    GameplayEvents::SendTutorialShowTouchToGoEvent();
    GameplayEvents::SendPausedEvent(true);
    GameplayEvents::SendUpgraded(UpgradeManager::FUEL, 3);
    // An event without arguments reaches the hook as an empty object. The JSON library sorts keys
    // by name, which puts level before upgradeType, and the type is written as its name, not its
    // number.
    EXPECT_EQ(trace, (std::vector<std::string>{"TutorialShowTouchToTurn {}", "Paused {\"paused\":true}",
                                               "UpgradePurchased {\"level\":3,\"upgradeType\":\"FUEL\"}"}));
}

} // namespace
