// TDateTime arithmetic, the local clock, FormatDateTime patterns and date/time text scanning.
#include "platform/core/DateUtils.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

namespace rtl {

namespace {

// Turns day-number date values into calendar fields and text, and back. The whole part of a value
// counts days from 1899-12-30 and the fraction holds the time of day. Decoding goes through Split,
// which rounds to milliseconds; encoding goes through the TryEncode functions, which check the
// ranges. Formatting decodes a value first and then walks the pattern, while scanning reads text
// from left to right and ends in the same range checks. The clock can be held at a fixed value,
// which the whole process shares under a mutex.
constexpr std::int64_t kMsPerDay = 86'400'000;
constexpr std::int64_t kUnixEpochSerial = 25'569; // 1970-01-01

// Day count since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years run from March here, so that a leap day falls at the end of its year; January is month
    // 10 of the year before. For 1970-01-01, era is 4, yoe 369, doy 306 and doe 135080, which add
    // up to 719468 days. Taking that number off puts the date at 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil: day 0 becomes 719468, then era 4, doe 135080, yoe 369, doy 306 and mp
// 10, which is January 1st, with the year moved on to 1970. Division rounds toward zero, so a
// negative z is first lowered by 146096 to land in the right era.
void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

// Whole days and milliseconds of the day; a negative value's fraction still counts forward in the day.
void Split(double v, std::int64_t& day, std::int64_t& ms) {
    // Far beyond year 9999 on either side, or not a number at all: no day to speak of.
    if (!(std::fabs(v) < 1e9)) throw EConvertError("Invalid date value " + FloatToStr(v));
    // Cutting toward zero makes -1.25 day -1 with a quarter of a day, which is 06:00 on
    // 1899-12-29.
    const double whole = std::trunc(v);
    day = static_cast<std::int64_t>(whole);
    ms = std::llround(std::fabs(v - whole) * static_cast<double>(kMsPerDay));
    // Rounding can fill the whole day: 2.9999999999 gives 86,400,000 ms and is taken as day 3 at
    // 00:00. Callers rely on ms staying below a day, or the hour could come out as 24.
    if (ms >= kMsPerDay) {
        ms = 0;
        day += v < 0 ? -1 : 1;
    }
}

// Puts back together what Split takes apart. Day -1 at 06:00 has to become -1.25; plain addition
// would give -0.75, which reads as day 0 at 18:00.
double Combine(double date, double time) {
    return date < 0 ? date - time : date + time;
}

// The mutex guards fixed, which Now reads and SetLocalClock writes. While fixed is empty, the
// system clock is used.
struct Clock {
    std::mutex mutex;
    std::optional<TDateTime> fixed;
};

// A static local is built on the first call, so the clock is ready even if another file's static
// object asks for the time during start-up.
Clock& LocalClock() {
    static Clock clock;
    return clock;
}

} // namespace

TDateTime Now() {
    {
        Clock& clock = LocalClock();
        std::lock_guard lock(clock.mutex);
        // Date, Time and the scanner's current year all go through Now, so a fixed value holds for
        // them as well.
        if (clock.fixed) return *clock.fixed;
    }
    const auto now = std::chrono::system_clock::now();
    const std::time_t secs = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    // localtime_r fills the tm given to it, where localtime would share one buffer between
    // threads.
    localtime_r(&secs, &tm);
    // tm counts years from 1900 and months from 0. Its seconds may reach 60 in a leap second,
    // which EncodeTime would reject with an exception, so they are held at 59.
    return EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                          std::min(tm.tm_sec, 59), static_cast<int>(ms));
}

TDateTime Date() {
    return DateOf(Now());
}
TDateTime Time() {
    return TimeOf(Now());
}

// Passing an empty optional goes back to the system clock.
void SetLocalClock(std::optional<TDateTime> fixed) {
    Clock& clock = LocalClock();
    std::lock_guard lock(clock.mutex);
    clock.fixed = fixed;
}

bool IsLeapYear(int year) {
    // Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
    return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0);
}

int DaysInAMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return (month == 2 && IsLeapYear(year)) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
    // The checks before DaysInAMonth matter, as the day is compared with the length of that very
    // month. On false, result is left as it was.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month)) {
        return false;
    }
    // 1970-01-01 is 0 days from the Unix epoch and so gets the value 25569.
    result = TDateTime(static_cast<double>(
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kUnixEpochSerial));
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
        msec > 999) {
        return false;
    }
    // 12:30 is 45,000,000 ms, which is stored as 0.5208333 of a day. Since 24:00 is refused, the
    // fraction stays below 1.
    const std::int64_t ms = ((hour * 60LL + minute) * 60 + second) * 1000 + msec;
    result = TDateTime(static_cast<double>(ms) / static_cast<double>(kMsPerDay));
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime d;
    if (!TryEncodeDate(year, month, day, d)) throw EConvertError("Invalid argument to date encode");
    return d;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
    TDateTime t;
    if (!TryEncodeTime(hour, minute, second, msec, t)) throw EConvertError("Invalid argument to time encode");
    return t;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec) {
    return TDateTime(Combine(EncodeDate(year, month, day), EncodeTime(hour, minute, second, msec)));
}

void DecodeDate(TDateTime d, int& year, int& month, int& day) {
    std::int64_t whole = 0;
    std::int64_t ms = 0;
    Split(d, whole, ms);
    CivilFromDays(whole - kUnixEpochSerial, year, month, day);
}

void DecodeTime(TDateTime d, int& hour, int& minute, int& second, int& msec) {
    std::int64_t whole = 0;
    std::int64_t ms = 0;
    Split(d, whole, ms);
    // 45,296,789 ms comes apart as 789 ms, 56 s, 34 min and 12 h. The hour needs no remainder,
    // because Split keeps ms below one day.
    msec = static_cast<int>(ms % 1000);
    second = static_cast<int>(ms / 1000 % 60);
    minute = static_cast<int>(ms / 60'000 % 60);
    hour = static_cast<int>(ms / 3'600'000);
}

void DecodeDateTime(TDateTime d, int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int& msec) {
    DecodeDate(d, year, month, day);
    DecodeTime(d, hour, minute, second, msec);
}

// Counts from 1 for Sunday to 7 for Saturday. The added 7 keeps the remainder positive before day
// 0: day -1 gives -1 + 13 = 12, remainder 5, so 6, a Friday.
int DayOfWeek(TDateTime d) {
    std::int64_t whole = 0;
    std::int64_t ms = 0;
    Split(d, whole, ms);
    // Day 0 (1899-12-30) was a Saturday.
    return static_cast<int>(((whole % 7) + 7 + 6) % 7) + 1;
}

TDateTime StartOfTheMonth(TDateTime d) {
    int y = 0, m = 0, day = 0;
    DecodeDate(d, y, m, day);
    return EncodeDate(y, m, 1);
}

TDateTime EndOfTheMonth(TDateTime d) {
    int y = 0, m = 0, day = 0;
    DecodeDate(d, y, m, day);
    // The last millisecond of the month, the finest step that decoding tells apart.
    return EncodeDateTime(y, m, DaysInAMonth(y, m), 23, 59, 59, 999);
}

// Uses Split instead of just cutting the fraction off, so a value that rounds up to midnight gets
// the same day here as in DecodeDate.
TDateTime DateOf(TDateTime d) {
    std::int64_t whole = 0;
    std::int64_t ms = 0;
    Split(d, whole, ms);
    return TDateTime(static_cast<double>(whole));
}

// The result is at least 0 and below 1 even for negative values: -1.25 gives 0.25. It goes back
// onto a date through Combine, as in IncMonth.
TDateTime TimeOf(TDateTime d) {
    std::int64_t whole = 0;
    std::int64_t ms = 0;
    Split(d, whole, ms);
    return TDateTime(static_cast<double>(ms) / static_cast<double>(kMsPerDay));
}

TDateTime IncMonth(TDateTime d, int months) {
    int y = 0, m = 0, day = 0;
    DecodeDate(d, y, m, day);
    // Months are counted from year 0, so that a step can cross years: 2023-01-31 plus 1 gives
    // 24277, which is 2023 and month 2. The day is then cut to that month's length, giving
    // 2023-02-28. The time of day is kept, and EncodeDate throws for a year outside 1 to 9999.
    const int total = y * 12 + (m - 1) + months;
    const int ny = total / 12;
    const int nm = total % 12 + 1;
    const int nd = std::min(day, DaysInAMonth(ny, nm));
    return TDateTime(Combine(EncodeDate(ny, nm, nd), TimeOf(d)));
}

TDateTime IncDay(TDateTime d, int days) {
    return TDateTime(d.Value() + days);
}

TDateTime EndOfTheDay(TDateTime d) {
    int y = 0, m = 0, day = 0;
    DecodeDate(d, y, m, day);
    return EncodeDateTime(y, m, day, 23, 59, 59, 999);
}

int YearOf(TDateTime d) {
    int y = 0, m = 0, day = 0;
    DecodeDate(d, y, m, day);
    return y;
}

int MonthOf(TDateTime d) {
    int y = 0, m = 0, day = 0;
    DecodeDate(d, y, m, day);
    return m;
}

int DayOf(TDateTime d) {
    int y = 0, m = 0, day = 0;
    DecodeDate(d, y, m, day);
    return day;
}

namespace {

// Milliseconds on one time line: before the epoch the day number goes down while the time of day
// still counts forward, so a plain difference of values would be wrong there.
std::int64_t Milliseconds(TDateTime d) {
    std::int64_t whole = 0;
    std::int64_t ms = 0;
    Split(d, whole, ms);
    // For -1.75 this is -21,600,000 and for 0.25 it is 21,600,000: twelve hours apart, though the
    // values differ by 2.
    return whole * kMsPerDay + ms;
}

} // namespace

int DaysBetween(TDateTime a, TDateTime b) {
    const std::int64_t span = Milliseconds(a) - Milliseconds(b);
    // Counts full spans of 24 hours in either direction, not changes of date: from 23:00 to 01:00
    // the next day is 0.
    return static_cast<int>((span < 0 ? -span : span) / kMsPerDay);
}

// ---- formatting ----

namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

bool StartsWithNoCase(std::string_view s, std::size_t at, std::string_view what) {
    if (at + what.size() > s.size()) return false;
    for (std::size_t i = 0; i < what.size(); ++i) {
        if (Upper(s[at + i]) != Upper(what[i])) return false;
    }
    return true;
}

// Pads with zeros up to width but never shortens: 7 in width 2 is "07", 12 in width 1 stays "12".
std::string Number(int value, int width) {
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), '0');
    return s;
}

