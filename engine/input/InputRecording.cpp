/*
 * Writes a run's input as lines of text and reads such a file back into frames and pauses.
 * InputRecorder opens the file with a JSON header line, then appends one line per frame or pause
 * and remembers any failed write until Close reports it. InputRecording loads the whole file into
 * memory and hands it to Parse, which checks the header before reading the lines in order. The two
 * halves must agree on field order and flag letters, so a change to one needs the same change in
 * the other.
 */
#include "engine/input/InputRecording.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/input/TextLines.h"

namespace engine {
namespace {

constexpr std::uintmax_t MAX_FILE_BYTES = 256ull << 20;

std::string Flags(const Input::FrameState& f) {
    std::string s;
    if (f.held) s += 'h';
    if (f.down) s += 'd';
    if (f.up) s += 'u';
    if (f.back) s += 'b';
    if (f.submit) s += 's';
    // The dash keeps the field present when no flag is set; an empty one would vanish when the
    // line is split and leave six words instead of seven.
    return s.empty() ? "-" : s;
}

std::string Float(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

bool ParseFloat(const std::string& tok, float& out) {
    const std::optional<float> v = ParseFiniteFloat(tok);
    if (v) out = *v;
    return v.has_value();
}

bool ParseInt(const std::string& tok, int64_t& out) {
    char* end = nullptr;
    // strtoll reports overflow through errno but does not clear it on success, so an old ERANGE
    // would otherwise reject a good number.
    errno = 0;
    long long v = std::strtoll(tok.c_str(), &end, 10);
    if (end == tok.c_str() || *end || errno == ERANGE) return false;
    out = v;
    return true;
}

} // namespace

bool InputRecording::Load(const std::string& path, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": is a folder, not a recording";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the recording";
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    // tellg gives -1 when the stream cannot seek, which must be caught before the cast to unsigned
    // turns it into a huge size.
    if (end < 0) {
        error = path + ": cannot read the recording";
        return false;
    }
    auto size = static_cast<std::uintmax_t>(end);
    if (size > MAX_FILE_BYTES) {
        error = path + ": the recording is larger than 256 MB";
        return false;
    }
    in.seekg(0);
    std::string text(size, '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    if (static_cast<std::uintmax_t>(in.gcount()) != size) {
        error = path + ": cannot read the recording";
        return false;
    }
    return Parse(text, path, error);
}

bool InputRecording::Parse(const std::string& text, const std::string& name, std::string& error) {
    header = nlohmann::json::object();
    frames.clear();
    pauses.clear();
    TextLines lines(text);
    std::string line;
    // Frames and pauses read before the bad line stay in place here, so a caller must go by the
    // return value and not by whether frames is empty.
    auto fail = [&](const std::string& why) {
        error = name + ":" + std::to_string(lines.lineNumber()) + ": " + why;
        return false;
    };
    if (!lines.NextLine(line)) {
        error = name + ": the recording is empty";
        return false;
    }
    header = nlohmann::json::parse(line, nullptr, false);
    // With exceptions turned off, bad JSON yields a discarded value that is not an object. It
    // takes the end() branch, and the test below stops before reading through the iterator.
    const auto format = header.is_object() ? header.find("format") : header.end();
    if (format == header.end() || *format != "haul-recording")
        return fail("not a haul recording (the first line must be its JSON header)");
    std::vector<std::string> t;
    while (lines.NextWords(t)) {
        if (t[0] == "f") {
            if (t.size() != 7) return fail("a frame line has 7 fields");
            Frame f;
            int64_t nav = 0;
            if (!ParseFloat(t[1], f.dt) || f.dt < 0.0f || f.dt > 1.0f)
                return fail("frame time '" + t[1] + "' is not in 0..1 s");
            if (!ParseInt(t[2], f.clock)) return fail("clock '" + t[2] + "' is not a whole number");
            if (t[3] != "-") {
                for (char c : t[3]) {
                    switch (c) {
                    case 'h': f.input.held = true; break;
                    case 'd': f.input.down = true; break;
                    case 'u': f.input.up = true; break;
                    case 'b': f.input.back = true; break;
                    case 's': f.input.submit = true; break;
                    default: return fail(std::string("unknown input flag '") + c + "'");
                    }
                }
            }
            // The range is checked before the cast so that a damaged file cannot put a value
            // outside the five navigation steps into the frame.
            if (!ParseInt(t[4], nav) || nav < 0 || nav > 4) return fail("navigation '" + t[4] + "' is not 0..4");
            f.input.nav = static_cast<NavDirection>(nav);
            if (!ParseFloat(t[5], f.input.position.x) || !ParseFloat(t[6], f.input.position.y))
                return fail("the pointer position is not two numbers");
            frames.push_back(f);
        } else if (t[0] == "p") {
            int64_t clock = 0;
            if (t.size() != 3 || (t[1] != "0" && t[1] != "1") || !ParseInt(t[2], clock))
                return fail("a pause line is 'p <0|1> <clock>'");
            // The count of frames so far is the index of the next one: after two frames a pause
            // gets 2. A pause after the last frame gets frames.size(), one past the end, so check
            // it before indexing.
            pauses.push_back({frames.size(), t[1] == "1", clock});
        } else {
            // Garbage can be long: its start is enough to find it.
            return fail("unknown line '" + t[0].substr(0, 24) + (t[0].size() > 24 ? "...'" : "'"));
        }
    }
    return true;
}

bool InputRecorder::Open(const std::string& path, const nlohmann::json& header, std::string& error) {
    Close();
    m_path = path;
    m_failed = false;
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) {
        error = path + ": cannot write the recording: " + std::strerror(errno);
        return false;
    }
    nlohmann::json h = header;
    // Set after copying the caller's fields, so it replaces a format they may hold. The header
    // must be a JSON object or null, since a string key on another kind throws.
    h["format"] = "haul-recording";
    // An indent of -1 keeps the header on one line, as Parse takes just the first line for it.
    // Invalid UTF-8 is replaced, where the default handler would throw.
    WriteLine(h.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (m_failed) {
        error = path + ": cannot write the recording";
        Close();
        return false;
    }
    return true;
}

void InputRecorder::RecordFrame(float dt, int64_t clock, const Input::FrameState& in) {
    WriteLine("f " + Float(dt) + " " + std::to_string(clock) + " " + Flags(in) + " " +
              std::to_string(static_cast<int>(in.nav)) + " " + Float(in.position.x) + " " + Float(in.position.y));
}

void InputRecorder::RecordPause(bool paused, int64_t clock) {
    WriteLine(std::string("p ") + (paused ? "1 " : "0 ") + std::to_string(clock));
}

void InputRecorder::WriteLine(const std::string& line) {
    if (!m_file) return;
    // The failure mark is sticky: later lines that succeed do not clear it, so Close still reports
    // a recording with a gap.
    if (std::fputs(line.c_str(), m_file) < 0 || std::fputc('\n', m_file) == EOF || std::fflush(m_file) != 0)
        m_failed = true;
}

bool InputRecorder::Close(std::string* error) {
    if (!m_file) return !m_failed;
    bool ok = std::fclose(m_file) == 0 && !m_failed;
    m_file = nullptr;
    if (!ok && error) *error = m_path + ": the recording could not be written completely";
    return ok;
}

} // namespace engine
