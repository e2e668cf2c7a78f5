/*
 * Checks GroupThousands against a table of values and their expected text, out to both ends of the
 * int64_t range.
 */
#include <cstdint>
#include <limits>
#include <utility>

#include <gtest/gtest.h>

#include "core/utils/NumberFormat.h"

TEST(NumberFormat, GroupsThousandsWithCommasForEveryLong) {
    // The lowest int64_t has no positive counterpart, so it cannot simply be negated before
    // grouping.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1200, "1,200"},
        {1234567, "1,234,567"},
        {-45, "-45"},
        {-1234, "-1,234"},
        {-1234567, "-1,234,567"},
        {std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807"},
        {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(VTCore::Utils::GroupThousands(value), text) << value;
}