// The decoded fields of one value. dow is DayOfWeek's 1 to 7, so the name arrays are read at dow -
// 1.
struct Parts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0, dow = 0;
};

// Holds references to the parts and the settings, so both must outlive it; FormatDateTime builds
// and uses it within one statement.
class Formatter {
public:
    Formatter(const Parts& p, const TFormatSettings& fs) : p_(p), fs_(fs) {}

    void Append(std::string_view f, std::string& out, int depth = 0) const {
        if (depth > 2) return; // a format naming itself
        // Kept per call, so a nested format starts without an hour before it.
        char lastToken = ' ';
        std::size_t i = 0;
        while (i < f.size()) {
            const char starter = f[i];
            char token = starter;
            if (IsAsciiLetter(starter)) {
                token = Upper(starter);
                // An "m" whose last letter token was an hour means minutes: "hh:mm" prints
                // minutes, "dd/mm" the month. Separators and quoted text do not change lastToken,
                // so they may stand in between.
                if (token == 'M' && lastToken == 'H') token = 'N';
                lastToken = token;
            }
            // A run is made of exactly the same character, so "Mm" is two tokens of one letter
            // each.
            std::size_t count = 1;
            while (i + count < f.size() && f[i + count] == starter)
                ++count;
            switch (token) {
            case 'Y':
                // For 2024, "y" and "yy" print 24; three or more letters print 2024.
                out += count <= 2 ? Number(p_.year % 100, 2) : Number(p_.year, 4);
                break;
            case 'M':
                if (count == 1 || count == 2) {
                    out += Number(p_.month, static_cast<int>(count));
                } else {
                    out += count == 3 ? fs_.ShortMonthNames[p_.month - 1] : fs_.LongMonthNames[p_.month - 1];
                }
                break;
            case 'D':
                if (count <= 2) {
                    out += Number(p_.day, static_cast<int>(count));
                } else if (count == 3) {
                    out += fs_.ShortDayNames[p_.dow - 1];
                } else if (count == 4) {
                    out += fs_.LongDayNames[p_.dow - 1];
                } else {
                    // Five letters stand for the whole short date format and six or more for the
                    // long one, each expanded as a pattern of its own.
                    Append(count == 5 ? fs_.ShortDateFormat : fs_.LongDateFormat, out, depth + 1);
                }
                break;
            case 'H': {
                int hour = p_.hour;
                if (TwelveHour(f, i + count)) {
                    // On the 12-hour clock 13 becomes 1, and both 0 and 12 print as 12.
                    hour %= 12;
                    if (hour == 0) hour = 12;
                }
                out += Number(hour, count >= 2 ? 2 : 1);
                break;
            }
            case 'N':
                out += Number(p_.minute, count >= 2 ? 2 : 1);
                break;
            case 'S':
                out += Number(p_.second, count >= 2 ? 2 : 1);
                break;
            case 'Z':
                // For 7 ms, "z" and "zz" print 7 and "zzz" prints 007.
                out += Number(p_.msec, count <= 2 ? 1 : 3);
                break;
            case 'T':
                Append(count == 1 ? fs_.ShortTimeFormat : fs_.LongTimeFormat, out, depth + 1);
                break;
            case 'C':
                Append(fs_.ShortDateFormat, out, depth + 1);
                // At midnight only the date is written. Milliseconds are not looked at, so
                // 00:00:00.500 counts as midnight too.
                if (p_.hour != 0 || p_.minute != 0 || p_.second != 0) {
                    out += ' ';
                    Append(fs_.LongTimeFormat, out, depth + 1);
                }
                break;
            case 'A':
                // Replaces the run length found above, since the marker is made of different
                // letters.
                count = AmPm(f, i, out);
                break;
            case '/':
                count = 1;
                out += fs_.DateSeparator;
                break;
            case ':':
                count = 1;
                out += fs_.TimeSeparator;
                break;
            case '\'':
            case '"': {
                // Text up to the matching quote is copied as it stands, and without a closing
                // quote it runs to the end of the format. An empty pair writes nothing.
                const std::size_t end = f.find(starter, i + 1);
                const std::size_t stop = end == std::string_view::npos ? f.size() : end;
                out.append(f.substr(i + 1, stop - i - 1));
                count = (stop < f.size() ? stop + 1 : stop) - i;
                break;
            }
            default:
                if (IsAsciiLetter(starter)) {
                    out.append(count, starter); // eras and other letters stand as written
                } else {
                    count = 1;
                    out += starter;
                }
                break;
            }
            i += count;
        }
    }

private:
    // An "am/pm", "a/p" or "ampm" later in the format switches h and hh to the 12-hour clock.
    static bool TwelveHour(std::string_view f, std::size_t from) {
        // Remembers which quote is open, so that an "a/p" inside quoted text does not switch the
        // clock.
        char quote = 0;
        for (std::size_t i = from; i < f.size(); ++i) {
            if (quote) {
                if (f[i] == quote) quote = 0;
            } else if (f[i] == '\'' || f[i] == '"') {
                quote = f[i];
            } else if (StartsWithNoCase(f, i, "am/pm") || StartsWithNoCase(f, i, "a/p") ||
                       StartsWithNoCase(f, i, "ampm")) {
                return true;
            }
        }
        return false;
    }

