// TDateTime encoding and decoding, the local clock, FormatDateTime patterns and date text scanning.
#include "platform/core/DateUtils.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using rtl::TDateTime;

// Treats a TDateTime as a double whose whole part counts days from 30 December 1899 and whose
// fraction is the time of day, and checks the functions that build, split, shift, print and scan
// it. At builds most of the expected values through EncodeDateTime, so the tests that compare
// EncodeDate and EncodeTime with literal numbers are the ground the others stand on. The local
// clock outlives a test: whoever sets it must clear it again, or later tests would read the pinned
// moment. Expected texts follow the default settings, with day first, slashes and Portuguese
// names, unless a test passes its own.
TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0) {
    return rtl::EncodeDateTime(y, m, d, h, n, s, ms);
}

// Tests that read the current year pin the local clock and give it back afterwards.
class FixedClock : public ::testing::Test {
protected:
    // With the clock here, a date written without a year, such as 15/08, must come out in 2026
    // whatever day the tests run.
    void SetUp() override { rtl::SetLocalClock(At(2026, 6, 15, 10, 30)); }
    // An empty optional hands Now back to the machine's clock. The framework calls TearDown even
    // after a failed assertion, so the pin does not leak into other tests.
    void TearDown() override { rtl::SetLocalClock(std::nullopt); }
};

TEST(EncodeDate, KnownDayNumbers) {
    const std::vector<std::tuple<const char*, int, int, int, double>> cases = {
        {"epoch", 1899, 12, 30, 0},
        {"day after epoch", 1899, 12, 31, 1},
        {"first of 1900", 1900, 1, 1, 2},
        {"leap day 2024", 2024, 2, 29, 45351},
        {"first representable day", 1, 1, 1, -693593},
        {"last representable day", 9999, 12, 31, 2958465},
        {"before the epoch", 1899, 12, 1, -29},
    };
    for (const auto& [name, y, m, d, serial] : cases) {
        EXPECT_EQ(rtl::EncodeDate(y, m, d).Value(), serial) << name;
        int yy = 0, mm = 0, dd = 0;
        // The same row is read backwards, so negative serials and both ends of the range are
        // checked for decoding too.
        rtl::DecodeDate(TDateTime(serial), yy, mm, dd);
        EXPECT_EQ(std::make_tuple(yy, mm, dd), std::make_tuple(y, m, d)) << name;
    }
}

TEST(EncodeDate, InvalidPartsRaise) {
    const std::vector<std::tuple<const char*, int, int, int>> cases = {
        {"30 February", 2024, 2, 30}, {"29 February of a common year", 2023, 2, 29},
        {"year zero", 0, 1, 1},       {"month 13", 2024, 13, 1},
        {"day zero", 2024, 1, 0},     {"year 10000", 10000, 1, 1},
    };
    for (const auto& [name, y, m, d] : cases) {
        EXPECT_THROW(rtl::EncodeDate(y, m, d), rtl::EConvertError) << name;
        // The starting 5 is a marker: if it is still there after the call, a refused date has left
        // the caller's variable untouched.
        TDateTime out(5);
        EXPECT_FALSE(rtl::TryEncodeDate(y, m, d, out)) << name;
        EXPECT_EQ(out.Value(), 5) << name;
    }
    // These are the first values past each end: hours stop at 23, minutes at 59 and milliseconds
    // at 999.
    EXPECT_THROW(rtl::EncodeTime(24, 0, 0, 0), rtl::EConvertError);
    EXPECT_THROW(rtl::EncodeTime(0, 60, 0, 0), rtl::EConvertError);
    EXPECT_THROW(rtl::EncodeTime(0, 0, 0, 1000), rtl::EConvertError);
}

TEST(EncodeDate, EveryDayRoundTrips) {
    // Steps of 13 days try about 281,000 dates across the whole range. The last representable day
    // falls between two steps and is covered by KnownDayNumbers instead.
    for (int serial = -693593; serial <= 2958465; serial += 13) {
        int y = 0, m = 0, d = 0;
        rtl::DecodeDate(TDateTime(serial), y, m, d);
        // ASSERT ends the test at the first mismatch; EXPECT could print a failure for each of the
        // remaining dates.
        ASSERT_EQ(rtl::EncodeDate(y, m, d).Value(), serial) << y << "-" << m << "-" << d;
    }
}

