/*
 * Pins down how SaveJson turns text into typed values and back. ParseOk feeds the tests that
 * expect success, while the rejection test calls Parse directly to see its error. Number typing
 * comes first, then float rounding, then a full write and read round trip, then output for values
 * JSON can't hold, and last the input that must be refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "savedata/SaveJson.h"

using VTCore::SaveData::SaveJson;
using VTCore::SaveData::SaveTable;
using VTCore::SaveData::SaveValue;
using Kind = SaveValue::Kind;

namespace {

// The check is non-fatal because a function returning a value can't use ASSERT; on failure the
// test carries on with a default SaveValue.
SaveValue ParseOk(const std::string& text) {
    SaveJson::ParseResult r = SaveJson::Parse(text);
    EXPECT_TRUE(r.value.has_value()) << text << ": " << r.error;
    return r.value ? *r.value : SaveValue();
}

TEST(SaveJson, NumbersAreTypedByTheirCharacters) {
    struct Case {
        const char* text;
        Kind kind;
        int64_t integer; // for ints and longs
        float real;      // for floats
    };
    // Fields that don't apply to a row's kind stay 0 and aren't compared. The last row is 2^64,
    // which no int64_t holds, so it becomes a Float instead of an error.
    const Case cases[] = {
        {"5", Kind::Int, 5, 0},
        {"-5", Kind::Int, -5, 0},
        {"0", Kind::Int, 0, 0},
        {"2.5", Kind::Float, 0, 2.5f},
        {"-0.125", Kind::Float, 0, -0.125f},
        {"3.0", Kind::Float, 0, 3.0f},
        {"1e3", Kind::Float, 0, 1000.0f},
        {"2.5E-1", Kind::Float, 0, 0.25f},
        {"999999999", Kind::Int, 999999999, 0},          // 9 characters
        {"-99999999", Kind::Int, -99999999, 0},          // 9 characters with the sign
        {"2147483647", Kind::Int, 2147483647, 0},        // 10 characters, the largest int
        {"2147483648", Kind::Long, 2147483648LL, 0},     // 10 characters, one past it
        {"3000000000", Kind::Long, 3000000000LL, 0},     // 10 characters
        {"-2147483647", Kind::Int, -2147483647, 0},      // 11 characters
        {"-2147483648", Kind::Long, -2147483648LL, 0},   // 11 characters: magnitude past the limit
        {"99999999999", Kind::Long, 99999999999LL, 0},   // 11 characters
        {"100000000000", Kind::Long, 100000000000LL, 0}, // 12 characters
        {"9223372036854775807", Kind::Long, std::numeric_limits<int64_t>::max(), 0},
        {"-9223372036854775808", Kind::Long, std::numeric_limits<int64_t>::min(), 0},
        {"18446744073709551616", Kind::Float, 0, 18446744073709551616.0f}, // past 64 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Inside an array the number ends at the bracket, not at the end of the text, and is read
        // back as element 0.
        SaveValue v = ParseOk(std::string("[") + c.text + "]");
        ASSERT_NE(v.AsList(), nullptr);
        const SaveValue& n = v.AsList()->at(0);
        // Fatal, since the accessors dereferenced below are chosen by the expected kind.
        ASSERT_EQ(n.GetKind(), c.kind) << SaveValue::KindName(n.GetKind());
        if (c.kind == Kind::Int) {
            EXPECT_EQ(*n.AsInt(), c.integer);
        } else if (c.kind == Kind::Long) {
            EXPECT_EQ(*n.AsLong(), c.integer);
        } else {
            // Exact comparison works here because each expected float in the table is exactly
            // representable in binary.
            EXPECT_EQ(*n.AsFloat(), c.real);
        }
    }
}

TEST(SaveJson, FloatsParseFromTheirDigitsNotThroughDouble) {
    // 1.00000005960464477539 lies exactly between two floats when read as a double first;
    // correct rounding from the digits picks the upper one.
    SaveValue v = ParseOk("[1.000000059604644775390625000001]");
    // The digits are a hair above 1 + 2^-24, the midpoint between 1 and the next float. A double
    // drops that last hair, and the tie would then round to even, giving 1.0.
    EXPECT_EQ(*v.AsList()->at(0).AsFloat(), std::nextafter(1.0f, 2.0f));
}

TEST(SaveJson, WrittenValuesReadBackWithTheirTypes) {
    SaveTable nested;
    nested["list"] =
        SaveValue::List{SaveValue(1), SaveValue(2.5f), SaveValue("x"), SaveValue(nullptr), SaveValue(true)};
    SaveTable t;
    t["int"] = SaveValue(5);
    // One above the int minimum: -2147483648 is typed as Long by the parser, so it wouldn't return
    // as an Int.
    t["negative"] = SaveValue(-2147483647);
    t["long"] = SaveValue(int64_t{3000000000});
    t["minLong"] = SaveValue(std::numeric_limits<int64_t>::min());
    t["whole float"] = SaveValue(3.0f);
    t["tiny float"] = SaveValue(1e-30f);
    t["huge float"] = SaveValue(3e38f);
    t["tenth"] = SaveValue(0.1f);
    const char raw[] = "quote\" backslash\\ newline\n tab\t nul\0 \x01 \xc3\xa9 \xf0\x9f\x9a\x9a";
    // The explicit length keeps the embedded nul and drops only the literal's own terminator.
    t["text"] = SaveValue(std::string(raw, sizeof raw - 1));
    // A string of digits must stay a string and not turn into an Int.
    t["money"] = SaveValue("1250");
    t["nested"] = SaveValue(nested);
    t[""] = SaveValue(false);

    const std::string text = SaveJson::Write(SaveValue(t));
    SaveValue back = ParseOk(text);
    EXPECT_EQ(back, SaveValue(t)) << text;
    // Without the ".0" the value would be read back as an Int.
    EXPECT_NE(text.find("\"whole float\":3.0"), std::string::npos) << text;
    // The comma in the search proves the number stops there, so 0.100000001 would fail; it needs
    // "tenth" not to be the last key written.
    EXPECT_NE(text.find("\"tenth\":0.1,"), std::string::npos) << "shortest float form: " << text;
}

TEST(SaveJson, WriterKeepsItsOutputReadable) {
    // Not UTF-8: the bad bytes become U+FFFD, so the document still loads.
    SaveValue bad(
        std::string("a\xff"
                    "b\xc0\xaf"
                    "c\xed\xa0\x80"
                    "d\xe2\x82",
                    12));
    SaveValue back = ParseOk(SaveJson::Write(bad));
    ASSERT_NE(back.AsString(), nullptr);
    EXPECT_EQ(back.AsString()->substr(0, 1), "a");
    // The literal is split because b is a hex digit and would otherwise join the \xBD escape.
    EXPECT_NE(back.AsString()->find("\xEF\xBF\xBD"
                                    "b"),
              std::string::npos);
    // The cut-off sequence at the end is replaced too, so the text ends with the last byte of
    // U+FFFD.
    EXPECT_EQ(back.AsString()->back(), '\xBD');

    // Non-finite floats are not JSON; they are written as null.
    SaveValue::List odd{SaveValue(std::numeric_limits<float>::infinity()), SaveValue(std::nanf(""))};
    EXPECT_EQ(SaveJson::Write(SaveValue(odd)), "[null,null]");
}

TEST(SaveJson, RejectsWhatIsNotOneJsonValue) {
    // Together these two pin the limit from both sides: MAX_DEPTH nested lists load, one more is
    // refused.
    const std::string deep = std::string(SaveJson::MAX_DEPTH + 1, '[') + std::string(SaveJson::MAX_DEPTH + 1, ']');
    const std::string okDepth = std::string(SaveJson::MAX_DEPTH, '[') + std::string(SaveJson::MAX_DEPTH, ']');
    EXPECT_TRUE(SaveJson::Parse(okDepth).value.has_value());
    const std::string cases[] = {"",      "{",   "{\"a\":}",    "[1,]",
                                 "{} {}", "tru", "{\"a\":1,,}", "\"\xff\"",
                                 "NaN",   "01",  deep,          std::string(1000000, '[')};
    for (const std::string& text : cases) {
        // Shortened because one case is a million characters long.
        SCOPED_TRACE(text.substr(0, 40));
        SaveJson::ParseResult r = SaveJson::Parse(text);
        EXPECT_FALSE(r.value.has_value());
        EXPECT_FALSE(r.error.empty());
    }
    EXPECT_NE(SaveJson::Parse("{\"a\": x}").error.find("byte"), std::string::npos);
}

} // namespace
