// Recordings come from disk, mail and editors: whatever the bytes, reading one either gives the
// frames or an error naming the file and line, never a crash (this suite runs under the
// address and undefined-behaviour sanitizers too).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/input/InputRecording.h"

using engine::InputRecording;

namespace {

const std::string HEADER = R"({"format":"haul-recording","seed":1,"width":540,"height":960,"dt":0.0166667})";
// Both pause lines follow the second frame, so they belong before frame index 2. The tests below
// derive variants from this text.
const std::string GOOD = HEADER + "\nf 0.0166667 1000 - 0 0 0\nf 0.0166667 1017 hd 0 270.5 480\np 1 1020\n" +
                         "p 0 9000\nf 0.0166667 9017 u 2 270.5 480\n";

/// True when the text is read; otherwise the error must name the file and a line of the text.
bool ReadsOrNamesTheLine(const std::string& text, InputRecording& rec) {
    std::string error;
    if (rec.Parse(text, "t.rec", error)) return true;
    EXPECT_EQ(error.rfind("t.rec:", 0), 0u) << error;
    const bool empty = error == "t.rec: the recording is empty";
    if (!empty) {
        // The offset 6 skips "t.rec:", and atoi stops at the colon after the number, so "t.rec:2:
        // clock '1.5'" gives 2. A message without a number gives 0, which the lower bound below
        // rejects.
        const int line = std::atoi(error.c_str() + 6);
        // Starts at 1 because text after the last line break counts as a line too, even when it is
        // empty.
        int lines = 1;
        for (char c : text) lines += c == '\n';
        EXPECT_GE(line, 1) << error;
        EXPECT_LE(line, lines) << error;
    }
    return false;
}

} // namespace

TEST(InputRecording, BlankLinesAndCrLfLineEndsReadAsTheSameRecording) {
    InputRecording plain;
    std::string error;
    ASSERT_TRUE(plain.Parse(GOOD, "t.rec", error)) << error;
    std::string crlf;
    for (char c : GOOD) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string cases[] = {
        crlf,
        crlf + "\r\n\r\n",
        HEADER + "\n   \n\t\nf 0.0166667 1000 - 0 0 0\n \t \nf 0.0166667 1017 hd 0 270.5 480\r\n\r\np 1 1020\n" +
            "p 0 9000\n\nf 0.0166667 9017 u 2 270.5 480",
        HEADER + "\r\nf\t0.0166667\t1000 - 0 0 0\r\nf 0.0166667  1017 hd 0 270.5 480 \np 1 1020\r\n" +
            "p 0 9000\r\nf 0.0166667 9017 u 2 270.5 480\r\n",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        InputRecording rec;
        ASSERT_TRUE(rec.Parse(text, "t.rec", error)) << error;
        ASSERT_EQ(rec.frames.size(), plain.frames.size());
        ASSERT_EQ(rec.pauses.size(), plain.pauses.size());
        for (size_t i = 0; i < rec.frames.size(); ++i) {
            EXPECT_EQ(rec.frames[i].clock, plain.frames[i].clock);
            EXPECT_EQ(rec.frames[i].input.held, plain.frames[i].input.held);
            EXPECT_EQ(rec.frames[i].input.position, plain.frames[i].input.position);
        }
        // The 'p 0' line comes after two frame lines, so its index is 2 however many blank lines
        // lie between.
        EXPECT_EQ(rec.pauses[1].beforeFrame, 2u);
        EXPECT_EQ(rec.header["width"], 540);
    }
}

