/*
 * Feeds randomly damaged save documents to the decoder and to a whole store. The first test
 * requires each document either to load as a table that encodes stably or to be refused with a
 * reason. The second damages one bucket of a store and requires its neighbour to load regardless,
 * and the damaged text to be backed up whenever it can't be read. The seeds are fixed, so a
 * failing case comes up again at the same index.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "savedata/Base64.h"
#include "savedata/BucketDocument.h"
#include "savedata/GZip.h"
#include "savedata/SaveJson.h"
#include "tests/savedata/SaveTestSupport.h"

using namespace VTCore::SaveData;

namespace {

/// Random damage of the kinds storage and transfer cause: flipped bits and bytes, cuts,
/// inserted bytes (often JSON punctuation), and repeated or lost spans.
class Mutator {
public:
    // The generator is the only state, and each Pick advances it, so a given case depends on all
    // the picks made before it.
    explicit Mutator(uint32_t seed) : m_rng(seed) {}

    // Applies one to three edits to its own copy, so the caller's text is left as it was.
    std::string Mutate(std::string s) {
        const int edits = 1 + Pick(3);
        for (int e = 0; e < edits; ++e) {
            // Picked anew for each edit because the length changes. It is below the size, or 0 for
            // an empty string, where inserting, erasing and taking a substring are still valid but
            // changing s[at] is not; hence the checks in the first two cases.
            const size_t at = s.empty() ? 0 : Pick(static_cast<int>(s.size()));
            switch (Pick(7)) {
            case 0:
                if (!s.empty()) s[at] = static_cast<char>(s[at] ^ (1 << Pick(8)));
                break;
            case 1:
                if (!s.empty()) s[at] = static_cast<char>(Pick(256));
                break;
            case 2: s.resize(at); break;
            case 3: s.insert(at, 1, static_cast<char>(Pick(256))); break;
            case 4: {
                static const char PUNCT[] = "{}[]\",:.-+eE0123456789\\ ntrufalse";
                // One is subtracted so that the terminating zero of the literal is never picked.
                s.insert(at, 1, PUNCT[Pick(sizeof PUNCT - 1)]);
                break;
            }
            // Removes up to 15 characters. Near the end erase stops at the end of the string, and
            // a count of 0 leaves the text unchanged.
            case 5: s.erase(at, static_cast<size_t>(Pick(16))); break;
            // Repeats up to 31 characters from this position in front of themselves; substr
            // likewise stops at the end.
            case 6: s.insert(at, s.substr(at, static_cast<size_t>(Pick(32)))); break;
            }
        }
        return s;
    }
    // Gives 0 to n - 1, both included, so n has to be at least 1.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

private:
    std::mt19937 m_rng;
};

// Between them the tables hold ints, a long past 32 bits, floats, text, a bool, a null, a list and
// a nested table, so damage can fall on the text of each of these.
std::vector<SaveTable> SampleTables() {
    SaveTable bank;
    bank["simple_bank_money"] = "250";
    bank["progress_manager_level"] = SaveValue(12);
    SaveTable upgrades;
    for (const char* type : {"OFFLINE_EARNINGS", "FORMATION", "FUEL", "POWER"})
        upgrades[std::string("upgrade_level") + type] = SaveValue(3);
    upgrades["time_bank"] = "1718000000123";
    upgrades["ratio"] = SaveValue(-2.75f);
    upgrades["big"] = SaveValue(int64_t{3000000000});
    upgrades["list"] = SaveValue::List{SaveValue(1), SaveValue("two"), SaveValue(nullptr), SaveValue(false),
                                       SaveValue(SaveTable{{"k", SaveValue(0.5f)}})};
    return {bank, upgrades, SaveTable{{"haptic_enabled", SaveValue(0)}}};
}

/// A decoded table must encode to a document that decodes to the same table again.
void ExpectStableRoundTrip(const SaveTable& table) {
    const std::string once = BucketDocument::Encode(table);
    BucketDocument::DecodeResult again = BucketDocument::Decode(once);
    // A failed ASSERT in a helper only leaves the helper. The caller's loop goes on until it asks
    // HasFailure.
    ASSERT_TRUE(again.table) << again.error;
    // Compares the encoded text and not the tables, so the encoder also has to write equal tables
    // as the same bytes.
    EXPECT_EQ(BucketDocument::Encode(*again.table), once);
}

TEST(SaveDataFuzz, MutatedDocumentsNeverCrashAndLoadOrFailCleanly) {
    Mutator mutator(0x5A7E0D47u);
    const std::vector<SaveTable> tables = SampleTables();
    // The run ends after 20 seconds or a million cases, whichever comes first, so the number of
    // cases depends on the machine. A steady clock is used so that setting the system time can't
    // stretch or cut the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int loaded = 0, refused = 0;
    for (int i = 0; i < 1000000 && std::chrono::steady_clock::now() < deadline; ++i) {
        // The table repeats every three cases and the damaged layer every four, so twelve cases in
        // a row cover all pairs.
        const SaveTable& table = tables[static_cast<size_t>(i) % tables.size()];
        const std::string inner = SaveJson::Write(SaveValue(table));
        std::string doc;
        // Damage each layer in turn, re-wrapping the layers above it intact, so the deeper
        // decoders see damaged input too rather than only the outer JSON parser.
        switch (i % 4) {
        case 0: doc = mutator.Mutate(BucketDocument::Encode(table)); break;
        case 1: doc = mutator.Mutate(BucketDocument::EncodePlain(table)); break;
        case 2:
            doc = "{\"version\":\"0.0.1.0\",\"compressed\":true,\"data\":\"" +
                  Base64::Encode(mutator.Mutate(*GZip::Compress(inner))) + "\"}";
            break;
        case 3:
            doc = "{\"version\":\"0.0.1.0\",\"compressed\":true,\"data\":\"" +
                  Base64::Encode(*GZip::Compress(mutator.Mutate(inner))) + "\"}";
            break;
        }
        BucketDocument::DecodeResult r = BucketDocument::Decode(doc);
        if (r.table) {
            ++loaded;
            ExpectStableRoundTrip(*r.table);
        } else {
            ++refused;
            ASSERT_FALSE(r.error.empty()) << doc;
        }
        // Picks up failures from the round-trip helper as well, and stops at the first bad case so
        // that its document is reported once instead of being buried under later ones.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "case " << i << " document: " << doc;
            return;
        }
    }
    // Both outcomes must have been reached for the run to mean anything.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

class SaveDataFuzzStore : public savetest::SaveFixture {};

TEST_F(SaveDataFuzzStore, DamagedBucketNeverSpoilsTheOthers) {
    Mutator mutator(1234u);
    const std::string good = BucketDocument::Encode(SaveTable{{"flag", SaveValue(1)}});
    const std::string victim = BucketDocument::Encode(SaveTable{{"money", SaveValue("250")}, {"level", SaveValue(4)}});
    for (int i = 0; i < 2000; ++i) {
        // Also removes the backup left by the previous round, so the next one is again numbered 1.
        engine::PlayerPrefs::DeleteAll();
        const std::string damaged = mutator.Mutate(victim);
        engine::PlayerPrefs::SetString("BUCKET_TEST_A", damaged);
        engine::PlayerPrefs::SetString("BUCKET_TEST_B", good);
        auto store = Boot();
        // The default is 0, so a 1 can only come from the intact bucket B.
        ASSERT_EQ(store->GetIntInternal("flag", 0), 1) << damaged;
        // The damaged text is either loaded or kept; never silently dropped.
        const bool kept = engine::PlayerPrefs::HasKey("BUCKET_TEST_A.corrupt-1") &&
                          engine::PlayerPrefs::GetString("BUCKET_TEST_A.corrupt-1") == damaged;
        const bool read = BucketDocument::Decode(damaged).table.has_value();
        // The two must differ: unreadable text needs a backup, and text that still decodes after
        // the damage must not get one.
        ASSERT_NE(kept, read) << damaged;
    }
}

} // namespace
