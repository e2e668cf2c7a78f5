/*
 * Turns sound files into shared clips, either with all samples at hand, decoded on first demand,
 * or decoded in slices through an AudioDecoder. Loading picks a file, looks it up in the cache and
 * builds the clip; a file still on its way gets a decoder that waits for it. Clips with slices
 * left sit in a pending list, which DecodeAheadAll works through under a frame budget until each
 * is ready. Slices of one clip are serialised by its own mutex, and the list has another, taken
 * first when both are needed.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LoadContext.h"
#include "engine/assets/LateFiles.h"
#include "engine/audio/OggReader.h"
#include "engine/audio/WavReader.h"
#include "engine/runtime/Log.h"

namespace engine {
namespace {
// Keyed by normalised file path. The cache shares ownership, so clearing it leaves clips that
// others still hold alive.
std::map<std::string, std::shared_ptr<AudioClip>>& Cache() {
    static std::map<std::string, std::shared_ptr<AudioClip>> s_cache;
    return s_cache;
}

// Clips whose decoder has slices left, in the order they were made.
struct Pending {
    // Guards the list below, whose plain pointers own nothing: a clip takes itself out in its
    // destructor.
    std::mutex mutex;
    std::vector<AudioClip*> clips;
};
Pending& PendingClips() {
    // Never destroyed: clips held by other statics (the cache, the mixer's voices) leave this
    // list as they go at exit, in whatever order those statics end.
    static Pending* s_pending = new Pending;
    return *s_pending;
}

/// A file on its way: opens it by its first bytes once it is there.
class LateFileDecoder : public AudioDecoder {
public:
    LateFileDecoder(std::filesystem::path path, std::string name) : m_path(std::move(path)), m_name(std::move(name)) {}
    Status Open(Format& format) override {
        std::error_code ec;
        // Presence is tested before the wait, so a file that has arrived opens even if its wait is
        // over. WAITING leaves the decoder unchanged, and Open can be tried again with the next
        // slice.
        if (!std::filesystem::is_regular_file(m_path, ec)) {
            if (LateFiles::Awaited(m_path)) return Status::WAITING;
            Debug::LogError("Audio: " + m_path.string() + " did not arrive; the sound stays silent");
            return Status::FAILED;
        }
        try {
            m_inner = OpenSoundFile(m_path.string(), m_name);
            return m_inner->Open(format);
        } catch (const AudioClipError& e) {
            Debug::LogError(std::string("Audio: ") + e.what());
            return Status::FAILED;
        }
    }
    size_t Read(float* out, size_t maxFrames) override { return m_inner ? m_inner->Read(out, maxFrames) : 0; }

private:
    std::filesystem::path m_path;
    std::string m_name;
    std::unique_ptr<AudioDecoder> m_inner;
};

/// A WAV behind the decoder interface (a late file that turned out to be one).
class WavDecoder : public AudioDecoder {
public:
    explicit WavDecoder(std::shared_ptr<AudioClip> clip) : m_clip(std::move(clip)) {}
    Status Open(Format& format) override {
        format = {m_clip->frequency(), m_clip->channels(), m_clip->samples()};
        return Status::OPEN;
    }
    size_t Read(float* out, size_t maxFrames) override {
        const std::vector<float>& data = m_clip->data();
        const size_t channels = static_cast<size_t>(m_clip->channels());
        // Positions count frames while the vector counts floats: in stereo, frame 10 starts at
        // float 20. At the end n is 0 and nothing is copied.
        const size_t n = std::min(maxFrames, m_clip->samples() - m_at);
        std::memcpy(out, data.data() + m_at * channels, n * channels * sizeof(float));
        m_at += n;
        return n;
    }

private:
    std::shared_ptr<AudioClip> m_clip;
    size_t m_at = 0;
};

// Goes by content, not extension, so a .wav name holding Ogg data still opens as Ogg. A file that
// is missing or shorter than four bytes gives false.
bool IsOgg(const std::string& path) {
    char magic[4] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(magic, 4);
    return in.gcount() == 4 && std::memcmp(magic, "OggS", 4) == 0;
}

} // namespace

std::unique_ptr<AudioDecoder> OpenSoundFile(const std::string& path, const std::string& name) {
    if (IsOgg(path)) return OggReader::OpenFile(path);
    return std::make_unique<WavDecoder>(WavReader::ReadFile(path, name));
}

// A channel count below 1 is taken as 1, which also keeps the division valid. Incomplete frames
// are not counted: 5 floats in stereo make 2 frames.
AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> samples)
    : m_name(std::move(name)),
      m_frequency(frequency),
      m_channels(channels < 1 ? 1 : channels),
      m_frames(samples.size() / static_cast<size_t>(channels < 1 ? 1 : channels)),
      m_data(std::move(samples)) {}

AudioClip::AudioClip(std::string name, int frequency, int channels, size_t frames,
                     std::function<std::vector<float>()> decode)
    : m_name(std::move(name)),
      m_frequency(frequency),
      m_channels(channels < 1 ? 1 : channels),
      m_frames(frames),
      m_decode(std::move(decode)),
      m_decoded(false) {}

// Frequency, channels and length are placeholders until the decoder opens and reports the real
// ones.
AudioClip::AudioClip(std::string name, std::unique_ptr<AudioDecoder> decoder)
    : m_name(std::move(name)),
      m_frequency(44100),
      m_channels(1),
      m_frames(0),
      m_decoded(false),
      m_decoder(std::move(decoder)),
      m_ready(false) {
    DecodeSlice(0); // opens it when it is there: its length is known from the start
    // A file that failed to open or holds no frames is finished already and never enters the list.
    if (ready()) return;
    Pending& p = PendingClips();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.clips.push_back(this);
    m_pending = true;
}

AudioClip::~AudioClip() {
    // The flag stays set after a finished clip has left the list; the erase then simply finds
    // nothing.
    if (!m_pending) return;
    Pending& p = PendingClips();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.clips.erase(std::remove(p.clips.begin(), p.clips.end(), this), p.clips.end());
}

// True only before the decoder has opened; a clip that is open but partly decoded is no longer
// awaited.
bool AudioClip::awaiting() const {
    std::lock_guard<std::mutex> lock(m_decoderMutex);
    return m_decoder && !m_open && !ready();
}

// Opens the decoder if needed, then decodes up to maxFrames more; returns true once nothing is
// left to do. With 0 it only opens, unless the sound is empty or failed, which finishes it.
bool AudioClip::DecodeSlice(size_t maxFrames) {
    std::lock_guard<std::mutex> lock(m_decoderMutex);
    if (ready()) return true;
    auto finish = [&] {
        m_data.resize(m_frames * static_cast<size_t>(m_channels), 0.0f);
        m_decoder.reset();
        m_decoded.store(true, std::memory_order_release);
        // Stored last with release order, so a thread that sees the flag through an acquire load
        // also sees the samples and the length.
        m_ready.store(true, std::memory_order_release);
        return true;
    };
    if (!m_open) {
        AudioDecoder::Format f;
        switch (m_decoder->Open(f)) {
        case AudioDecoder::Status::WAITING: return false;
        // A failed sound becomes an empty, ready clip, so nobody keeps waiting for it.
        case AudioDecoder::Status::FAILED: m_frames = 0; return finish();
        case AudioDecoder::Status::OPEN: break;
        }
        m_open = true;
        m_frequency = f.frequency;
        m_channels = f.channels < 1 ? 1 : f.channels;
        m_frames = f.frames;
        // The full length is allocated as silence once and slices are written in place. If a
        // 1000-frame sound stops at frame 900, the last 100 are already zero.
        m_data.assign(m_frames * static_cast<size_t>(m_channels), 0.0f);
    }
    const size_t want = std::min(maxFrames, m_frames - m_decodedFrames);
    const size_t got = want == 0 ? 0 : m_decoder->Read(m_data.data() + m_decodedFrames * m_channels, want);
    m_decodedFrames += got;
    if (got < want) {
        // A damaged stream: what is left plays as silence, the clip keeps its length.
        Debug::LogError("Audio: " + m_name + ": the sound ends early at frame " + std::to_string(m_decodedFrames) +
                        "; the rest is silent");
        return finish();
    }
    return m_decodedFrames >= m_frames ? finish() : false;
}

bool AudioClip::DecodeAhead(size_t maxFrames) { return DecodeSlice(maxFrames); }

void AudioClip::DecodeAheadAll(size_t maxFrames) {
    // The lock is held for the whole pass, so a pending clip being destroyed on another thread
    // waits in its destructor until the pass is over.
    Pending& p = PendingClips();
    std::lock_guard<std::mutex> lock(p.mutex);
    // Those a voice waits for first (a stable order: the rest keep theirs).
    std::stable_partition(p.clips.begin(), p.clips.end(),
                          [](const AudioClip* c) { return c->m_wanted.load(std::memory_order_relaxed); });
    size_t left = maxFrames;
    for (AudioClip* c : p.clips) {
        if (left == 0) break;
        const size_t before = c->m_decodedFrames;
        c->DecodeSlice(left);
        // Only frames really decoded are charged: with a budget of 1000, a clip that yields 600
        // leaves 400 for the next, and one still waiting for its file costs nothing.
        left -= std::min(left, c->m_decodedFrames - before);
    }
    p.clips.erase(std::remove_if(p.clips.begin(), p.clips.end(), [](const AudioClip* c) { return c->ready(); }),
                  p.clips.end());
}

void AudioClip::DecodeNow() const {
    if (m_decoder) {
        // Asked for every sample at once (not the mixer): the rest is decoded now.
        auto* self = const_cast<AudioClip*>(this);
        // Works in slices of 65,536 frames, releasing the mutex between them. A file that has not
        // arrived leaves m_open false, which ends the loop instead of spinning, with no samples
        // yet.
        while (!self->DecodeSlice(1u << 16) && self->m_open) {}
        return;
    }
    // Concurrent callers wait for the one decode. If it throws, the flag stays unset and the next
    // call tries again.
    std::call_once(m_decodeOnce, [this] {
        std::vector<float> samples = m_decode ? m_decode() : std::vector<float>();
        // Whatever the decoder gave, the clip keeps the length it was made with.
        samples.resize(m_frames * static_cast<size_t>(m_channels), 0.0f);
        m_data = std::move(samples);
        // Drops the function along with whatever it captured.
        m_decode = nullptr;
        m_decoded.store(true, std::memory_order_release);
    });
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& assetPath) {
    const std::string ext = std::filesystem::path(assetPath).extension().string();
    const bool named = ext == ".ogg" || ext == ".wav";
    const std::string stem = named ? assetPath.substr(0, assetPath.size() - ext.size()) : assetPath;
    const std::string name = std::filesystem::path(stem).filename().string();
    // Candidates in order of preference: the compressed file first.
    std::vector<std::filesystem::path> files;
    // "sounds/Click" tries Click.ogg, then Click.wav; "sounds/Click.wav" tries that file alone.
    // Both give the name "Click".
    for (const char* e : named ? std::vector<const char*>{ext.c_str()} : std::vector<const char*>{".ogg", ".wav"}) {
        auto f = AssetDatabase::Resolve(stem, e);
        if (!f) throw AudioClipError(stem + e, "asset path is malformed or outside the asset root");
        files.push_back(f->lexically_normal());
    }
    std::error_code ec;
    std::filesystem::path chosen;
    bool late = false;
    // Files already present are tried before awaited ones, so a WAV on disk wins over an Ogg still
    // being fetched.
    for (const auto& f : files)
        if (std::filesystem::is_regular_file(f, ec)) {
            chosen = f;
            break;
        }
    if (chosen.empty())
        for (const auto& f : files)
            if (LateFiles::Awaited(f)) {
                chosen = f;
                late = true;
                break;
            }
    // With no file found the last candidate serves as key, so a clip cached under it is still
    // returned. A late file has the same key before and after it arrives, so later loads share its
    // clip.
    const std::string key = (chosen.empty() ? files.back() : chosen).string();
    auto& slot = Cache()[key];
    if (!slot) {
        if (chosen.empty()) {
            // The lookup above inserted an empty entry; it must go before the throw.
            Cache().erase(key);
            throw AudioClipError(key, "file not found" + std::string(named ? "" : " (nor " + name + ".ogg)") +
                                          " (sounds are generated by the build: run the build once)");
        }
        try {
            if (late)
                slot = std::make_shared<AudioClip>(name, std::make_unique<LateFileDecoder>(chosen, name));
            else if (IsOgg(key))
                slot = OggReader::ReadFile(key, name);
            else
                slot = WavReader::ReadFile(key, name);
        } catch (...) {
            Cache().erase(key);
            throw;
        }
    }
    return slot;
}

void AudioClip::ClearCache() { Cache().clear(); }

void FieldCodec<std::shared_ptr<AudioClip>>::Read(const nlohmann::json& j, std::shared_ptr<AudioClip>& out,
                                                  LoadContext& ctx, const std::string& path) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (!j.is_string())
        ctx.Fail(path, std::string("expected a sound path (\"sounds/Click\") or null, got ") + LoadContext::KindOf(j));
    try {
        // `out` is assigned only when loading succeeds; a failure is reported at the field's JSON
        // path.
        out = AudioClip::Load(j.get<std::string>());
    } catch (const AudioClipError& e) {
        ctx.Fail(path, e.what());
    }
}

} // namespace engine