    std::size_t AmPm(std::string_view f, std::size_t i, std::string& out) const {
        const bool pm = p_.hour >= 12;
        if (StartsWithNoCase(f, i, "am/pm")) {
            // The letters are copied from the format itself and keep its case: "AM/PM" gives PM
            // and "am/pm" gives pm. Only "ampm" takes the strings of the settings.
            const std::string_view written = f.substr(i + (pm ? 3 : 0), 2);
            out.append(written);
            return 5;
        }
        if (StartsWithNoCase(f, i, "a/p")) {
            out += f[i + (pm ? 2 : 0)];
            return 3;
        }
        if (StartsWithNoCase(f, i, "ampm")) {
            out += pm ? fs_.TimePMString : fs_.TimeAMString;
            return 4;
        }
        // An "a" that starts no marker is ordinary text.
        out += f[i];
        return 1;
    }

    const Parts& p_;
    const TFormatSettings& fs_;
};

} // namespace

std::string FormatDateTime(std::string_view format, TDateTime d) {
    return FormatDateTime(format, d, FormatSettings());
}

std::string FormatDateTime(std::string_view format, TDateTime d, const TFormatSettings& fs) {
    Parts p;
    DecodeDateTime(d, p.year, p.month, p.day, p.hour, p.minute, p.second, p.msec);
    p.dow = DayOfWeek(d);
    std::string out;
    // An empty format means "c", the short date and, unless it is midnight, the long time.
    Formatter(p, fs).Append(format.empty() ? std::string_view("c") : format, out);
    return out;
}

