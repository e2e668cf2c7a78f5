// The sound of whole runs of the game, captured with --audio-out: what a player hears over a
// level, and the music setting chosen in the settings panel surviving a real restart.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/Process.h"

namespace fs = std::filesystem;
using haul::test::RunHaul;
using haul::test::TempDir;

namespace {

/// The peak the run's log gives for a sound ("Audio: MusicMain peak 0.354 rms ..."), or -1 when
/// the sound was never mixed.
float Peak(const std::string& log, const std::string& clip) {
    const std::string key = "Audio: " + clip + " peak ";
    const size_t at = log.find(key);
    return at == std::string::npos ? -1.0f : std::stof(log.substr(at + key.size()));
}

/// Seconds of 16-bit stereo sound in a WAV written by --audio-out (0 when unreadable).
double WavSeconds(const fs::path& file) {
    std::error_code ec;
    const auto bytes = fs::file_size(file, ec);
    return ec || bytes < 44 ? 0.0 : static_cast<double>(bytes - 44) / (44100.0 * 4.0);
}

TEST(SoundCapture, MusicStingsAndEffectsOverALevelAndTheMusicSwitchSurvivesARestart) {
    struct Case {
        const char* scene;
        const char* effect; // a sound of the vehicle
    };
    for (const Case& c : {Case{"Main", "CrateThud"}, Case{"train/TrainMain", "Chuff"}}) {
        SCOPED_TRACE(c.scene);
        TempDir fresh, chosen;
        const fs::path wav = fs::path(fresh.path()) / "level.wav";
        auto level = [&](const std::string& data, const fs::path& out) {
            return RunHaul({"--headless", "--scene", c.scene, "--data-dir", data, "--autoplay", "--levels", "1",
                            "--audio-out", out.string()});
        };
        auto played = level(fresh.path(), wav);
        ASSERT_EQ(played.exitCode, 0) << played.output;
        EXPECT_GT(WavSeconds(wav), 10.0) << "a level's worth of sound";
        EXPECT_GT(Peak(played.output, "MusicMenu"), 0.05f) << played.output;
        EXPECT_GT(Peak(played.output, "MusicMain"), 0.05f);
        EXPECT_GT(Peak(played.output, "Success"), 0.1f);
        EXPECT_GT(Peak(played.output, "Bang"), 0.05f);
        EXPECT_GT(Peak(played.output, c.effect), 0.05f);

        // The settings button (top left), the music switch, then the panel's own button, at the
        // headless screen's 540 x 960 (pixels from the bottom left).
        const fs::path script = fs::path(chosen.path()) / "settings.txt";
        std::ofstream(script) << "1.0 down 40 920\n1.1 up\n1.8 down 390 645\n1.9 up\n2.4 down 270 295\n2.5 up\n";
        auto set = RunHaul({"--headless", "--scene", c.scene, "--data-dir", chosen.path(), "--input", script.string(),
                            "--seconds", "3"});
        ASSERT_EQ(set.exitCode, 0) << set.output;

        const fs::path quiet = fs::path(chosen.path()) / "quiet.wav";
        auto again = level(chosen.path(), quiet);
        ASSERT_EQ(again.exitCode, 0) << again.output;
        EXPECT_EQ(Peak(again.output, "MusicMenu"), 0.0f) << "the loop plays, unheard: " << again.output;
        EXPECT_EQ(Peak(again.output, "MusicMain"), 0.0f);
        EXPECT_GT(Peak(again.output, "Success"), 0.1f) << "the effects are still on";
        EXPECT_GT(Peak(again.output, c.effect), 0.05f);
    }
}

} // namespace