TEST(EncodeTime, FractionsOfTheDay) {
    // A quarter and a half have exact binary forms, so plain equality is right here.
    EXPECT_EQ(rtl::EncodeTime(6, 0, 0, 0).Value(), 0.25);
    EXPECT_EQ(rtl::EncodeTime(12, 0, 0, 0).Value(), 0.5);
    // The step is 17 ms short of 1000 seconds, so milliseconds, seconds, minutes and hours all
    // change from pass to pass. The second pass, 999,983 ms, splits into 0:16:39.983.
    for (int ms = 0; ms < 86'400'000; ms += 999'983) {
        const int h = ms / 3'600'000, n = ms / 60'000 % 60, s = ms / 1000 % 60, z = ms % 1000;
        int hh = 0, nn = 0, ss = 0, zz = 0;
        // Such a fraction of a day generally has no exact double, so decoding has to round to the
        // nearest millisecond; cutting off the rest could give one millisecond less.
        rtl::DecodeTime(rtl::EncodeTime(h, n, s, z), hh, nn, ss, zz);
        ASSERT_EQ(std::make_tuple(hh, nn, ss, zz), std::make_tuple(h, n, s, z)) << ms;
    }
}

TEST(DecodeDateTime, EdgesOfTheDay) {
    int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, z = 0;
    // A hair before midnight is midnight of the next day, never 24:00.
    rtl::DecodeDateTime(TDateTime(45351.9999999999), y, m, d, h, n, s, z);
    // The missing part is 0.0000000001 of a day, about 0.009 ms, so rounding to the millisecond
    // reaches 24:00 and must carry into the date, here from 29 February to 1 March.
    EXPECT_EQ(std::make_tuple(y, m, d, h, n, s, z), std::make_tuple(2024, 3, 1, 0, 0, 0, 0));
    // Before the epoch the fraction still counts forward from the day's start.
    rtl::DecodeDateTime(TDateTime(-1.25), y, m, d, h, n, s, z);
    // The minus sign belongs to the day alone: -1.25 is day -1, 29 December, plus a quarter of a
    // day, so 06:00. Read as an ordinary number it would be 18:00 on the 28th.
    EXPECT_EQ(std::make_tuple(y, m, d, h, n), std::make_tuple(1899, 12, 29, 6, 0));
    // Encoding has to mirror this by subtracting the fraction from a negative day: -1 - 0.25, not
    // -1 + 0.25.
    EXPECT_EQ(At(1899, 12, 29, 6, 0).Value(), -1.25);
}

TEST(DecodeDateTime, ValuesWithNoDayRaise) {
    // Converting NaN or a number this large to an integer is undefined in C++, so the value has to
    // be refused before it is split into a day. NaN also makes ordered comparisons false, which a
    // range check must allow for.
    for (double v : {std::nan(""), 1e300, -1e300, HUGE_VAL}) {
        int y = 0, m = 0, d = 0;
        EXPECT_THROW(rtl::DecodeDate(TDateTime(v), y, m, d), rtl::EConvertError) << v;
        EXPECT_THROW(rtl::FormatDateTime("dd/mm/yyyy", TDateTime(v)), rtl::EConvertError) << v;
    }
}