std::string DateToStr(TDateTime d) {
    // Five letters select ShortDateFormat.
    return FormatDateTime("ddddd", d);
}
std::string TimeToStr(TDateTime d) {
    // Two letters select LongTimeFormat.
    return FormatDateTime("tt", d);
}
std::string DateTimeToStr(TDateTime d) {
    return FormatDateTime("c", d);
}

// ---- scanning ----

namespace {

// Reads a date or a time from the current position. On failure Date and Time put the position back
// and leave value alone; on success they stop behind what they read, so a caller that wants
// nothing more in the text must ask AtEnd.
class Scanner {
public:
    Scanner(std::string_view s, const TFormatSettings& fs) : s_(s), fs_(fs) {}

    bool AtEnd() {
        Blanks();
        return pos_ >= s_.size();
    }

    bool Date(double& value) {
        const std::size_t start = pos_;
        int n1 = 0, n2 = 0, n3 = 0;
        int len1 = 0, len2 = 0, len3 = 0;
        if (!Number(n1, len1) || !Char(fs_.DateSeparator) || !Number(n2, len2)) {
            pos_ = start;
            return false;
        }
        int year = 0, month = 0, day = 0, yearDigits = 0;
        // The order of the numbers comes from the settings: "03/04/2024" is 3 April when the short
        // date format starts with the day, and 4 March when it starts with the month.
        const char order = DateOrder();
        if (Char(fs_.DateSeparator)) {
            if (!Number(n3, len3)) {
                pos_ = start;
                return false;
            }
            if (order == 'Y') {
                year = n1, yearDigits = len1, month = n2, day = n3;
            } else if (order == 'M') {
                month = n1, day = n2, year = n3, yearDigits = len3;
            } else {
                day = n1, month = n2, year = n3, yearDigits = len3;
            }
        } else {
            // Two numbers are enough and take the current year. A format that starts with the year
            // reads them as month and day.
            year = CurrentYear();
            yearDigits = 4;
            if (order == 'D') {
                day = n1, month = n2;
            } else {
                month = n1, day = n2;
            }
        }
        // Decided by the digits typed, not by the value: "05" is moved into the century window,
        // while "0005" stays year 5.
        if (yearDigits <= 2) year = WindowYear(year);
        TDateTime d;
        if (!TryEncodeDate(year, month, day, d)) {
            pos_ = start;
            return false;
        }
        value = d;
        return true;
    }

    bool Time(double& value) {
        const std::size_t start = pos_;
        // The marker may stand before the hour or, tried again below, after the numbers. The
        // result is the hours to add, 0 or 12, or -1 when there is none.
        int baseHour = AmPm();
        int hour = 0, minute = 0, second = 0, msec = 0, len = 0;
        if (!Number(hour, len)) return Fail(start);
        if (Char(fs_.TimeSeparator)) {
            if (!Number(minute, len)) return Fail(start);
            if (Char(fs_.TimeSeparator)) {
                if (!Number(second, len)) return Fail(start);
                if (Char(fs_.DecimalSeparator) && !Number(msec, len)) return Fail(start);
            }
        }
        if (baseHour < 0) baseHour = AmPm();
        if (baseHour >= 0) {
            if (hour == 0 || hour > 12) return Fail(start);
            // 12 AM is hour 0 and 12 PM is hour 12, so 12 counts as 0 before the base is added.
            // With a marker, an hour of 0 or above 12 is refused.
            if (hour == 12) hour = 0;
            hour += baseHour;
        }
        TDateTime t;
        if (!TryEncodeTime(hour, minute, second, msec, t)) return Fail(start);
        value = t;
        return true;
    }

private:
    bool Fail(std::size_t start) {
        pos_ = start;
        return false;
    }

    void Blanks() {
        while (pos_ < s_.size() && s_[pos_] == ' ')
            ++pos_;
    }

    bool Number(int& value, int& digits) {
        Blanks();
        value = 0;
        digits = 0;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
            // Nine digits still fit an int; stopping here keeps the multiplication from
            // overflowing.
            if (digits == 9) return false; // nothing real has that many digits
            value = value * 10 + (s_[pos_] - '0');
            ++digits;
            ++pos_;
        }
        return digits > 0;
    }

