/*
 * Loads small text scripts into ScriptedInput and checks the result, either through the static
 * Input state or as the parsed event list. When a script is played, LoadText parses it, Play(time)
 * applies the events due by then, and BeginFrame settles the held, down and up values read next.
 * Input is shared by the whole process, so the tests that read it call Reset first.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"

using namespace engine;

TEST(ScriptedInput, PlaysPressesByGameTimeWithPerFrameEdges) {
    Input::Reset();
    ScriptedInput script;
    std::string error;
    ASSERT_TRUE(script.LoadText("# hold for a while\n0.05 down 10 20\n\n0.10 up\n0.2 down\n0.2 up\n", "t", error))
        << error;
    struct Frame {
        double time;
        bool held, down, up;
    };
    // The press and release at 0.2 fall between two frames: that frame still sees both edges.
    const Frame frames[] = {{0.0, false, false, false}, {0.05, true, true, false},   {0.08, true, false, false},
                            {0.10, false, false, true}, {0.15, false, false, false}, {0.2, false, true, true},
                            {0.25, false, false, false}};
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.time);
        // Play comes before BeginFrame so that events due now show in this same frame: 0.05
        // reports down at once, and 0.08, with nothing new, reports only held.
        script.Play(f.time);
        Input::BeginFrame();
        EXPECT_EQ(Input::pointerHeld(), f.held);
        EXPECT_EQ(Input::pointerDown(), f.down);
        EXPECT_EQ(Input::pointerUp(), f.up);
    }
    // The later events carry no position, so the one from the first press still stands.
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(10, 20));
    EXPECT_TRUE(script.Finished());
}

TEST(ScriptedInput, SourcesCombineSoOneReleaseDoesNotLiftAnother) {
    Input::Reset();
    Input::SetHeld(InputChannel::Mouse, true);
    Input::SetHeld(InputChannel::Key, true);
    // This frame takes in both presses; without it the release below would have no held frame to
    // end.
    Input::BeginFrame();
    Input::SetHeld(InputChannel::Mouse, false);
    Input::BeginFrame();
    EXPECT_TRUE(Input::pointerHeld());
    EXPECT_FALSE(Input::pointerUp());
}

TEST(ScriptedInput, BadScriptsNameTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"1.0 down\nsoon up\n", "t:2"},
        {"1.0 press\n", "t:1"},
        {"2.0 down\n1.0 up\n", "t:2"},
        {"1.0 down 5\n", "t:1"},
        {"1.0 up extra words\n", "t:1"},
        {"1.0 down\r\n\r\n \t\r\nsoon up\r\n", "t:4"},
        {"1.0 down nan 5\n", "t:1"},
        {"1.0 down 1e39 0\n", "t:1"},
        {"inf down\n", "t:1"},
        {"1.0down\n", "t:1"},
        {"1e400 up\n", "t:1"},
        {"\x01\x02\n", "t:1"},
        {"# fine\n\n0.5 up\n0.2 up\n", "t:4"},
    };
    for (auto& [text, where] : cases) {
        SCOPED_TRACE(text);
        ScriptedInput s;
        std::string error;
        EXPECT_FALSE(s.LoadText(text, "t", error));
        EXPECT_EQ(error.rfind(where, 0), 0u) << error;
    }
}

TEST(ScriptedInput, BlankLinesTabsAndCrLfLineEndsAreAccepted) {
    // The last text ends in a lone tab without a line break and has a comment after a command.
    const char* texts[] = {
        "0.05 down 10 20\n0.10 up\n",
        "0.05 down 10 20\r\n0.10 up\r\n",
        "\r\n   \n\t\n0.05\tdown 10\t20 \r\n\r\n0.10 up # let go\r\n\t",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ScriptedInput s;
        std::string error;
        ASSERT_TRUE(s.LoadText(text, "t", error)) << error;
        ASSERT_EQ(s.events().size(), 2u);
        EXPECT_TRUE(s.events()[0].hasPosition);
        EXPECT_EQ(s.events()[0].position, glm::vec2(10, 20));
        EXPECT_DOUBLE_EQ(s.events()[1].time, 0.10);
        EXPECT_FALSE(s.events()[1].down);
    }
}
