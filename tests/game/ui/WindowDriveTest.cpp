// The real game in a real window, driven from outside with xdotool: a held mouse button drives
// the truck along level 1, letting go lets it coast, and F12 screenshots are taken at the
// start, while driving and after the finish. The test runs its own Xvfb server (so no other
// window test can take its focus or its pointer) and reads the truck's progress from the trace
// file instead of sleeping for fixed times. Skipped where neither Xvfb nor a display is there,
// or xdotool is missing. Set HAUL_SHOT_DIR to keep the screenshots.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <iterator>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/Process.h"

using haul::test::Shell;

namespace {

using Clock = std::chrono::steady_clock;

/// The trace's JSON lines, re-read as the game appends to them.
class TraceReader {
public:
    explicit TraceReader(std::string path) : m_path(std::move(path)) {}
    const std::vector<nlohmann::json>& Lines() {
        std::ifstream in(m_path);
        in.seekg(static_cast<std::streamoff>(m_offset));
        std::string line;
        while (in.good()) {
            std::streampos before = in.tellg();
            if (!std::getline(in, line)) break;
            if (in.eof()) { // a line still being written: read it again next time
                in.clear();
                in.seekg(before);
                break;
            }
            m_offset = static_cast<size_t>(in.tellg());
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_discarded()) m_lines.push_back(std::move(j));
        }
        return m_lines;
    }

private:
    std::string m_path;
    size_t m_offset = 0;
    std::vector<nlohmann::json> m_lines;
};

struct Progress {
    int frame = 0;
    double time = 0;
    double distance = 0;
    double speed = 0;
    bool held = false;
};

std::optional<Progress> ToProgress(const nlohmann::json& j) {
    if (j.value("kind", "") != "truck") return std::nullopt;
    return Progress{j.value("frame", 0), j.value("time", 0.0), j.value("distance", 0.0), j.value("speed", 0.0),
                    j.value("held", false)};
}

/// Share of pixels that look like grass and like the road, in an RGB(A) screenshot.
struct Coverage {
    double grass = 0;
    double road = 0;
};

Coverage Measure(const std::string& png) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
    Coverage c;
    if (!px) return c;
    size_t grass = 0, road = 0, total = static_cast<size_t>(w) * static_cast<size_t>(h);
    for (size_t i = 0; i < total; ++i) {
        int r = px[i * 3], g = px[i * 3 + 1], b = px[i * 3 + 2];
        // Green well above red and blue: the land, also dimmed behind the level-complete screen.
        if (g > r + 20 && g > b + 20) ++grass;
        if (std::abs(r - g) < 14 && std::abs(g - b) < 18 && r > 40 && r < 140) ++road;
    }
    stbi_image_free(px);
    c.grass = static_cast<double>(grass) / static_cast<double>(total);
    c.road = static_cast<double>(road) / static_cast<double>(total);
    return c;
}

class WindowDriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Shell("command -v xdotool")) GTEST_SKIP() << "xdotool is not installed";
        if (Shell("command -v Xvfb")) {
            m_display = haul::test::StartXvfb(m_xvfb, "540x960x24", m_dir / "xvfb.txt");
            ASSERT_FALSE(m_display.empty()) << "Xvfb did not report its display";
        } else if (const char* d = std::getenv("DISPLAY"); d && *d) {
            m_display = d;
        } else {
            GTEST_SKIP() << "no display and no Xvfb";
        }
    }

    /// xdotool on our display.
    bool Xdo(const std::string& args) { return Shell(haul::test::Xdotool(m_display) + args); }

    /// Finds the game's window and gives it the focus; false when neither happens in time.
    bool FindAndFocusWindow() {
        for (int i = 0; i < 300 && m_window.empty(); ++i) {
            m_window = haul::test::FirstLineOf(haul::test::Xdotool(m_display) + "search --name '^Haul$'");
            if (m_window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!m_window.empty() && haul::test::FocusWindow(m_display, m_window)) return true;
        ADD_FAILURE() << (m_window.empty() ? "no window named Haul" : "window " + m_window + " never took the focus")
                      << " on " << m_display << "; named windows there: "
                      << haul::test::FirstLineOf(haul::test::Xdotool(m_display) +
                                                 "search --name . 2>&1 | head -3 | tr '\\n' ' '")
                      << "\nthe game printed:\n"
                      << haul::test::ReadFile(m_dir / "output.txt");
        return false;
    }

    /// Waits (up to `seconds`) until `done` holds, re-reading the trace.
    bool WaitFor(TraceReader& trace, const std::function<bool(const std::vector<nlohmann::json>&)>& done,
                 double seconds = 30.0) {
        auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            if (done(trace.Lines())) return true;
            if (!m_game.Running()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return done(trace.Lines());
    }

    /// Presses F12 and waits for the game's log to name the screenshot; returns its copy.
    std::string Screenshot(const std::string& name) {
        const std::string log = m_dir / "log.txt";
        auto count = [&] {
            std::ifstream in(log);
            std::string line;
            std::vector<std::string> shots;
            while (std::getline(in, line))
                if (auto at = line.find("Screenshot written to "); at != std::string::npos)
                    shots.push_back(line.substr(at + 22));
            return shots;
        };
        size_t before = count().size();
        EXPECT_TRUE(Xdo("key --window " + m_window + " F12"));
        auto end = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < end && count().size() <= before)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        auto shots = count();
        if (shots.size() <= before) return {};
        // F12 names files by the second: copy each one away before the next can replace it.
        std::string copy = m_dir / (name + ".png");
        std::filesystem::copy_file(shots.back(), copy, std::filesystem::copy_options::overwrite_existing);
        if (const char* keep = std::getenv("HAUL_SHOT_DIR"); keep && *keep) {
            std::filesystem::create_directories(keep);
            std::filesystem::copy_file(copy, std::string(keep) + "/" + name + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
        }
        return copy;
    }

    haul::test::ChildProcess m_xvfb;
    haul::test::ChildProcess m_game;
    std::string m_display;
    std::string m_window;
    haul::test::TempDir m_dir;
};

bool TruckIsUp(const std::vector<nlohmann::json>& lines) {
    for (const auto& j : lines)
        if (ToProgress(j)) return true;
    return false;
}

Progress LastProgress(const std::vector<nlohmann::json>& lines) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (auto p = ToProgress(*it)) return *p;
    return {};
}

bool HasEvent(const std::vector<nlohmann::json>& lines, const std::string& name) {
    for (const auto& j : lines)
        if (j.value("kind", "") == "event" && j.value("name", "") == name) return true;
    return false;
}

} // namespace

TEST_F(WindowDriveTest, HeldMouseDrivesTheTruckAlongLevelOneAndReleasingLetsItCoast) {
    const std::string trace = m_dir / "trace.jsonl";
    ASSERT_TRUE(m_game.Start({HAUL_BINARY, "--data-dir", m_dir / "data", "--trace", trace, "--log", m_dir / "log.txt",
                              "--width", "540", "--height", "960"},
                             {"DISPLAY=" + m_display, "SDL_AUDIODRIVER=dummy"}, -1, m_dir / "output.txt"));
    TraceReader reader(trace);

    // The first level is up with its truck waiting at the start.
    ASSERT_TRUE(WaitFor(reader, TruckIsUp)) << "no truck in the trace";
    ASSERT_TRUE(FindAndFocusWindow());
    const Progress start = LastProgress(reader.Lines());
    EXPECT_NEAR(start.distance, 50.0, 0.5);
    EXPECT_EQ(start.speed, 0.0);
    std::string atStart = Screenshot("level1_start");
    ASSERT_FALSE(atStart.empty());

    // Press and hold in the middle of the window: the start screen starts the game and the
    // held button drives the truck.
    ASSERT_TRUE(Xdo("mousemove --window " + m_window + " 270 480 mousedown 1"));
    ASSERT_TRUE(WaitFor(reader, [&](const auto& lines) {
        Progress p = LastProgress(lines);
        return HasEvent(lines, "GameStarted") && p.held && p.distance > start.distance + 60.0;
    })) << "the held button did not drive the truck";
    std::string driving = Screenshot("level1_driving");
    ASSERT_FALSE(driving.empty());

    // Let go: the truck coasts on, slower and slower.
    ASSERT_TRUE(Xdo("mouseup 1"));
    ASSERT_TRUE(WaitFor(reader, [](const auto& lines) { return !LastProgress(lines).held; }));
    const Progress released = LastProgress(reader.Lines());
    EXPECT_GT(released.speed, 5.0);
    ASSERT_TRUE(WaitFor(reader, [&](const auto& lines) { return LastProgress(lines).time > released.time + 1.0; }));
    const Progress coasting = LastProgress(reader.Lines());
    EXPECT_FALSE(coasting.held);
    EXPECT_GT(coasting.distance, released.distance + 2.0) << "the released truck stopped at once";
    EXPECT_LT(coasting.speed, released.speed) << "the released truck did not slow down";

    // Hold again to the finish, let go, and look once the camera has swung round.
    ASSERT_TRUE(Xdo("mousedown 1"));
    ASSERT_TRUE(WaitFor(
        reader, [](const auto& lines) { return HasEvent(lines, "CrossedFinishLine"); }, 60.0))
        << "the truck did not reach the finish";
    ASSERT_TRUE(Xdo("mouseup 1"));
    const double finished = LastProgress(reader.Lines()).time;
    ASSERT_TRUE(WaitFor(reader, [&](const auto& lines) { return LastProgress(lines).time > finished + 2.0; }));
    std::string after = Screenshot("level1_finish");
    ASSERT_FALSE(after.empty());

    // Each picture shows the land and the road around the truck.
    for (const auto& [name, file] : {std::pair{"start", atStart}, {"driving", driving}, {"finish", after}}) {
        SCOPED_TRACE(name);
        Coverage c = Measure(file);
        EXPECT_GT(c.grass, 0.15);
        EXPECT_GT(c.road, 0.03);
    }
}

