/*
 * Tests the document format in which a bucket is stored: a JSON object whose "data" member holds
 * the table as JSON, packed with GZip and written as Base64. Decode also accepts the bare table as
 * plain JSON, and empty text as an empty table. Damage is placed at each layer in turn to show
 * that it is refused with a reason. The interop tests exchange documents with Python and the
 * command-line tools, so that an error shared by the encoder and decoder can't hide.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "savedata/Base64.h"
#include "savedata/BucketDocument.h"
#include "savedata/GZip.h"
#include "savedata/SaveJson.h"

namespace fs = std::filesystem;
using namespace VTCore::SaveData;

namespace {

// Takes tool names separated by spaces. The shell loop leaves with 1 at the first name it can't
// find, so the result is true only when all are present.
bool HaveTools(const char* tools) {
    return std::system(
               (std::string("for t in ") + tools + "; do command -v $t >/dev/null 2>&1 || exit 1; done").c_str()) == 0;
}

/// Runs a shell command and returns its standard output; `status` receives the exit status.
std::string RunShell(const std::string& command, int& status) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    // If no shell can be started the caller sees -1 and empty output, which fails its check for 0.
    if (!pipe) {
        status = -1;
        return out;
    }
    // Appending by length rather than as a C string keeps zero bytes in the output. The loop ends
    // when fread returns 0, at the end of the output or on an error.
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
    // pclose gives the wait status, in which an exit code of 1 shows as 256 on Linux, so callers
    // should only compare it with 0.
    status = pclose(pipe);
    return out;
}

// Owns a fresh directory and deletes it with its contents when it goes out of scope, also when a
// failed ASSERT leaves the test early.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "haul_doc_XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs the string's writable buffer, and tmpl
        // holds the real name only afterwards.
        if (mkdtemp(tmpl.data())) m_path = tmpl;
    }
    ~TempDir() {
        // The overload with an error code reports a failure instead of throwing it, which matters
        // in a destructor.
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    fs::path Write(const std::string& name, const std::string& bytes) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before its path is returned.
        std::ofstream(m_path / name, std::ios::binary) << bytes;
        return m_path / name;
    }

private:
    fs::path m_path;
};

// Puts bytes into a well-formed envelope without checking them, so a test can damage the packed
// layer alone and be sure that the outer JSON and the Base64 are sound.
std::string Wrapped(const std::string& gzipBytes) {
    return "{\"version\":\"0.0.1.0\",\"compressed\":true,\"data\":\"" + Base64::Encode(gzipBytes) + "\"}";
}

// Takes the document apart by hand, layer by layer, instead of relying on Decode, which is only
// tried at the end.
TEST(BucketDocument, CompressedFormCarriesTheTableAsBase64GZipJson) {
    SaveTable table;
    table["simple_bank_money"] = "250";
    const std::string doc = BucketDocument::Encode(table);

    SaveJson::ParseResult outer = SaveJson::Parse(doc);
    ASSERT_TRUE(outer.value);
    const SaveTable& members = *outer.value->AsTable();
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members.at("version"), SaveValue("0.0.1.0"));
    EXPECT_EQ(members.at("compressed"), SaveValue(true));
    std::optional<std::string> packed = Base64::Decode(*members.at("data").AsString());
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->substr(0, 2), "\x1f\x8b") << "gzip magic";
    // The second argument caps the unpacked size, here at 1 MiB. The inner JSON is compared as
    // exact text, so it must be written without spaces.
    EXPECT_EQ(GZip::Decompress(*packed, 1 << 20), std::optional<std::string>("{\"simple_bank_money\":\"250\"}"));

    BucketDocument::DecodeResult back = BucketDocument::Decode(doc);
    ASSERT_TRUE(back.table) << back.error;
    EXPECT_EQ(*back.table, table);
}

TEST(BucketDocument, PlainObjectAndEmptyTextLoad) {
    BucketDocument::DecodeResult plain = BucketDocument::Decode("{\"haptic_enabled\": 0}");
    ASSERT_TRUE(plain.table) << plain.error;
    EXPECT_EQ(*plain.table, (SaveTable{{"haptic_enabled", SaveValue(0)}}));

    // "compressed": false means the object itself is the table, members and all.
    BucketDocument::DecodeResult uncompressed = BucketDocument::Decode("{\"compressed\":false,\"a\":1}");
    ASSERT_TRUE(uncompressed.table);
    EXPECT_EQ(uncompressed.table->size(), 2u);

    // Empty text counts as a table without entries and not as damage, so has_value alone does not
    // tell a caller that something was stored.
    BucketDocument::DecodeResult empty = BucketDocument::Decode("");
    ASSERT_TRUE(empty.table);
    EXPECT_TRUE(empty.table->empty());

    EXPECT_EQ(BucketDocument::Decode(BucketDocument::EncodePlain(*plain.table)).table, plain.table);
}

TEST(BucketDocument, UnreadableDocumentsAreRefusedWithAReason) {
    const std::string gz = *GZip::Compress("{\"a\":1,\"b\":\"some text to make it longer\"}");
    std::string badCrc = gz;
    // A GZip stream ends in four bytes of CRC and four of length. The sixth byte from the end lies
    // in the CRC, so the packed data is intact and only the checksum disagrees.
    badCrc[badCrc.size() - 6] ^= 0x40;
    std::string badHeader = gz;
    // The first byte of the GZip magic number, so the stream is refused before any unpacking.
    badHeader[0] = 'x';
    // A long run of one character packs very small, so the document stays far below its own size
    // limit and only the cap on the unpacked table can stop it.
    const std::string bomb = *GZip::Compress(std::string(BucketDocument::MAX_TABLE_BYTES + 1, ' '));

    struct Case {
        const char* name;
        std::string text;
        const char* errorMentions;
    };
    // Ordered roughly from the outer layer inwards: the JSON envelope, the types of its members,
    // the Base64, the GZip stream and the JSON inside it, then the two size limits. "compressed"
    // has to be a real bool, so a 1 is refused and not taken for true.
    const Case cases[] = {
        {"not JSON", "BUCKET garbage", "not JSON"},
        {"truncated JSON", Wrapped(gz).substr(0, 40), "not JSON"},
        {"array", "[1,2,3]", "not an object"},
        {"string", "\"text\"", "not an object"},
        {"compressed not bool", "{\"compressed\":\"yes\",\"data\":\"\"}", "\"compressed\" has type string"},
        {"compressed as 1", "{\"compressed\":1,\"data\":\"\"}", "\"compressed\" has type int"},
        {"data missing", "{\"version\":\"0.0.1.0\",\"compressed\":true}", "\"data\" is missing"},
        {"data not string", "{\"compressed\":true,\"data\":[1]}", "\"data\" has type list"},
        {"version not string", "{\"version\":1,\"compressed\":true,\"data\":\"" + Base64::Encode(gz) + "\"}",
         "\"version\" has type int"},
        {"bad Base64", "{\"compressed\":true,\"data\":\"H4sI*AAA\"}", "not Base64"},
        {"Base64 not a whole group", "{\"compressed\":true,\"data\":\"H4sIA\"}", "not Base64"},
        {"not GZip", Wrapped("hello world"), "does not unpack"},
        {"empty data", Wrapped(""), "does not unpack"},
        {"truncated GZip", Wrapped(gz.substr(0, gz.size() - 5)), "truncated"},
        {"GZip with bad CRC", Wrapped(badCrc), "does not unpack"},
        {"GZip with bad header", Wrapped(badHeader), "does not unpack"},
        {"GZip then garbage", Wrapped(gz + "trailing"), "does not unpack"},
        {"unpacks to an array", Wrapped(*GZip::Compress("[1]")), "not an object"},
        {"unpacks to broken JSON", Wrapped(*GZip::Compress("{\"a\":")), "not JSON"},
        {"unpacks to non-UTF-8 text", Wrapped(*GZip::Compress("{\"a\":\"\xff\"}")), "not JSON"},
        {"unpacks past the size cap", Wrapped(bomb), "more than"},
        {"document past the size cap", std::string(BucketDocument::MAX_DOCUMENT_BYTES + 1, ' '), "more than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BucketDocument::DecodeResult r = BucketDocument::Decode(c.text);
        EXPECT_FALSE(r.table.has_value());
        EXPECT_NE(r.error.find(c.errorMentions), std::string::npos) << r.error;
    }
}

TEST(BucketDocument, ConcatenatedGZipMembersAreOneStream) {
    // The GZip format allows several members one after another. Neither half is valid JSON alone,
    // but unpacked together they read {"a":1,"b":2}, so stopping after the first member would
    // fail.
    const std::string gz = *GZip::Compress("{\"a\":1,") + *GZip::Compress("\"b\":2}");
    BucketDocument::DecodeResult r = BucketDocument::Decode(Wrapped(gz));
    ASSERT_TRUE(r.table) << r.error;
    EXPECT_EQ(r.table->size(), 2u);
}

TEST(BucketDocumentInterop, WrittenDocumentDecodesWithStandardTools) {
    if (!HaveTools("python3 base64 gzip")) GTEST_SKIP() << "python3, base64 or gzip missing";
    SaveTable table;
    // The values are picked for what might get lost: a long as text, a float that is exact in
    // binary, a number past 32 bits, and a name with a two-byte UTF-8 character and quotes that
    // need escaping.
    table["simple_bank_money"] = "250";
    table["upgrade_levelFUEL"] = SaveValue(3);
    table["ratio"] = SaveValue(2.5f);
    table["big"] = SaveValue(int64_t{3000000000});
    table["name"] = SaveValue("Fahrer \xc3\xa9 \"q\"");
    TempDir dir;
    const fs::path doc = dir.Write("doc.json", BucketDocument::Encode(table));
    // The script takes the document as its first argument and the unpacked table as its second, so
    // the envelope and the contents are checked separately. It prints "ok" only if both assertions
    // hold.
    const std::string check =
        "import json,sys\n"
        "d=json.load(open(sys.argv[1]))\n"
        "assert d['version']=='0.0.1.0' and d['compressed'] is True, d\n"
        "t=json.load(open(sys.argv[2], encoding='utf-8'))\n"
        "assert t=={'simple_bank_money':'250','upgrade_levelFUEL':3,'ratio':2.5,'big':3000000000,"
        "'name':'Fahrer \\u00e9 \"q\"'}, t\n"
        "print('ok')\n";
    const fs::path script = dir.Write("check.py", check);
    const fs::path table_json = doc.parent_path() / "table.json";
    int status = 0;
    // The first pipeline unpacks "data" into table.json, and the check runs only if gzip, its last
    // command, succeeds. Error output of the check is merged into the result, so a failed
    // assertion shows up in the message.
    std::string out = RunShell("python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[\"data\"])' " +
                                   doc.string() + " | base64 -d | gzip -d > " + table_json.string() + " && python3 " +
                                   script.string() + " " + doc.string() + " " + table_json.string() + " 2>&1",
                               status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "ok\n");
}

// The opposite direction: Python's JSON writer puts spaces after separators and writes the
// accented letter as an escape, neither of which may matter to the decoder.
TEST(BucketDocumentInterop, DocumentMadeByPythonLoads) {
    if (!HaveTools("python3")) GTEST_SKIP() << "python3 missing";
    TempDir dir;
    const fs::path script = dir.Write(
        "make.py",
        "import json,gzip,base64\n"
        "t={'simple_bank_money':'250','n':5,'f':2.5,'l':3000000000,'e':'\\u00e9','nested':{'x':[1,None,True]}}\n"
        "data=base64.b64encode(gzip.compress(json.dumps(t).encode('utf-8'))).decode('ascii')\n"
        "print(json.dumps({'version':'0.0.1.0','compressed':True,'data':data}), end='')\n");
    int status = 0;
    const std::string doc = RunShell("python3 " + script.string(), status);
    // Stops here on failure, since the checks that follow need a document.
    ASSERT_EQ(status, 0) << doc;
    BucketDocument::DecodeResult r = BucketDocument::Decode(doc);
    ASSERT_TRUE(r.table) << r.error;
    const SaveTable& t = *r.table;
    EXPECT_EQ(t.at("simple_bank_money"), SaveValue("250"));
    EXPECT_EQ(t.at("n"), SaveValue(5));
    EXPECT_EQ(t.at("f"), SaveValue(2.5f));
    EXPECT_EQ(t.at("l"), SaveValue(int64_t{3000000000}));
    // The escape must come back as the two UTF-8 bytes of the character. In the nested list below,
    // None becomes a default-constructed SaveValue.
    EXPECT_EQ(t.at("e"), SaveValue("\xc3\xa9"));
    EXPECT_EQ(t.at("nested"), SaveValue(SaveTable{{"x", SaveValue::List{SaveValue(1), SaveValue(), SaveValue(true)}}}));
}

} // namespace