    bool Char(char c) {
        Blanks();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    bool Word(std::string_view w) {
        Blanks();
        // An empty marker in the settings must not match, or every time would be read as AM.
        if (w.empty() || !StartsWithNoCase(s_, pos_, w)) return false;
        pos_ += w.size();
        return true;
    }

    int AmPm() {
        // The settings' own marker is tried first, then the plain English one, so "AM" and "PM"
        // are understood under any settings.
        if (Word(fs_.TimeAMString) || Word("AM")) return 0;
        if (Word(fs_.TimePMString) || Word("PM")) return 12;
        return -1;
    }

    // The first d, m or y in the short date format decides, in either case; a format with none of
    // them counts as day first.
    char DateOrder() const {
        for (char c : fs_.ShortDateFormat) {
            const char u = Upper(c);
            if (u == 'D' || u == 'M' || u == 'Y') return u;
        }
        return 'D';
    }

    int CurrentYear() const {
        int y = 0, m = 0, d = 0;
        DecodeDate(rtl::Date(), y, m, d);
        return y;
    }

    int WindowYear(int year) const {
        const int window = fs_.TwoDigitYearCenturyWindow;
        // The window starts this many years before the current one. In 2024 with a window of 50,
        // base is 1974: "74" becomes 1974, while "73" gives 1973, which lies below base and moves
        // to 2073. A window of 0 keeps the year in the current century.
        const int base = CurrentYear() - window;
        year += base / 100 * 100;
        if (window > 0 && year < base) year += 100;
        return year;
    }

    std::string_view s_;
    const TFormatSettings& fs_;
    std::size_t pos_ = 0;
};

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

} // namespace

bool TryStrToDate(std::string_view text, TDateTime& value) {
    return TryStrToDate(text, value, FormatSettings());
}

bool TryStrToDate(std::string_view text, TDateTime& value, const TFormatSettings& fs) {
    Scanner sc(text, fs);
    double d = 0;
    // Text left after the date makes the call fail, and value is then unchanged.
    if (!sc.Date(d) || !sc.AtEnd()) return false;
    value = TDateTime(d);
    return true;
}

TDateTime StrToDate(std::string_view text) {
    TDateTime d;
    if (!TryStrToDate(text, d)) throw EConvertError(Quoted(text) + " is not a valid date");
    return d;
}

namespace {

// value may already be written when text left after the time makes this return false, so the
// callers pass a local and copy it only on success.
bool TryStrToTimeValue(std::string_view text, double& value, const TFormatSettings& fs) {
    Scanner sc(text, fs);
    return sc.Time(value) && sc.AtEnd();
}

} // namespace

bool TryStrToDateTime(std::string_view text, TDateTime& value) {
    return TryStrToDateTime(text, value, FormatSettings());
}

bool TryStrToDateTime(std::string_view text, TDateTime& value, const TFormatSettings& fs) {
    Scanner sc(text, fs);
    double date = 0;
    double time = 0;
    // Takes a date alone or a date followed by a time. Without a time, time is still 0 and the
    // value falls on midnight.
    if (sc.Date(date) && (sc.AtEnd() || (sc.Time(time) && sc.AtEnd()))) {
        value = TDateTime(Combine(date, time));
        return true;
    }
    // Read again from the start as a time alone, with a new scanner; "10:30" then gives 0.4375, a
    // time on day 0.
    if (!TryStrToTimeValue(text, time, fs)) return false;
    value = TDateTime(time);
    return true;
}

TDateTime StrToDateTime(std::string_view text) {
    TDateTime d;
    if (!TryStrToDateTime(text, d)) throw EConvertError(Quoted(text) + " is not a valid date and time");
    return d;
}

bool TryStrToTime(std::string_view text, TDateTime& value) {
    double t = 0;
    if (!TryStrToTimeValue(text, t, FormatSettings())) return false;
    value = TDateTime(t);
    return true;
}

TDateTime StrToTime(std::string_view text) {
    double t = 0;
    if (!TryStrToTimeValue(text, t, FormatSettings()))
        throw EConvertError(Quoted(text) + " is not a valid time");
    return TDateTime(t);
}

} // namespace rtl
