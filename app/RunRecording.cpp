/*
 * Saves a run's starting state in a JSON header, then either writes input, frame times and clock
 * values or feeds them back. For a replay, LoadReplay comes first, because it picks the data
 * folder and sets the flag that Begin branches on. After Begin, each frame goes through
 * BeforeFrame and then FrameStart, which share the frame index. Whatever these leave in m_clock is
 * the time the game reads, until Finish takes the hooks out again.
 */
#include "app/RunRecording.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <type_traits>

#include <fmt/format.h>

#include "core/utils/TimeUtils.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "savedata/Base64.h"
#include "savedata/BucketDocument.h"
#include "savedata/SaveJson.h"
#include "savedata/SaveValue.h"

namespace {

int64_t SystemNow() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Dumps the string to find out: nlohmann's dump throws on bytes that are not UTF-8, while building
// the value from them does not.
bool ValidUtf8(const std::string& s) {
    try {
        (void)nlohmann::json(s).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

/// The saved state exactly (a replay restores it) and, for a reader of a bug report, the
/// documents decoded (level, money and upgrade levels live in them).
void DescribeSavedState(nlohmann::json& header) {
    // RestoreSavedState reads back only these entries; the readable object plays no part in a
    // replay.
    nlohmann::json entries = nlohmann::json::array();
    nlohmann::json readable = nlohmann::json::object();
    using T = engine::PlayerPrefs::Type;
    for (const auto& e : engine::PlayerPrefs::Keys()) {
        nlohmann::json entry{{"key", e.key}};
        if (e.type == T::Int) {
            entry["int"] = e.intValue;
            readable[e.key] = e.intValue;
        } else if (e.type == T::Float) {
            entry["float"] = e.floatValue;
            readable[e.key] = e.floatValue;
        } else if (ValidUtf8(e.stringValue)) {
            entry["string"] = e.stringValue;
            auto decoded = VTCore::SaveData::BucketDocument::Decode(e.stringValue);
            if (decoded.table)
                readable[e.key] = nlohmann::json::parse(VTCore::SaveData::SaveJson::Write(
                                                            VTCore::SaveData::SaveValue(*decoded.table)),
                                                        nullptr, false);
            else
                readable[e.key] = e.stringValue;
        } else {
            // Such bytes would make a JSON dump throw, so they travel as Base64 and get no
            // readable copy.
            entry["base64"] = VTCore::SaveData::Base64::Encode(e.stringValue);
        }
        entries.push_back(std::move(entry));
    }
    header["prefs"] = std::move(entries);
    header["saved"] = std::move(readable);
}

bool RestoreSavedState(const nlohmann::json& header, std::string& error) {
    auto it = header.find("prefs");
    if (it == header.end() || !it->is_array()) {
        error = "the header has no saved state";
        return false;
    }
    // From here the store's old content is gone. Entries are checked as they are written, so a
    // false return further down can leave earlier ones set.
    engine::PlayerPrefs::DeleteAll();
    for (const auto& e : *it) {
        if (!e.is_object() || !e.contains("key") || !e["key"].is_string()) {
            error = "a saved entry has no key";
            return false;
        }
        const std::string key = e["key"];
        if (e.contains("int") && e["int"].is_number_integer()) {
            engine::PlayerPrefs::SetInt(key, e["int"].get<int>());
        } else if (e.contains("float") && e["float"].is_number()) {
            engine::PlayerPrefs::SetFloat(key, e["float"].get<float>());
        } else if (e.contains("string") && e["string"].is_string()) {
            engine::PlayerPrefs::SetString(key, e["string"].get<std::string>());
        } else if (e.contains("base64") && e["base64"].is_string()) {
            auto bytes = VTCore::SaveData::Base64::Decode(e["base64"].get<std::string>());
            if (!bytes) {
                error = "saved entry '" + key + "' is not valid Base64";
                return false;
            }
            engine::PlayerPrefs::SetString(key, *bytes);
        } else {
            error = "saved entry '" + key + "' has no value";
            return false;
        }
    }
    engine::PlayerPrefs::Save();
    return true;
}

} // namespace

// Covers runs that end without a Finish call. After an earlier one, the active flag and the folder
// name are already cleared, so neither is handled twice.
RunRecording::~RunRecording() {
    std::string ignored;
    Finish(ignored);
}

bool RunRecording::LoadReplay(AppOptions& opts, std::string& error) {
    if (!m_replay.Load(opts.replayFile, error)) return false;
    const nlohmann::json& h = m_replay.header;
    // What the header decides is checked as the command line would check it: a replay must
    // not open a window of -5 pixels or tick frames of 1e30 s.
    auto refuse = [&](const char* key, const std::string& why) {
        error = opts.replayFile + ":1: the header's " + key + " " + h[key].dump() + " " + why;
        return false;
    };
    // The range is tested as a double before the conversion, so a huge number is refused instead
    // of overflowing the option. Integral options also need a JSON integer: a width of 800.5 is
    // refused even when it lies in the range, and so is 800.0.
    auto within = [&](const char* key, const OptionRange& range, auto& out) {
        auto it = h.find(key);
        if (it == h.end()) return true; // not recorded: the option's own value
        if (!it->is_number() || !range.Contains(it->template get<double>()))
            return refuse(key, fmt::format("is not in {:g}..{:g}", range.lo, range.hi));
        using T = std::decay_t<decltype(out)>;
        if (std::is_integral_v<T> && !it->is_number_integer()) return refuse(key, "is not a whole number");
        out = it->template get<T>();
        return true;
    };
    auto whole = [&](const char* key, auto& out) {
        auto it = h.find(key);
        if (it == h.end()) return true;
        using T = std::decay_t<decltype(out)>;
        // nlohmann stores a parsed -5 as a signed integer, so an unsigned target refuses it; a
        // signed one, such as m_clock, takes it.
        if (std::is_unsigned_v<T> ? !it->is_number_unsigned() : !it->is_number_integer())
            return refuse(key, std::is_unsigned_v<T> ? "is not a whole number from 0" : "is not a whole number");
        out = it->template get<T>();
        return true;
    };
    if (!whole("seed", opts.seed) || !within("width", WINDOW_SIDE_RANGE, opts.width) ||
        !within("height", WINDOW_SIDE_RANGE, opts.height) || !within("dt", FRAME_TIME_RANGE, opts.dt) ||
        !whole("clock", m_clock))
        return false;
    opts.seedGiven = true;
    if (auto it = h.find("scene"); it != h.end()) {
        if (!it->is_string()) return refuse("scene", "is not a scene name");
        opts.scene = *it;
    }
    if (opts.dataDirGiven) {
        std::error_code ec;
        // Begin empties the store before restoring, so a folder that already has one is turned
        // down here.
        if (std::filesystem::exists(std::filesystem::path(opts.dataDir) / "prefs.sqlite3", ec)) {
            error = opts.dataDir + " holds a saved state; a replay writes its own, so give it an empty --data-dir";
            return false;
        }
    } else {
        // mkdtemp overwrites the six X's in place, so templ then holds the real folder name. Only
        // a folder made here is noted for Finish to delete.
        std::string templ = (std::filesystem::temp_directory_path() / "haul-replay-XXXXXX").string();
        if (!mkdtemp(templ.data())) {
            error = "cannot make a temporary data folder for the replay";
            return false;
        }
        m_tempDataDir = templ;
        opts.dataDir = templ;
    }
    m_replaying = true;
    return true;
}

bool RunRecording::Begin(const AppOptions& opts, std::string& error) {
    if (m_replaying) {
        if (!RestoreSavedState(m_replay.header, error)) {
            error = opts.replayFile + ": " + error;
            return false;
        }
        InstallClock();
        return true;
    }
    if (opts.recordFile.empty()) return true;
    m_clock = SystemNow();
    nlohmann::json h;
    h["version"] = 1;
    h["seed"] = opts.seed;
    h["width"] = opts.width;
    h["height"] = opts.height;
    h["dt"] = opts.dt;
    h["scene"] = opts.scene.empty() ? "Main" : opts.scene;
    h["clock"] = m_clock;
    DescribeSavedState(h);
    if (!m_recorder.Open(opts.recordFile, h, error)) return false;
    InstallClock();
    return true;
}

void RunRecording::InstallClock() {
    m_active = true;
    // Both callbacks hold this, so Finish must remove them before the object is destroyed. In a
    // replay the recorder is not open, and the observer leaves m_clock to BeforeFrame.
    VTCore::Utils::TimeUtils::SetClockForTests([this] { return m_clock; });
    engine::Runtime::Get().SetPauseObserver([this](bool paused) {
        if (!m_recorder.IsOpen()) return;
        m_clock = SystemNow();
        m_recorder.RecordPause(paused, m_clock);
    });
}

bool RunRecording::BeforeFrame() {
    if (!m_replaying) return true;
    // m_nextFrame is the index of the frame about to run: a pause with beforeFrame 3 is applied
    // once frames 0 to 2 have been taken. Pauses due after the last frame are still applied before
    // false is returned. The clock is set first so that pause handlers read the recorded time.
    while (m_nextPause < m_replay.pauses.size() && m_replay.pauses[m_nextPause].beforeFrame <= m_nextFrame) {
        const auto& p = m_replay.pauses[m_nextPause++];
        m_clock = p.clock;
        engine::Runtime::Get().SetApplicationPaused(p.paused);
    }
    return m_nextFrame < m_replay.frames.size();
}

float RunRecording::FrameStart(float dt) {
    if (m_replaying) {
        // Past the last recorded frame the caller's dt comes back and the input is left alone.
        if (m_nextFrame >= m_replay.frames.size()) return dt;
        const auto& f = m_replay.frames[m_nextFrame++];
        m_clock = f.clock;
        engine::Input::ApplyFrameState(f.input);
        return f.dt;
    }
    if (m_recorder.IsOpen()) {
        m_clock = SystemNow();
        m_recorder.RecordFrame(dt, m_clock, engine::Input::frameState());
    }
    return dt;
}

bool RunRecording::Finish(std::string& error) {
    bool ok = true;
    if (m_active) {
        // The hooks go before the recorder is closed. Only the recorder can make the result false;
        // a failed folder removal is ignored.
        engine::Runtime::Get().SetPauseObserver(nullptr);
        VTCore::Utils::TimeUtils::SetClockForTests({});
        m_active = false;
    }
    if (m_recorder.IsOpen()) ok = m_recorder.Close(&error);
    if (!m_tempDataDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_tempDataDir, ec);
        m_tempDataDir.clear();
    }
    return ok;
}