// A run recorded in the real window, with the presses coming from xdotool and the frame times
// from the wall clock, replays headless into the same trace and report, byte for byte.
TEST_F(WindowDriveTest, ARunRecordedInTheWindowReplaysHeadlessIntoTheSameTrace) {
    const std::string trace = m_dir / "window.jsonl", recording = m_dir / "run.rec";
    ASSERT_TRUE(
        m_game.Start({HAUL_BINARY, "--data-dir", m_dir / "data", "--trace", trace, "--report", m_dir / "window.json",
                      "--record", recording, "--log", m_dir / "log.txt", "--width", "540", "--height", "960"},
                     {"DISPLAY=" + m_display, "SDL_AUDIODRIVER=dummy"}, -1, m_dir / "output.txt"));
    TraceReader reader(trace);
    ASSERT_TRUE(WaitFor(reader, TruckIsUp)) << "no truck in the trace";
    ASSERT_TRUE(FindAndFocusWindow());
    ASSERT_TRUE(Xdo("mousemove --window " + m_window + " 270 480 mousedown 1"));
    ASSERT_TRUE(WaitFor(reader, [](const auto& lines) { return LastProgress(lines).distance > 150.0; }))
        << "the held button did not drive the truck; last trace line: "
        << (reader.Lines().empty() ? std::string("none") : reader.Lines().back().dump()) << "\nlog:\n"
        << haul::test::ReadFile(m_dir / "log.txt");
    ASSERT_TRUE(Xdo("mouseup 1"));
    ASSERT_TRUE(WaitFor(reader, [](const auto& lines) { return !LastProgress(lines).held; }));
    ASSERT_TRUE(Xdo("mousedown 1"));
    ASSERT_TRUE(WaitFor(
        reader, [](const auto& lines) { return HasEvent(lines, "CrossedFinishLine"); }, 60.0));
    ASSERT_TRUE(Xdo("mouseup 1"));
    m_game.Signal(SIGTERM);
    ASSERT_EQ(m_game.Wait(30), 0);

    auto replay = haul::test::RunHaul(
        {"--headless", "--replay", recording, "--trace", m_dir / "replay.jsonl", "--report", m_dir / "replay.json"});
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    auto slurp = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string recorded = slurp(trace);
    ASSERT_NE(recorded.find("CrossedFinishLine"), std::string::npos);
    EXPECT_EQ(recorded, slurp(m_dir / "replay.jsonl"));
    EXPECT_EQ(slurp(m_dir / "window.json"), slurp(m_dir / "replay.json"));
}
