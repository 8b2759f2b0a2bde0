// The local date-time texts every stored date and stamp is written in.
#include <gtest/gtest.h>

#include "core/LocalTime.h"

namespace spades {
namespace {

TEST(LocalTime, EveryTextPadsItsFields) {
    struct Case {
        LocalDateTime t;
        const char* dateTime;
        const char* date;
        const char* stamp;
    };
    const Case cases[] = {
        {{2024, 3, 9, 14, 5, 0, 0}, "2024-03-09 14:05:00", "2024-03-09", "2024-03-09T14:05:00.000"},
        {{1, 1, 1, 0, 0, 0, 0}, "0001-01-01 00:00:00", "0001-01-01", "0001-01-01T00:00:00.000"},
        {{2023, 12, 31, 23, 59, 59, 999}, "2023-12-31 23:59:59", "2023-12-31", "2023-12-31T23:59:59.999"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatLocalDateTime(c.t), c.dateTime);
        EXPECT_EQ(FormatLocalDate(c.t), c.date);
        EXPECT_EQ(FormatLocalTimeStamp(c.t), c.stamp);
        // What is written reads back as the same moment (to the second).
        const auto back = ParseLocalDateTime(FormatLocalDateTime(c.t));
        ASSERT_TRUE(back) << c.dateTime;
        EXPECT_EQ(FormatLocalDateTime(*back), c.dateTime);
    }
}

}  // namespace
}  // namespace spades