TEST(DateParts, MonthsWeekdaysAndWholeDays) {
    // Days run from 1 for Sunday to 7 for Saturday. The row at 23:59 shows that a late hour does
    // not push the weekday on.
    EXPECT_EQ(rtl::DayOfWeek(TDateTime(0)), 7) << "1899-12-30 was a Saturday";
    EXPECT_EQ(rtl::DayOfWeek(At(2024, 12, 18)), 4) << "a Wednesday";
    EXPECT_EQ(rtl::DayOfWeek(At(2024, 12, 22, 23, 59)), 1) << "a Sunday";
    // A century year is a leap year only when 400 divides it, which is why 2000 is one and 1900 is
    // not.
    EXPECT_TRUE(rtl::IsLeapYear(2000));
    EXPECT_TRUE(rtl::IsLeapYear(2024));
    EXPECT_FALSE(rtl::IsLeapYear(1900));
    EXPECT_FALSE(rtl::IsLeapYear(2023));
    EXPECT_EQ(rtl::DaysInAMonth(2024, 2), 29);
    EXPECT_EQ(rtl::DaysInAMonth(2023, 2), 28);
    EXPECT_EQ(rtl::DaysInAMonth(2024, 4), 30);
    const TDateTime t = At(2024, 2, 15, 10, 30);
    EXPECT_EQ(rtl::StartOfTheMonth(t), At(2024, 2, 1));
    // The end of a month is its last millisecond, not the first moment of the next month.
    // EndOfTheDay keeps the same rule.
    EXPECT_EQ(rtl::EndOfTheMonth(t), At(2024, 2, 29, 23, 59, 59, 999));
    EXPECT_EQ(rtl::DateOf(t), At(2024, 2, 15));
    EXPECT_DOUBLE_EQ(rtl::TimeOf(t), rtl::EncodeTime(10, 30, 0, 0));
    // In a leap year 15 February plus 15 days passes the 29th and lands on 1 March, with the time
    // of day kept.
    EXPECT_EQ(rtl::IncDay(t, 15), At(2024, 3, 1, 10, 30));
}

TEST(DateParts, PartsDayEndsAndSpans) {
    const TDateTime t = At(2024, 2, 29, 13, 45);
    EXPECT_EQ(rtl::YearOf(t), 2024);
    EXPECT_EQ(rtl::MonthOf(t), 2);
    EXPECT_EQ(rtl::DayOf(t), 29);
    EXPECT_EQ(rtl::EndOfTheDay(t), At(2024, 2, 29, 23, 59, 59, 999));
    // DaysBetween counts full 24-hour spans, not changes of date: 20:00 to 19:00 the next day is
    // 23 hours, so 0. Across the epoch the raw values mislead: 29 December 18:00 is -1.75 and 30
    // December 06:00 is 0.25, which differ by 2 although only 12 hours passed. Before it they err
    // the other way: -2.25 to about -1.29 is less than 1, yet it spans 25 hours.
    const std::vector<std::tuple<const char*, TDateTime, TDateTime, int>> spans = {
        {"same day", At(2024, 1, 1, 8), At(2024, 1, 1, 20), 0},
        {"one day less an hour", At(2024, 1, 1, 20), At(2024, 1, 2, 19), 0},
        {"exactly one day", At(2024, 1, 1, 20), At(2024, 1, 2, 20), 1},
        {"over a leap day", At(2024, 2, 28), At(2024, 3, 1), 2},
        {"order does not matter", At(2024, 3, 1), At(2024, 2, 28), 2},
        {"across the epoch", At(1899, 12, 29, 18), At(1899, 12, 30, 6), 0},
        {"before the epoch", At(1899, 12, 28, 6), At(1899, 12, 29, 7), 1},
    };
    for (const auto& [name, a, b, days] : spans)
        EXPECT_EQ(rtl::DaysBetween(a, b), days) << name;
}

TEST(IncMonth, ClampsToTheMonthsLastDay) {
    // The day is kept where the target month has it and otherwise becomes that month's last day.
    // Going forward and back therefore need not return to the start, since 31 January plus a month
    // is already 29 February.
    const std::vector<std::tuple<const char*, TDateTime, int, TDateTime>> cases = {
        {"into a leap February", At(2024, 1, 31), 1, At(2024, 2, 29)},
        {"back into February", At(2024, 3, 31), -1, At(2024, 2, 29)},
        {"over the year", At(2023, 12, 15), 1, At(2024, 1, 15)},
        {"a year back", At(2024, 2, 29), -12, At(2023, 2, 28)},
        {"keeps the time", At(2024, 1, 10, 8, 15), 2, At(2024, 3, 10, 8, 15)},
        {"no change", At(2024, 5, 5), 0, At(2024, 5, 5)},
    };
    for (const auto& [name, from, months, expected] : cases) {
        EXPECT_DOUBLE_EQ(rtl::IncMonth(from, months), expected) << name;
    }
}

