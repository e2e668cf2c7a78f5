/*
 * Pins down the Base64 codec that carries the packed bucket data. Encoding always pads to groups
 * of four; decoding skips whitespace, and otherwise gives back the bytes or refuses the text with
 * a reason.
 */
#include <gtest/gtest.h>

#include <string>

#include "savedata/Base64.h"

using VTCore::SaveData::Base64;

namespace {

TEST(Base64, Rfc4648Vectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(Base64::Encode(plain), encoded);
        EXPECT_EQ(Base64::Decode(encoded), std::optional<std::string>(plain));
    }
}

TEST(Base64, AllByteValuesRoundTrip) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    // 37 leaves 1 when divided by 3, so the lengths 0, 37 and 74 end in no, two and one padding
    // signs, and the pattern then repeats.
    for (size_t len = 0; len <= bytes.size(); len += 37) {
        std::string part = bytes.substr(0, len);
        EXPECT_EQ(Base64::Decode(Base64::Encode(part)), std::optional<std::string>(part));
    }
    // These two bytes need both '+' and '/', the symbols in which the standard alphabet differs
    // from the URL-safe one.
    EXPECT_EQ(Base64::Encode("\xfb\xff"), "+/8=");
}

TEST(Base64, WhitespaceIsSkipped) {
    EXPECT_EQ(Base64::Decode("Zm9v\r\nYmFy\n"), std::optional<std::string>("foobar"));
    EXPECT_EQ(Base64::Decode(" Zg = = "), std::optional<std::string>("f"));
}

TEST(Base64, MalformedTextIsRefusedWithItsPlace) {
    struct Case {
        const char* text;
        const char* errorMentions;
    };
    // Offsets count from 0, so the '!' after "Zm9v" is at 4. Two complete encodings in a row are
    // refused too, because padding may only end the text.
    const Case cases[] = {
        {"Zm9", "multiple of four"},
        {"Z", "multiple of four"},
        {"Zm9v!A==", "offset 4"},
        {"Zm-v", "'-'"},
        {"Zm9v\x80", "0x80"},
        {"Z===", "padding"},
        {"=AAA", "padding"},
        {"Zg=a", "padding"},
        {"Zg==Zg==", "after the final padding"},
        {"Zm8=Zm8=", "after the final padding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(Base64::Decode(c.text, &error).has_value());
        EXPECT_NE(error.find(c.errorMentions), std::string::npos) << error;
    }
}

} // namespace