TEST(InputRecording, MalformedRecordingsAreRefusedWithTheirLine) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::string h = HEADER + "\n";
    const Case cases[] = {
        {"", "t.rec: the recording is empty"},
        {"\n", "t.rec:1: not a haul recording"},
        {"{}\n", "t.rec:1: not a haul recording"},
        {R"({"format":5})"
         "\n",
         "t.rec:1: not a haul recording"},
        {"[1,2]\n", "t.rec:1: not a haul recording"},
        {std::string(R"({"format":"haul-recording")"), "t.rec:1: not a haul recording"},
        {h + "f\n", "t.rec:2: a frame line has 7 fields"},
        {h + "f 0.016 1 - 0 0\n", "t.rec:2: a frame line has 7 fields"},
        {h + "f 0.016 1 - 0 0 0 0\n", "t.rec:2: a frame line has 7 fields"},
        {h + "f 1e39 1 - 0 0 0\n", "t.rec:2: frame time '1e39'"},
        {h + "f 1e30 1 - 0 0 0\n", "t.rec:2: frame time '1e30'"},
        {h + "f -0.5 1 - 0 0 0\n", "t.rec:2: frame time '-0.5'"},
        {h + "f nan 1 - 0 0 0\n", "t.rec:2: frame time 'nan'"},
        {h + "f 0.016x 1 - 0 0 0\n", "t.rec:2: frame time '0.016x'"},
        {h + "f 0.016 99999999999999999999 - 0 0 0\n", "t.rec:2: clock '99999999999999999999'"},
        {h + "f 0.016 1.5 - 0 0 0\n", "t.rec:2: clock '1.5'"},
        {h + "f 0.016 1 hq 0 0 0\n", "t.rec:2: unknown input flag 'q'"},
        {h + "f 0.016 1 - 7 0 0\n", "t.rec:2: navigation '7'"},
        {h + "f 0.016 1 - 0 1e39 0\n", "t.rec:2: the pointer position is not two numbers"},
        {h + "f 0.016 1 - 0 0 inf\n", "t.rec:2: the pointer position is not two numbers"},
        {h + "\n\r\n  \np 2 5\n", "t.rec:5: a pause line is 'p <0|1> <clock>'"},
        {h + "p 1\n", "t.rec:2: a pause line is 'p <0|1> <clock>'"},
        {h + "hold the button\n", "t.rec:2: unknown line 'hold'"},
        {h + std::string("\x01\x02\x7f", 3) + "\n", "t.rec:2: unknown line"},
        {h + std::string(10000, 'z') + "\n", "t.rec:2: unknown line 'zzzzzzzzzzzzzzzzzzzzzzzz...'"},
        {h + std::string("f 0.016 1 - 0 0 0\0garbage", 25) + "\n", "t.rec:2: the pointer position"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        InputRecording rec;
        std::string error;
        EXPECT_FALSE(rec.Parse(c.text, "t.rec", error));
        // Only the start is compared, so a case may leave out the rest of the message, as the one
        // with control bytes does.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(InputRecording, TruncatedOrScrambledRecordingsNeverCrash) {
    // Every cut of a good recording (a run that died mid-write, a partial download), then a few
    // hundred copies with bytes overwritten from a fixed sequence.
    for (size_t n = 0; n <= GOOD.size(); ++n) {
        SCOPED_TRACE(n);
        InputRecording rec;
        // The result is dropped because a cut may be readable, for example right after a whole
        // frame line. A refused cut still has its error checked.
        ReadsOrNamesTheLine(GOOD.substr(0, n), rec);
    }
    // The explicit length keeps the zero byte, where a plain conversion from the literal would
    // stop. The last two bytes are outside ASCII.
    const std::string bytes = std::string("\r\n\t \0#-+.e9fpxhdu", 18) + "\xff\x80";
    uint32_t state = 12345;
    auto next = [&state] {
        // Unsigned arithmetic wraps without undefined behaviour, and the fixed seed repeats the
        // same texts on each run. The shift drops the low bits, which have short periods with a
        // power-of-two modulus.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int i = 0; i < 400; ++i) {
        std::string text = GOOD;
        for (int k = 0, edits = 1 + static_cast<int>(next() % 4); k < edits; ++k) {
            // The header stays mostly whole so that the frame lines are reached.
            const size_t at = HEADER.size() / 2 + next() % (text.size() - HEADER.size() / 2);
            // Overwriting keeps the length, so the range of at stays valid: from the middle of the
            // header to the last byte. Two edits may hit the same byte.
            text[at] = bytes[next() % bytes.size()];
        }
        SCOPED_TRACE(text);
        InputRecording rec;
        if (ReadsOrNamesTheLine(text, rec))
            for (const InputRecording::Frame& f : rec.frames) {
                // An accepted frame time must lie between 0 and 1, both included; NaN would fail
                // both comparisons.
                EXPECT_GE(f.dt, 0.0f);
                EXPECT_LE(f.dt, 1.0f);
            }
    }
}