TEST(LocalClock, TestsCanSetIt) {
    const TDateTime fixed = At(2026, 1, 2, 3, 4, 5, 6);
    rtl::SetLocalClock(fixed);
    EXPECT_EQ(rtl::Now(), fixed);
    EXPECT_EQ(rtl::Date(), At(2026, 1, 2));
    EXPECT_DOUBLE_EQ(rtl::Time(), rtl::EncodeTime(3, 4, 5, 6));
    // This test does not use the FixedClock fixture, so it must release the clock itself. The
    // EXPECT checks above do not stop the test when they fail, so this line is still reached.
    rtl::SetLocalClock(std::nullopt);
    EXPECT_NE(rtl::Now(), fixed);
    EXPECT_GT(rtl::Now(), At(2024, 1, 1)) << "the machine's clock again";
}

struct DateFormatCase {
    const char* name;
    const char* format;
    const char* expected;
};

// The letter m means the month unless the field before it was an hour, when it means minutes:
// hh:mm gives 14:07, and h'h'm looks past the literal and gives 14h7. In hh dd mm the day comes
// between, so mm is the month, 03, again.
TEST(FormatDateTime, PatternsTable) {
    const TDateTime t = At(2024, 3, 5, 14, 7, 9, 45); // a Tuesday
    // An am/pm marker turns the hour to the 12-hour clock, 14 to 2, even though h stands before
    // the marker, so the formatter has to know of it before it prints the hour. Quoted text is
    // copied as it is, so "mm" in quotes is not a field.
    const std::vector<DateFormatCase> cases = {
        {"short date", "dd/mm/yyyy", "05/03/2024"},
        {"date and time", "dd/mm/yyyy hh:nn:ss", "05/03/2024 14:07:09"},
        {"packed upper case", "DDMMYYYY", "05032024"},
        {"two-digit year", "YY", "24"},
        {"file name stamp", "yymmdd", "240305"},
        {"minutes after hours", "hh:mm", "14:07"},
        {"upper case minutes after hours", "HH:MM", "14:07"},
        {"minutes after hours past a literal", "h'h'm", "14h7"},
        {"month again after a day", "hh dd mm", "14 05 03"},
        {"no leading zeros", "d/m/yy", "5/3/24"},
        {"short month name", "mmm", "mar"},
        {"long month name", "mmmm", "março"},
        {"short day name", "ddd", "ter"},
        {"long day name", "dddd", "terça-feira"},
        {"short date format", "ddddd", "05/03/2024"},
        {"long date format", "dddddd", "terça-feira, 5 de março de 2024"},
        {"c with time", "c", "05/03/2024 14:07:09"},
        {"milliseconds", "hh:nn:ss.zzz", "14:07:09.045"},
        {"short milliseconds", "z", "45"},
        {"am/pm lower", "h:nn am/pm", "2:07 pm"},
        {"AM/PM upper", "hh AM/PM", "02 PM"},
        {"a/p", "h a/p", "2 p"},
        {"ampm names", "hh ampm", "02 PM"},
        {"quoted literal", "'Data:' dd", "Data: 05"},
        {"double quoted letters", "\"mm\" mm", "mm 03"},
        {"short time", "t", "14:07"},
        {"long time", "tt", "14:07:09"},
        {"iso", "yyyy-mm-dd", "2024-03-05"},
        {"separator is the setting", "dd/mm", "05/03"},
        {"empty format is c", "", "05/03/2024 14:07:09"},
    };
    for (const DateFormatCase& c : cases) {
        EXPECT_EQ(rtl::FormatDateTime(c.format, t), c.expected) << c.name << ": \"" << c.format << "\"";
    }
}

TEST(FormatDateTime, SettingsAndShortcuts) {
    const TDateTime midnight = At(2024, 12, 31);
    EXPECT_EQ(rtl::FormatDateTime("c", midnight), "31/12/2024") << "no time at midnight";
    EXPECT_EQ(rtl::DateToStr(At(2024, 12, 31, 10)), "31/12/2024");
    EXPECT_EQ(rtl::TimeToStr(At(2024, 12, 31, 6, 5, 4)), "06:05:04");
    EXPECT_EQ(rtl::DateTimeToStr(At(2024, 12, 31, 6, 5, 4)), "31/12/2024 06:05:04");
    EXPECT_EQ(rtl::FormatDateTime("hh:nn", At(2024, 1, 1, 0, 0)), "00:00");
    rtl::TFormatSettings us;
    // A slash in a pattern stands for DateSeparator and is not printed as such, so ddddd expands
    // to mm/dd/yyyy and comes out as 12-31-2024.
    us.DateSeparator = '-';
    us.ShortDateFormat = "mm/dd/yyyy";
    EXPECT_EQ(rtl::FormatDateTime("ddddd", midnight, us), "12-31-2024");
    // The 12-hour clock has no hour 0: half past midnight prints as 12 AM.
    EXPECT_EQ(rtl::FormatDateTime("h AM/PM", At(2024, 1, 1, 0, 30), us), "12 AM");
}

