/*
 * Runs the haul binary's economy simulation as a separate process and checks the files it leaves
 * behind. The main test fixes both chances at zero so the payments can be predicted, reads
 * economy.csv into maps keyed by column name, and compares it with a hand-written play order while
 * keeping its own running balance. It then decodes the two PNG plots and counts dark and coloured
 * pixels. A second test checks that a run without an output folder is refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "tests/support/Process.h"

using haul::test::RunHaul;
using haul::test::TempDir;

namespace {

// The first line names the columns and each later line becomes one row. A file that cannot be
// opened yields no rows, which the caller's row count check catches.
std::vector<std::map<std::string, std::string>> ReadCsv(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> header;
    std::vector<std::map<std::string, std::string>> rows;
    // Splits at every comma, with no regard for quotes. An empty cell in the middle is kept, but
    // one after a final comma is dropped: "a,b," gives two cells.
    auto split = [](const std::string& l) {
        std::vector<std::string> cells;
        std::stringstream ss(l);
        for (std::string c; std::getline(ss, c, ',');) cells.push_back(c);
        return cells;
    };
    if (std::getline(in, line)) header = split(line);
    while (std::getline(in, line)) {
        std::vector<std::string> cells = split(line);
        std::map<std::string, std::string> row;
        // Stops at the shorter of the two, so a short row simply lacks its last columns.
        for (size_t i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
        rows.push_back(row);
    }
    return rows;
}

// A missing column gives -999999, a value the checks below reject, instead of passing as zero. A
// cell that does not start with a number makes std::stol throw.
long Num(const std::map<std::string, std::string>& row, const std::string& key) {
    auto it = row.find(key);
    return it == row.end() ? -999999 : std::stol(it->second);
}

TEST(EconomySimulator, PaysWhatTheGamePaysKeepsTheBooksAndDrawsBothPlots) {
    TempDir out;
    // Never loses and never earns the bonus: every level pays its plain value.
    auto r = RunHaul({"--simulate-economy", "--plays", "12", "--out", out.path(), "--loss-chance", "0",
                      "--bonus-chance", "0", "--plays-per-session", "4", "--hours-away", "8"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto rows = ReadCsv(out / "economy.csv");
    // The game's level order: a train level after every fourth truck level won. The next level
    // number is saved before the payment (100, 110, 120, ...); a train level leaves it as it
    // was, so it pays what the truck level before it paid.
    struct Play {
        const char* kind;
        long level, coins;
    };
    const Play order[] = {{"truck", 1, 100}, {"truck", 2, 110}, {"truck", 3, 120}, {"truck", 4, 130},
                          {"train", 1, 130}, {"truck", 5, 140}, {"truck", 6, 150}, {"truck", 7, 160},
                          {"truck", 8, 170}, {"train", 2, 170}, {"truck", 9, 180}, {"truck", 10, 190}};
    // Must stop the test on a mismatch, because the loop indexes order by row.
    ASSERT_EQ(rows.size(), std::size(order));
    long money = 0;
    int bought = 0;
    // Offline pay follows plays, so it falls on rows 3, 7 and 11. Trains follow truck wins and sit
    // on rows 4 and 9.
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& row = rows[i];
        EXPECT_EQ(row.at("outcome"), "complete");
        EXPECT_EQ(row.at("kind"), order[i].kind);
        EXPECT_EQ(Num(row, "level"), order[i].level);
        EXPECT_EQ(Num(row, "coins_paid"), order[i].coins);
        // Two hours (the cap) at the offline rate after every fourth level, nothing otherwise.
        if ((i + 1) % 4 == 0)
            EXPECT_EQ(Num(row, "offline_paid") % 120, 0) << "whole minutes of the 2-hour cap";
        else
            EXPECT_EQ(Num(row, "offline_paid"), 0);
        money += Num(row, "coins_paid") + Num(row, "offline_paid") - Num(row, "spent");
        EXPECT_EQ(Num(row, "money"), money) << "the bank holds what was paid less what was spent";
        // A missing price column would make the minimum -999999 and fail here.
        EXPECT_LT(Num(row, "money"),
                  std::min({Num(row, "fuel_price"), Num(row, "power_price"), Num(row, "offline_price")}))
            << "the player buys while it can pay for the cheapest upgrade";
        // Counts rows with spending, not single purchases.
        bought += Num(row, "spent") > 0;
    }
    EXPECT_EQ(Num(rows[4], "offline_paid"), 0);
    // The remainder check in the loop also accepts zero, so this proves that something was paid.
    EXPECT_GT(Num(rows[3], "offline_paid"), 0);
    EXPECT_GT(bought, 3);
    const long levels =
        Num(rows.back(), "fuel_level") + Num(rows.back(), "power_level") + Num(rows.back(), "offline_level");
    EXPECT_GT(levels, 3) << "upgrades were bought";

    // The plots: drawn, with dark text and axes on a white ground.
    for (const char* name : {"economy_money.png", "economy_prices.png"}) {
        SCOPED_TRACE(name);
        int w = 0, h = 0, n = 0;
        // The final 3 forces RGB output, so pixels are three bytes apart whatever channel count n
        // reports.
        unsigned char* px = stbi_load((out / name).c_str(), &w, &h, &n, 3);
        ASSERT_NE(px, nullptr);
        EXPECT_GE(w, 800);
        EXPECT_GE(h, 600);
        int dark = 0, coloured = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 3;
                dark += p[0] < 80 && p[1] < 80 && p[2] < 80;
                // Grey has equal red and blue and scores 0, so only strongly tinted pixels count.
                coloured += std::abs(p[0] - p[2]) > 100;
            }
        // Title text alone: dark pixels in the top band.
        int titleDark = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 3;
                titleDark += p[0] < 80 && p[1] < 80 && p[2] < 80;
            }
        // The counts are complete by now, so the pixels can go before the checks.
        stbi_image_free(px);
        EXPECT_GT(titleDark, 200) << "the title is written in the font";
        EXPECT_GT(dark, 2000) << "axes, ticks and labels";
        EXPECT_GT(coloured, 500) << "the series";
    }
}

TEST(EconomySimulator, NeedsAnOutputFolder) {
    auto r = RunHaul({"--simulate-economy", "--plays", "3"}, 30);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("--out"), std::string::npos) << r.output;
}

} // namespace
