/*
 * Checks a fast JSON reader against nlohmann::json. A table of texts says for each one whether the
 * reader must take it or decline it by returning false. Whatever it takes is parsed again by the
 * library, and Same compares the two trees more strictly than the library's own equality does. A
 * second test puts the .json files under the assets folder through the same comparison, and there
 * a declined file is a failure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/assets/JsonFastRead.h"

using engine::assets_internal::FastReadJson;
using nlohmann::json;

namespace {

/// Equal down to the kind of every value (the library's == takes 1 and 1u and -0.0 and 0.0 alike).
::testing::AssertionResult Same(const json& a, const json& b, const std::string& at = "") {
    // Once this has passed, a and b are of one kind, so the branches below only need to ask what a
    // is.
    if (a.type() != b.type())
        return ::testing::AssertionFailure()
               << "kinds differ at '" << at << "': " << a.type_name() << " vs " << b.type_name();
    if (a.is_object()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << "member counts differ at '" << at << "'";
        // Both iterators can advance together: the sizes are equal, and a json object keeps its
        // members sorted by key, so the order they had in the text plays no part.
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
            if (ia.key() != ib.key()) return ::testing::AssertionFailure() << "keys differ at '" << at << "'";
            // The path grows with each level, so a fault inside {"o": {"l": [1, 2]}} is reported
            // at a place such as '.o.l[1]'.
            if (auto r = Same(*ia, *ib, at + "." + ia.key()); !r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << "lengths differ at '" << at << "'";
        for (size_t i = 0; i < a.size(); ++i)
            if (auto r = Same(a[i], b[i], at + "[" + std::to_string(i) + "]"); !r) return r;
        return ::testing::AssertionSuccess();
    }
    // Needed because -0.0 == 0.0 holds, so the value comparison below would let a lost sign
    // through.
    if (a.is_number_float() && std::signbit(a.get<double>()) != std::signbit(b.get<double>()))
        return ::testing::AssertionFailure() << "signs differ at '" << at << "'";
    if (a != b) return ::testing::AssertionFailure() << "values differ at '" << at << "': " << a << " vs " << b;
    return ::testing::AssertionSuccess();
}

// Nested(2) gives "[[]]": depth arrays, one inside the other, with the innermost empty.
std::string Nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

} // namespace

TEST(JsonFastRead, ReadsWhatTheLibraryReadsAndDeclinesTheRest) {
    struct Case {
        std::string text;
        bool taken; // false: left to the library (malformed, or a case it does not take on)
    };
    // A declined text need not be malformed. The library accepts a repeated key, reads
    // 12345678901234567890 as an unsigned 64-bit number and turns -9223372036854775809, one below
    // the signed 64-bit minimum, into a double; the reader must still return false for all three.
    // Among the accepted numbers the kinds matter: the library stores 1 as unsigned but -2 and -0
    // as signed.
    const Case cases[] = {
        // Value kinds as the library gives them.
        {R"({"a": 1, "b": -2, "c": 0, "d": -0, "e": 1.5, "f": -0.0, "g": 1e3, "h": 2E-2, "i": 1.25e+2})", true},
        {R"([123456789012345678, -123456789012345678, 0.1, 0.30000000000000004, 5e-324, 1.7976931348623157e308])",
         true},
        {R"({"s": "plain", "esc": "q\" b\\ s\/ \b\f\n\r\t", "utf": "caf\u00e9-é-€-😀", "": ""})", true},
        {R"(["\u0000x", "\u00E9\u20aC", "\ud83d\ude00", "a\u0041b"])", true},
        {R"({"utf": "é-€-😀-ü", "esc": "q\" b\\ s\/ \b\f\n\r\t"})", true},
        {R"({"t": true, "f": false, "n": null, "o": {}, "l": [], "deep": {"x": [[{"y": [1, {}]}]]}})", true},
        {" \r\n\t{ \"a\" : [ 1 , 2 ] } \n", true},
        {"\"alone\"", true},
        {"7", true},
        // Left to the library: it names the fault.
        {"", false},
        {"   ", false},
        {"{", false},
        {R"({"a": 1,})", false},
        {R"([1, 2,])", false},
        {R"({"a" 1})", false},
        {R"({a: 1})", false},
        {R"({"a": 1} x)", false},
        {R"({"a": 1}{})", false},
        {R"({"a": 1, "a": 2})", false},
        {R"({"a": 01})", false},
        {R"({"a": 1.})", false},
        {R"({"a": .5})", false},
        {R"({"a": 1e})", false},
        {R"({"a": +1})", false},
        {R"({"a": -})", false},
        {R"({"a": tru})", false},
        {R"({"a": nul})", false},
        {R"({"a": 1e400})", false},
        {R"({"a": 12345678901234567890})", false},
        {R"({"a": -9223372036854775809})", false},
        {"{\"a\": \"tab\tinside\"}", false},
        {"{\"a\": \"cut", false},
        {R"({"a": "bad \x"})", false},
        {"{\"a\": \"\xC0\xAF\"}", false},     // overlong
        {"{\"a\": \"\xED\xA0\x80\"}", false}, // a surrogate
        {"{\"a\": \"\xF4\x90\x80\x80\"}", false},
        {"{\"a\": \"\xE2\x82\"}", false},
        {"\xEF\xBB\xBF{}", false}, // a byte-order mark
        {"// comment\n{}", false},
        {R"(["\ud83d"])", false}, // half a pair
        {R"(["\ud83dx"])", false},
        {R"(["\ude00"])", false},
        {R"(["\ud83d\u0041"])", false},
        {R"(["\u12g4"])", false},
        {R"(["\u12"])", false},
        {Nested(255), true},
        {Nested(256), false},
        {Nested(300), false},
    };
    for (const Case& c : cases) {
        // Cut short because the nested texts run to hundreds of characters; Nested(300) alone has
        // 600.
        SCOPED_TRACE(c.text.substr(0, 80));
        json quick;
        // The last argument bounds the depth. With 256, the table expects 255 nested arrays to be
        // taken and 256 to be declined, so changing it means changing those cases too.
        const bool taken = FastReadJson(c.text, quick, 256);
        EXPECT_EQ(taken, c.taken);
        // Declined texts must stop here, since json::parse throws on the malformed ones.
        if (!taken) continue;
        json library = json::parse(c.text);
        EXPECT_TRUE(Same(quick, library));
    }
}

TEST(JsonFastRead, EveryShippedDocumentReadsAsTheLibraryReadsIt) {
    int read = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(HAUL_ASSETS_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        // Binary mode hands the bytes over as they are on disk, without any translation of line
        // ends.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string text = ss.str();
        SCOPED_TRACE(entry.path().string());
        json quick;
        // A declined file ends the test at once, while a difference found on the next line lets
        // the walk go on to the other files.
        ASSERT_TRUE(FastReadJson(text, quick, 256));
        EXPECT_TRUE(Same(quick, json::parse(text)));
        ++read;
    }
    // Without a lower bound, a folder with no .json files in it would pass with nothing compared.
    EXPECT_GT(read, 50); // the content folder was found
}