TEST_F(FixedClock, StrToDateAcceptedTable) {
    // With the clock in 2026, a two-digit year goes to the nearer century: 75 becomes 2075, 49
    // years ahead, while 80 becomes 1980, because 2080 would be 54 years ahead.
    const std::vector<std::tuple<const char*, const char*, TDateTime>> cases = {
        {"full date", "31/12/2024", At(2024, 12, 31)},
        {"single digits and blanks", " 1/2/2024 ", At(2024, 2, 1)},
        {"two-digit year in this century", "01/02/24", At(2024, 2, 1)},
        {"two-digit year in the last century", "01/02/80", At(1980, 2, 1)},
        {"two-digit year just ahead of the window", "01/02/75", At(2075, 2, 1)},
        {"day and month take the current year", "15/08", At(2026, 8, 15)},
        {"leap day", "29/02/2024", At(2024, 2, 29)},
    };
    for (const auto& [name, text, expected] : cases) {
        TDateTime d;
        EXPECT_TRUE(rtl::TryStrToDate(text, d)) << name;
        EXPECT_EQ(d, expected) << name;
        EXPECT_EQ(rtl::StrToDate(text), expected) << name;
    }
}

TEST_F(FixedClock, StrToDateRefusedTable) {
    // TryStrToDate takes a date and nothing after it, so a valid time behind the date is refused
    // here, while TryStrToDateTime accepts one. A lone number is refused too, since at least a day
    // and a month are needed.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"no 31 February", "31/02/2024"},
        {"29 February of a common year", "29/02/2023"},
        {"other separator", "2024-12-31"},
        {"empty", ""},
        {"time after the date", "31/12/2024 10:00"},
        {"day 32", "32/01/2024"},
        {"month 13", "1/13/2024"},
        {"letters", "abc"},
        {"missing month", "01//2024"},
        {"trailing separator", "01/02/"},
        {"one number", "12"},
    };
    for (const auto& [name, text] : cases) {
        // The marker 9 must survive, as in InvalidPartsRaise: the Try form reports failure by its
        // result alone, and StrToDate raises for the same text.
        TDateTime d(9);
        EXPECT_FALSE(rtl::TryStrToDate(text, d)) << name;
        EXPECT_EQ(d.Value(), 9) << name;
        EXPECT_THROW(rtl::StrToDate(text), rtl::EConvertError) << name;
    }
}

TEST_F(FixedClock, StrToDateFollowsTheOrderOfTheShortDateFormat) {
    rtl::TFormatSettings mdy;
    mdy.ShortDateFormat = "mm/dd/yyyy";
    rtl::TFormatSettings ymd;
    ymd.ShortDateFormat = "yyyy-mm-dd";
    ymd.DateSeparator = '-';
    // The order of day, month and year in ShortDateFormat decides what each number means. Two
    // numbers leave out the year and keep that order, so under yyyy-mm-dd the text 8-15 is 15
    // August.
    const std::vector<std::tuple<const char*, const rtl::TFormatSettings*, const char*, TDateTime>> cases = {
        {"month first", &mdy, "12/31/2024", At(2024, 12, 31)},
        {"month first, current year", &mdy, "8/15", At(2026, 8, 15)},
        {"year first", &ymd, "2024-12-31", At(2024, 12, 31)},
        {"year first, two digits", &ymd, "24-1-2", At(2024, 1, 2)},
        {"year first, current year", &ymd, "8-15", At(2026, 8, 15)},
        {"with time", &ymd, "2024-12-31 10:00", At(2024, 12, 31, 10)},
    };
    for (const auto& [name, fs, text, expected] : cases) {
        TDateTime d;
        EXPECT_TRUE(rtl::TryStrToDateTime(text, d, *fs)) << name;
        EXPECT_EQ(d, expected) << name;
    }
    TDateTime d;
    // The parts are not swapped to rescue a date: month first makes 31 the month, and the text is
    // refused even though it would be valid with the day first.
    EXPECT_FALSE(rtl::TryStrToDate("31/12/2024", d, mdy)) << "no month 31";
    EXPECT_FALSE(rtl::TryStrToDate("31/12/2024", d, ymd)) << "the separator is '-'";
}

