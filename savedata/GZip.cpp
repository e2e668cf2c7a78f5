/*
 * Packs bytes into one gzip member and inflates one or more members back, returning a string, or
 * nothing on failure. Compression reuses a zlib state kept per thread and finishes in a single
 * call, since its buffer is sized for the worst case first. Decompression starts a fresh state per
 * call and works through a fixed chunk, so the output limit is checked before each piece is kept.
 */
#include "savedata/GZip.h"

#include <zlib.h>

#include <climits>

namespace VTCore::SaveData {
namespace {

// windowBits 15 plus 16 selects the gzip wrapper in zlib.
constexpr int GZIP_WINDOW_BITS = 15 + 16;
constexpr size_t CHUNK = 64 * 1024;
// Bucket documents are a few kilobytes: a 4 KiB match hash (memory level 4) compresses them as
// well as the default 64 KiB one, and every reset clears the hash.
constexpr int MEM_LEVEL = 4;

void SetError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

/// One deflate state per thread, reset for each call: setting it up allocates and clears some
/// 256 KiB, which would otherwise cost more than compressing a bucket's few hundred bytes.
class Deflater {
public:
    Deflater() {
        m_ok = deflateInit2(&m_zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GZIP_WINDOW_BITS, MEM_LEVEL,
                            Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Deflater() {
        if (m_ok) deflateEnd(&m_zs);
    }
    // zlib's internal state points back to its z_stream, and a copy would also end the same state
    // twice.
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    std::optional<std::string> Compress(std::string_view bytes) {
        // A failed setup is not retried, so each later call on that thread returns nothing too.
        // The reset keeps the settings but zeroes the counters, which total_out below relies on.
        if (!m_ok || bytes.size() > UINT_MAX || deflateReset(&m_zs) != Z_OK) return std::nullopt;
        // This is the worst-case size, so one Z_FINISH call is enough to reach the end of the
        // stream.
        std::string out(deflateBound(&m_zs, static_cast<uLong>(bytes.size())), '\0');
        m_zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        m_zs.avail_in = static_cast<uInt>(bytes.size());
        m_zs.next_out = reinterpret_cast<Bytef*>(out.data());
        m_zs.avail_out = static_cast<uInt>(out.size());
        if (deflate(&m_zs, Z_FINISH) != Z_STREAM_END) return std::nullopt;
        out.resize(m_zs.total_out);
        return out;
    }

private:
    z_stream m_zs{};
    bool m_ok = false;
};

} // namespace

std::optional<std::string> GZip::Compress(std::string_view bytes) {
    thread_local Deflater deflater;
    return deflater.Compress(bytes);
}

std::optional<std::string> GZip::Decompress(std::string_view data, size_t maxOutputBytes, std::string* error) {
    if (data.empty()) {
        SetError(error, "no gzip data");
        return std::nullopt;
    }
    if (data.size() > UINT_MAX) {
        SetError(error, "gzip data too large");
        return std::nullopt;
    }
    z_stream zs{};
    if (inflateInit2(&zs, GZIP_WINDOW_BITS) != Z_OK) {
        SetError(error, "zlib could not start");
        return std::nullopt;
    }
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());

    std::string out;
    char chunk[CHUNK];
    std::optional<std::string> failure;
    for (;;) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = CHUNK;
        const int rc = inflate(&zs, Z_NO_FLUSH);
        const size_t produced = CHUNK - zs.avail_out;
        // Tested before appending, so out never grows past the limit. With a limit of 100000, a
        // full chunk of 65536 passes, then 40000 more makes 105536 and fails; exactly 100000 is
        // accepted.
        if (out.size() + produced > maxOutputBytes) {
            failure = "inflates to more than " + std::to_string(maxOutputBytes) + " bytes";
            break;
        }
        out.append(chunk, produced);
        if (rc == Z_STREAM_END) {
            // The reset below leaves next_in and avail_in alone, so the next member starts where
            // this one ended and counts towards the same limit.
            if (zs.avail_in == 0) break;
            // Another member follows.
            if (inflateReset(&zs) != Z_OK) {
                failure = "zlib could not continue";
                break;
            }
            continue;
        }
        if (rc == Z_OK) continue;
        // No progress was possible and no input is left, so the data stopped before the stream's
        // end.
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) {
            failure = "gzip data is truncated (ends after " + std::to_string(data.size()) + " bytes)";
        } else {
            const size_t at = data.size() - zs.avail_in;
            failure = std::string(rc == Z_DATA_ERROR ? "not valid gzip data" : "gzip inflate failed") +
                      (zs.msg ? std::string(" (") + zs.msg + ")" : std::string()) + " near byte " + std::to_string(at);
        }
        break;
    }
    inflateEnd(&zs);
    if (failure) {
        SetError(error, *failure);
        return std::nullopt;
    }
    return out;
}

} // namespace VTCore::SaveData
