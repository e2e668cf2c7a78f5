/*
 * Plays pointer input from a text script and from direct calls such as a back end makes, and
 * checks the edges that come out. In the script test the parsed steps are the source of Input,
 * each Runtime tick advances game time, and a recorder component copies what its Update sees, so
 * the whole run can be checked frame by frame afterwards. The direct test calls BeginFrame itself
 * with rising times. The last test feeds the parser bad scripts and expects errors that name file
 * and line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/ContentError.h"
#include "engine/input/Input.h"
#include "engine/input/InputSubsystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/runtime/Runtime.h"

using namespace engine;

namespace {

/// What Update saw, frame by frame (the whole frame sees one state).
class PointerRecorder : public Component {
public:
    struct Frame {
        bool held, down, up;
        glm::vec2 position;
    };
    std::vector<Frame> frames;
    void Update() override {
        frames.push_back({Input::GetMouseButton(0), Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0),
                          Input::pointerPosition()});
    }
};

// Runtime and Input hold global state, so both are cleared before and after each test. The
// subsystem is registered by address and has to be removed before the fixture that owns it is
// destroyed.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Get().Clear();
        Input::Reset();
        Runtime::Get().AddSubsystem(&m_subsystem);
    }
    void TearDown() override {
        Runtime::Get().RemoveSubsystem(&m_subsystem);
        Runtime::Get().Clear();
        Input::Reset();
    }
    InputSubsystem m_subsystem;
};

} // namespace

TEST_F(InputTest, ScriptPlaysEdgesByGameTime) {
    ScriptedInput script = ScriptedInput::Parse(
        "# a tap, then a hold with a move\n"
        "0.05 down 10 20\n"
        "0.1 up\n"
        "0.1 down   # same time: waits one frame\n"
        "\n"
        "0.2 move 5 6\n"
        "0.3 up 7 8\n",
        "taps.txt");
    // Input gets the address of a local, so the script has to outlive every Tick below.
    Input::SetSource(&script);
    auto* rec = GameObject::Create("Recorder")->AddComponent<PointerRecorder>();
    for (int i = 0; i < 16; ++i) Runtime::Get().Tick(0.02f);
    ASSERT_EQ(rec->frames.size(), 16u);

    // The down at 0.05 falls between frame 1 (0.04) and frame 2 (0.06), so frame 2 shows it. The
    // up and the second down are both due at 0.1, in frame 4; a frame shows one edge, so the down
    // moves to frame 5.
    struct Expect {
        int frame;  // frame i runs at game time 0.02 * (i + 1)
        bool held, down, up;
    } expected[] = {
        {0, false, false, false}, {1, false, false, false}, {2, true, true, false},  {3, true, false, false},
        {4, false, false, true},  {5, true, true, false},   {6, true, false, false}, {9, true, false, false},
        {13, true, false, false}, {14, false, false, true}, {15, false, false, false},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE("frame " + std::to_string(e.frame));
        const auto& f = rec->frames[static_cast<size_t>(e.frame)];
        EXPECT_EQ(f.held, e.held);
        EXPECT_EQ(f.down, e.down);
        EXPECT_EQ(f.up, e.up);
    }
    EXPECT_EQ(rec->frames[2].position, glm::vec2(10, 20));
    EXPECT_EQ(rec->frames[9].position, glm::vec2(5, 6));
    EXPECT_EQ(rec->frames[14].position, glm::vec2(7, 8));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, BackEndTapWithinOneFrameIsNotLost) {
    Input::SetPointer(true, {100, 200});
    // Press and release both arrive before a frame begins. The first BeginFrame shows the press,
    // still held, and the second shows the release; keeping just the latest state would show
    // neither.
    Input::SetPointer(false, {100, 200});
    Input::BeginFrame(0.02);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::mousePosition(), glm::vec3(100, 200, 0));
    Input::BeginFrame(0.04);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    Input::BeginFrame(0.06);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    // A move alone changes no edge.
    Input::SetPointerPosition({1, 2});
    Input::BeginFrame(0.08);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(1, 2));
    EXPECT_FALSE(Input::GetMouseButton(1));
}

TEST_F(InputTest, MalformedScriptsNameFileAndLine) {
    struct Case {
        const char* text;
        const char* line;
        const char* message;
    } cases[] = {
        {"0.5 dwn", "line 1", "unknown action"},
        {"# c\nsoon down", "line 2", "expected a time"},
        {"-1 down", "line 1", "expected a time"},
        {"1 down\n0.5 up", "line 2", "before the time"},
        {"1 up", "line 1", "up while not held"},
        {"1 down\n2 down", "line 2", "down while already held"},
        {"1 down 5", "line 1", "two numbers"},
        {"1 down 5 x", "line 1", "two numbers"},
        {"1 down 5 6 7", "line 1", "unexpected \"7\""},
        {"1 down\n2 move", "line 2", "move needs a position"},
        {"1", "line 1", "expected down, up or move"},
        {"nan down", "line 1", "expected a time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ScriptedInput::Parse(c.text, "bad.txt");
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "bad.txt");
            EXPECT_EQ(e.jsonPath(), c.line);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    const std::string missing = (std::filesystem::temp_directory_path() / "haul_no_such_input.txt").string();
    EXPECT_THROW(ScriptedInput::Load(missing), ContentError);

    const std::string good = (std::filesystem::temp_directory_path() / "haul_input_ok.txt").string();
    // The temporary stream closes at the end of this statement, so the text is written out before
    // Load opens the file.
    std::ofstream(good) << "0 down\n1 up\n";
    EXPECT_EQ(ScriptedInput::Load(good).steps().size(), 2u);
    std::filesystem::remove(good);
}