TEST(StrToDate, BadDateRaisesAClearMessage) {
    // EXPECT_THROW does not show the exception's text, so it is caught by hand. If nothing is
    // thrown, FAIL ends the test.
    try {
        rtl::StrToDate("31/02/2024");
        FAIL() << "no exception";
    } catch (const rtl::EConvertError& e) {
        EXPECT_EQ(e.Message(), "'31/02/2024' is not a valid date");
    }
}

TEST(StrToDateTime, DateTimeAndTimeOnly) {
    EXPECT_EQ(rtl::StrToDateTime("31/12/2024 23:59:58"), At(2024, 12, 31, 23, 59, 58));
    EXPECT_EQ(rtl::StrToDateTime("31/12/2024 10:30"), At(2024, 12, 31, 10, 30));
    EXPECT_EQ(rtl::StrToDateTime("31/12/2024"), At(2024, 12, 31));
    // A time alone belongs to day zero, so only the fraction remains: 10.5 / 24 = 0.4375.
    EXPECT_EQ(rtl::StrToDateTime("10:30").Value(), 0.4375);
    // Scanning must also subtract the time on a day before the epoch, giving the same -1.25 as
    // encoding does.
    EXPECT_EQ(rtl::StrToDateTime("29/12/1899 06:00").Value(), -1.25);
    EXPECT_THROW(rtl::StrToDateTime("31/12/2024 25:00"), rtl::EConvertError);
    EXPECT_THROW(rtl::StrToDateTime("31/12/2024 x"), rtl::EConvertError);
    try {
        rtl::StrToDateTime("amanhã");
        FAIL();
    } catch (const rtl::EConvertError& e) {
        EXPECT_EQ(e.Message(), "'amanhã' is not a valid date and time");
    }
}

TEST(StrToTime, Table) {
    // With a marker, 12 is the start of its half-day: 12 PM is noon, 0.5, and 12 AM is 0. The
    // marker may stand before or after the time, and PM adds 12 to 1:00.
    const std::vector<std::tuple<const char*, const char*, double>> cases = {
        {"hours and minutes", "06:00", 0.25},
        {"hour alone", "6", 0.25},
        {"noon PM", "12:00 PM", 0.5},
        {"midnight AM", "12:00 AM", 0},
        {"PM before", "PM 1:00", 13.0 / 24.0},
        {"seconds and milliseconds", "01:02:03,004", rtl::EncodeTime(1, 2, 3, 4).Value()},
    };
    for (const auto& [name, text, expected] : cases)
        EXPECT_DOUBLE_EQ(rtl::StrToTime(text), expected) << name;
    // A marker with an hour past 12 is refused, as is a colon with nothing after it, although an
    // hour alone is accepted.
    for (const char* bad : {"24:00", "10:60", "13:00 PM", "", "10:", "a"}) {
        TDateTime t;
        EXPECT_FALSE(rtl::TryStrToTime(bad, t)) << bad;
        EXPECT_THROW(rtl::StrToTime(bad), rtl::EConvertError) << bad;
    }
}

TEST(DateText, FormatThenScanRoundTrips) {
    // No pinned clock is needed, because the printed year has four digits and the scanner has
    // nothing to fill in.
    for (int serial = 1; serial < 2958465; serial += 997) {
        const TDateTime d(serial);
        ASSERT_EQ(rtl::StrToDate(rtl::DateToStr(d)), d) << serial;
        // 0.75 is 18:00 and exact in binary, so the value must come back from its text bit for
        // bit.
        const TDateTime dt(serial + 0.75);
        ASSERT_EQ(rtl::StrToDateTime(rtl::DateTimeToStr(dt)), dt) << serial;
    }
}

} // namespace
