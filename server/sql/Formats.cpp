// Date arithmetic on day numbers (days since 1899-12-30) and Oracle's format models.
#include "server/sql/Formats.h"

#include "server/Session.h"
#include "server/sql/Tokenizer.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace server::internal {
namespace {

constexpr long long kEpochShift = 25569; // 1970-01-01 as a day number

// Returns days since 1970-01-01. Years are counted from March, so a leap day falls at the end of
// its year and the month lengths fit one linear formula. For 1970-01-01, y becomes 1969, era 4,
// yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 gives 0. Month must be 1 to 12,
// while a day past the month's end simply runs on into the next month.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    // A 400-year era has 146097 days. Subtracting 399 first makes the division round down for
    // negative years, which keeps yoe within 0 to 399 and therefore valid as unsigned.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Inverse of daysFromCivil: z counts from 1970-01-01, so callers take kEpochShift off a day number
// first. It moves the origin to the start of a March-based era, then peels off era, year of era,
// day of year and month.
void civilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365, so that the last day of a leap year does not
    // spill into the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March as 0, so 0 to 9 are March to December and 10 and 11 are January
    // and February, which belong to the next calendar year; the line below adds that year.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// Month must be 1 to 12, because it indexes the table without a check. parseDate therefore
// validates the month before it calls this.
int daysInMonth(int y, int m) {
    static const int dm[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
    return dm[m - 1];
}

// Indexed by month - 1. The names must stay in upper case: cased only ever lowers letters, and
// startsWithCI raises the input but not the table entry.
const char* const kMonthsPt[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                                 "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
const char* const kMonAbbrPt[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                  "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
// Indexed by weekday with Sunday as 0, the numbering that formatDate computes in dow.
const char* const kDaysPt[] = {"DOMINGO",      "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA",
                               "QUINTA-FEIRA", "SEXTA-FEIRA",   "SÁBADO"};
const char* const kDayAbbrPt[] = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"};
const char* const kMonthsEn[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                 "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char* const kMonAbbrEn[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                  "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char* const kDaysEn[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
const char* const kDayAbbrEn[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};

[[noreturn]] void notMatch() {
    throw OracleError(1861, "ORA-01861: literal does not match format string");
}
// Being [[noreturn]], it can end a branch of parseNumber that has no value to return.
[[noreturn]] void invalidNumber() {
    throw OracleError(1722, "ORA-01722: invalid number");
}

// Applies the case of the model element ("Month", "MONTH", "month") to an upper-case name.
std::string cased(const std::string& upperName, std::string_view model) {
    bool first = !model.empty() && std::isupper(static_cast<unsigned char>(model[0]));
    bool second = model.size() > 1 && std::isupper(static_cast<unsigned char>(model[1]));
    if (first && second) return upperName;
    std::string out;
    for (size_t i = 0; i < upperName.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(upperName[i]);
        bool keep = first && i == 0;
        if (c < 0x80) {
            out += static_cast<char>(keep ? c : std::tolower(c));
        } else if (c == 0xC3 && i + 1 < upperName.size()) {
            unsigned char d = static_cast<unsigned char>(upperName[++i]);
            out += static_cast<char>(c);
            // In UTF-8 the accented Latin capitals are 0xC3 followed by 0x80 to 0x9E, and their
            // small forms lie 0x20 higher: Ç is C3 87 and ç is C3 A7. 0x97 is the multiplication
            // sign, which has no small form. Both bytes are consumed here, so the second is not
            // handled again as a character of its own.
            out += static_cast<char>(d >= 0x80 && d <= 0x9E && d != 0x97 ? d + 0x20 : d);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Only s is folded to upper case, so w has to be passed in upper case already.
bool startsWithCI(std::string_view s, std::string_view w) {
    if (s.size() < w.size()) return false;
    for (size_t i = 0; i < w.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(s[i])) != w[i]) return false;
    return true;
}

} // namespace

Civil toCivil(double days) {
    // beyond year 9999 either way there is no calendar date, and the casts below would overflow
    if (!(days > -700000.0 && days < 3000000.0))
        throw OracleError(1841, "ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    // floor rather than a cast keeps the time of day non-negative before 1899-12-30: -0.25 splits
    // into day -1 and 0.75, which is 1899-12-29 18:00.
    double whole = std::floor(days);
    long long secs = std::llround((days - whole) * 86400.0);
    long long d = static_cast<long long>(whole);
    // Rounding to whole seconds can reach 86400 when the fraction is within half a second of
    // midnight. Without this carry the hour would come out as 24.
    if (secs >= 86400) {
        secs -= 86400;
        ++d;
    }
    Civil c;
    civilFromDays(d - kEpochShift, c.year, c.month, c.day);
    c.hour = static_cast<int>(secs / 3600);
    c.minute = static_cast<int>(secs / 60 % 60);
    c.second = static_cast<int>(secs % 60);
    return c;
}

// Inverse of toCivil to the second. The fields are not validated here, so the caller must supply a
// month of 1 to 12 and a sensible time.
double fromCivil(const Civil& c) {
    double d = static_cast<double>(
        daysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day)) + kEpochShift);
    return d + (c.hour * 3600 + c.minute * 60 + c.second) / 86400.0;
}

// The current local time as a day number, cut to whole seconds. tm counts years from 1900 and
// months from 0, hence the two adjustments.
double machineNow() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    Civil c{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    return fromCivil(c);
}

// Walks two cursors side by side: fi over the upper-cased model and ti over the text. Each turn of
// the loop recognises one model element at fi, reads its value from ti into c, and starts again.
// Range checks wait until the end, because elements may come in any order and a day can be judged
// only once month and year are known.
double parseDate(std::string_view text, std::string_view format, const Nls& nls) {
    Civil c;
    c.day = 1;
    {
        // Oracle's default for missing fields: the first day of the current month of this year.
        Civil now = toCivil(machineNow());
        c.year = now.year;
        c.month = now.month;
    }
    bool pm = false, hasAmPm = false;
    size_t ti = 0, fi = 0;
    std::string f = upperAscii(format);
    auto skipSpaces = [&] {
        while (ti < text.size() && std::isspace(static_cast<unsigned char>(text[ti])))
            ++ti;
    };
    // Reads at most maxLen digits but accepts fewer, so "5/3/2024" fits DD/MM/YYYY. The limit is
    // what splits unseparated text such as 20240105. With no digit at all the error depends on the
    // position: ORA-01858 when another character is there, ORA-01861 when the text has run out.
    auto digits = [&](size_t maxLen) {
        skipSpaces();
        size_t s = ti;
        int v = 0;
        while (ti < text.size() && ti - s < maxLen && std::isdigit(static_cast<unsigned char>(text[ti])))
            v = v * 10 + (text[ti++] - '0');
        if (ti == s) {
            if (ti < text.size())
                throw OracleError(1858, "ORA-01858: a non-numeric character was found where a numeric was expected");
            notMatch();
        }
        return v;
    };
    // Returns the zero-based index of the first table entry that the remaining text starts with,
    // and moves ti by that entry's length in bytes.
    auto names = [&](const char* const* table, int n) {
        skipSpaces();
        for (int k = 0; k < n; ++k) {
            std::string_view w(table[k]);
            if (startsWithCI(text.substr(ti), w)) {
                ti += w.size();
                return k;
            }
        }
        throw OracleError(1843, "ORA-01843: not a valid month");
    };
    // Time fields at the end of the model may be left out of the text: they are then 00:00:00.
    auto onlyTimeLeft = [&] {
        std::string_view rest(f.data() + fi, f.size() - fi);
        for (size_t k = 0; k < rest.size();) {
            bool taken = false;
            // Longer elements must precede their own prefixes. If HH were tried before HH24, the
            // leftover "24" would count as an unknown element and the function would return false.
            for (std::string_view w : {"HH24", "HH12", "HH", "MI", "SS", "A.M.", "P.M.", "AM", "PM", "FM", "FX"})
                if (rest.substr(k, w.size()) == w) {
                    k += w.size();
                    taken = true;
                    break;
                }
            if (taken) continue;
            if (std::isalnum(static_cast<unsigned char>(rest[k])) || rest[k] == '"') return false;
            ++k;
        }
        return true;
    };
    while (fi < f.size()) {
        std::string_view rest(f.data() + fi, f.size() - fi);
        // Lets the text stop before the time part: "01/02/2024" against DD/MM/YYYY HH24:MI:SS ends
        // here after the year. If a date element is still due, the loop goes on and that element
        // reports the error. Requiring ti > 0 stops an empty text from being accepted this way.
        if (ti > 0 && !hasAmPm) {
            size_t at = ti;
            while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
                ++at;
            if (at == text.size() && onlyTimeLeft()) break;
        }
        // Tests for an element and steps over it in one go. Since the first match wins, the tests
        // below must keep longer elements ahead of their prefixes: YYYY before YY, MONTH before
        // MON, HH24 before HH.
        auto take = [&](std::string_view w) {
            if (rest.substr(0, w.size()) == w) {
                fi += w.size();
                return true;
            }
            return false;
        };
        // Both modifiers are accepted and skipped; they do not change how the text is matched.
        if (take("FM") || take("FX")) continue;
        if (take("YYYY") || take("RRRR")) {
            c.year = digits(4);
            continue;
        }
        if (take("YY") || take("RR")) {
            // take has moved fi but not rest, so rest[0] still shows which of the two elements
            // matched.
            bool rr = rest[0] == 'R';
            int y = digits(2);
            // YY takes the current century; RR the one nearest the current year
            int century = c.year / 100 * 100;
            int near = c.year % 100;
            if (!rr)
                c.year = century + y;
            else if (near < 50)
                c.year = y < 50 ? century + y : century - 100 + y;
            else
                c.year = y < 50 ? century + 100 + y : century + y;
            continue;
        }
        if (take("MONTH")) {
            c.month = names(nls.portuguese ? kMonthsPt : kMonthsEn, 12) + 1;
            continue;
        }
        if (take("MON")) {
            c.month = names(nls.portuguese ? kMonAbbrPt : kMonAbbrEn, 12) + 1;
            continue;
        }
        if (take("MM")) {
            c.month = digits(2);
            continue;
        }
        if (take("DD")) {
            c.day = digits(2);
            continue;
        }
        if (take("HH24")) {
            c.hour = digits(2);
            continue;
        }
        if (take("HH12") || take("HH")) {
            c.hour = digits(2);
            continue;
        }
        if (take("MI")) {
            c.minute = digits(2);
            continue;
        }
        if (take("SS")) {
            c.second = digits(2);
            continue;
        }
        // The text, not the model, decides between morning and afternoon, so a model with AM also
        // accepts PM. The hour is adjusted after the loop because the marker may come before the
        // hour element.
        if (take("AM") || take("PM") || take("A.M.") || take("P.M.")) {
            skipSpaces();
            hasAmPm = true;
            if (ti < text.size() && (text[ti] == 'P' || text[ti] == 'p')) pm = true;
            while (ti < text.size() && std::isalpha(static_cast<unsigned char>(text[ti])))
                ++ti;
            continue;
        }
        char fc = f[fi];
        if (fc == '"') {
            auto close = f.find('"', fi + 1);
            if (close == std::string::npos) notMatch();
            // Quoted model text is skipped by its length in bytes; the characters in the text are
            // not compared with it.
            ti += close - fi - 1;
            fi = close + 1;
            continue;
        }
        if (std::isalnum(static_cast<unsigned char>(fc)))
            throw OracleError(1821, "ORA-01821: date format not recognized");
        // punctuation matches any punctuation or blank
        ++fi;
        // The text moves only if it has a separator here, so separators may be missing: 20240105
        // fits YYYY-MM-DD because each '-' uses up no text.
        if (ti < text.size() && !std::isalnum(static_cast<unsigned char>(text[ti]))) ++ti;
    }
    skipSpaces();
    if (ti != text.size())
        throw OracleError(1830, "ORA-01830: date format picture ends before converting entire input string");
    if (hasAmPm) {
        if (c.hour < 1 || c.hour > 12) throw OracleError(1849, "ORA-01849: hour must be between 1 and 12");
        // 12 % 12 is 0, so 12 AM becomes hour 0 and 12 PM becomes 12, while 3 PM becomes 15. The
        // check above must see the hour as typed, before this conversion.
        c.hour = c.hour % 12 + (pm ? 12 : 0);
    }
    // The order of the checks matters: daysInMonth indexes its table by month, so the month has to
    // be proven valid before the day is compared with the month's length.
    if (c.month < 1 || c.month > 12) throw OracleError(1843, "ORA-01843: not a valid month");
    if (c.day < 1 || c.day > 31)
        throw OracleError(1847, "ORA-01847: day of month must be between 1 and last day of month");
    if (c.day > daysInMonth(c.year, c.month))
        throw OracleError(1839, "ORA-01839: date not valid for month specified");
    if (c.hour > 23) throw OracleError(1850, "ORA-01850: hour must be between 0 and 23");
    if (c.minute > 59) throw OracleError(1851, "ORA-01851: minutes must be between 0 and 59");
    if (c.second > 59) throw OracleError(1852, "ORA-01852: seconds must be between 0 and 59");
    return fromCivil(c);
}

// Parses text with the session's date format. A colon is taken as the sign of a time part, tried
// first with seconds and then without; if both attempts fail, the caller sees the error of the
// second.
double parseDateDefault(std::string_view text, const Nls& nls) {
    std::string_view t = text;
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back())))
        t.remove_suffix(1);
    if (t.find(':') != std::string_view::npos) {
        try {
            return parseDate(t, nls.dateFormat + " HH24:MI:SS", nls);
        } catch (const OracleError&) {
            return parseDate(t, nls.dateFormat + " HH24:MI", nls);
        }
    }
    return parseDate(t, nls.dateFormat, nls);
}

// Scans the model in its upper-cased copy u but takes literals and letter case from the original
// f. One offset serves both strings, so they must have the same length.
std::string formatDate(double days, std::string_view format, const Nls& nls) {
    Civil c = toCivil(days);
    long long whole = static_cast<long long>(std::floor(days));
    // Gives 0 for Sunday to 6 for Saturday. Adding 7 before the last % covers negative remainders:
    // 1969-12-31 gives -1 + 7 + 4 = 10, and 10 % 7 = 3, a Wednesday.
    int dow = static_cast<int>(((whole - kEpochShift) % 7 + 7 + 4) % 7); // 1970-01-01 was a Thursday
    std::string out;
    bool fm = false;
    size_t fi = 0;
    std::string f(format);
    std::string u = upperAscii(format);
    auto num = [&](int v, int width) {
        if (fm) return std::to_string(v);
        char b[16];
        std::snprintf(b, sizeof b, "%0*d", width, v);
        return std::string(b);
    };
    auto name = [&](const char* n, std::string_view model, size_t width) {
        std::string s = cased(n, model);
        if (!fm) {
            size_t chars = 0;
            // Counts characters, not bytes, by leaving out UTF-8 continuation bytes. MARÇO has six
            // bytes but five characters and gets four blanks to reach width 9.
            for (unsigned char ch : s)
                chars += (ch & 0xC0) != 0x80;
            while (chars < width) {
                s += ' ';
                ++chars;
            }
        }
        return s;
    };
    while (fi < u.size()) {
        std::string_view rest(u.data() + fi, u.size() - fi);
        auto take = [&](std::string_view w) {
            if (rest.substr(0, w.size()) == w) {
                fi += w.size();
                return true;
            }
            return false;
        };
        // Remembers where the element starts, since take moves fi past it and the name elements
        // need their original spelling to choose the letter case.
        size_t at = fi;
        if (take("FM")) {
            // FM is a switch: a second FM in the model turns zero and blank padding back on.
            fm = !fm;
            continue;
        }
        if (take("YYYY") || take("RRRR")) {
            out += num(c.year, 4);
            continue;
        }
        if (take("YY") || take("RR")) {
            out += num(c.year % 100, 2);
            continue;
        }
        if (take("MONTH")) {
            out += name((nls.portuguese ? kMonthsPt : kMonthsEn)[c.month - 1],
                        std::string_view(f).substr(at, 5), 9);
            continue;
        }
        if (take("MON")) {
            out += name((nls.portuguese ? kMonAbbrPt : kMonAbbrEn)[c.month - 1],
                        std::string_view(f).substr(at, 3), 3);
            continue;
        }
        if (take("MM")) {
            out += num(c.month, 2);
            continue;
        }
        // Must be tried before DD, as DD must be before D; otherwise the shorter element would
        // match first. The value is the distance from 1 January plus one, so 1 February gives 032.
        if (take("DDD")) {
            Civil jan{c.year, 1, 1};
            out += num(static_cast<int>(whole - static_cast<long long>(fromCivil(jan))) + 1, 3);
            continue;
        }
        if (take("DD")) {
            out += num(c.day, 2);
            continue;
        }
        if (take("DAY")) {
            // Width 13 fits SEGUNDA-FEIRA, the longest name in the table, and is used for English
            // names as well.
            out += name((nls.portuguese ? kDaysPt : kDaysEn)[dow], std::string_view(f).substr(at, 3), 13);
            continue;
        }
        if (take("DY")) {
            out +=
                name((nls.portuguese ? kDayAbbrPt : kDayAbbrEn)[dow], std::string_view(f).substr(at, 2), 3);
            continue;
        }
        if (take("D")) {
            out += std::to_string(dow + 1);
            continue;
        }
        if (take("HH24")) {
            out += num(c.hour, 2);
            continue;
        }
        if (take("HH12") || take("HH")) {
            // Hours 0 and 12 both show as 12, and 13 shows as 01.
            out += num(c.hour % 12 == 0 ? 12 : c.hour % 12, 2);
            continue;
        }
        if (take("MI")) {
            out += num(c.minute, 2);
            continue;
        }
        // Seconds since midnight. It must come before SS, which would otherwise match its first
        // two letters.
        if (take("SSSSS")) {
            out += num(c.hour * 3600 + c.minute * 60 + c.second, 5);
            continue;
        }
        if (take("SS")) {
            out += num(c.second, 2);
            continue;
        }
        if (take("AM") || take("PM")) {
            // The hour decides what is written, whichever of the two the model names.
            out += c.hour < 12 ? "AM" : "PM";
            continue;
        }
        if (take("Q")) {
            out += std::to_string((c.month - 1) / 3 + 1);
            continue;
        }
        if (take("J")) {
            // 2440588 is the Julian day number of 1970-01-01, so the day number is first shifted
            // to that origin.
            out += std::to_string(whole - kEpochShift + 2440588);
            continue;
        }
        char fc = f[fi];
        if (fc == '"') {
            auto close = f.find('"', fi + 1);
            if (close == std::string::npos) throw OracleError(1821, "ORA-01821: date format not recognized");
            // Copied from f, not u, so that quoted text keeps its letter case.
            out += f.substr(fi + 1, close - fi - 1);
            fi = close + 1;
            continue;
        }
        if (std::isalnum(static_cast<unsigned char>(fc)))
            throw OracleError(1821, "ORA-01821: date format not recognized");
        out += fc;
        ++fi;
    }
    return out;
}

// Checks the characters one by one and rebuilds the number with '.' and 'e' before converting it.
// Group separators are not accepted: with ',' as decimal, "12,5" becomes 12.5 but "1.234,5" raises
// ORA-01722. parseNumberFormat removes them before calling here. Blank text is an error, not zero.
double parseNumber(std::string_view text, const Nls& nls) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    if (b == e) invalidNumber();
    std::string s;
    bool digits = false, point = false, exp = false;
    for (size_t i = b; i < e; ++i) {
        char ch = text[i];
        if (std::isdigit(static_cast<unsigned char>(ch))) {
            digits = true;
            s += ch;
        } else if ((ch == '+' || ch == '-') &&
                   (i == b || (exp && (text[i - 1] == 'e' || text[i - 1] == 'E')))) {
            s += ch;
        } else if (ch == nls.decimal && !point && !exp) {
            point = true;
            s += '.';
        } else if ((ch == 'e' || ch == 'E') && digits && !exp) {
            exp = true;
            s += 'e';
        } else {
            invalidNumber();
        }
    }
    if (!digits) invalidNumber();
    try {
        size_t used = 0;
        double v = std::stod(s, &used);
        // Catches input that passes the character checks but is incomplete: in "1e" the conversion
        // uses just the "1".
        if (used != s.size()) invalidNumber();
        return v;
    } catch (const std::exception&) {
        invalidNumber();
    }
}

double parseNumberFormat(std::string_view text, std::string_view format, const Nls& nls) {
    // The model only tells which characters are group and decimal separators.
    std::string u = upperAscii(format);
    char dec = nls.decimal, grp = nls.group;
    // A literal '.' or ',' in the model fixes both separators, whatever the session uses; D and G
    // leave the session's in force.
    if (u.find('.') != std::string::npos || u.find(',') != std::string::npos) {
        dec = '.';
        grp = ',';
    }
    std::string cleaned;
    for (char ch : text) {
        if (ch == grp) continue;
        if (ch == '$') continue;
        // The decimal separator is translated to the session's because parseNumber expects that
        // one. With ',' as session decimal, "1,234.50" under 9,999.99 becomes "1234,50" and then
        // 1234.5.
        cleaned += ch == dec ? nls.decimal : ch;
    }
    return parseNumber(cleaned, nls);
}

// Turns a number into text without a model. NaN gives an empty string.
std::string formatNumber(double v, const Nls& nls) {
    if (std::isnan(v)) return "";
    // Whole numbers below 1e15 go through an integer, which prints every digit with no exponent
    // and turns negative zero into "0".
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        char b[32];
        std::snprintf(b, sizeof b, "%lld", static_cast<long long>(v));
        return b;
    }
    char b[64];
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as .3 once the
    // leading zero is dropped.
    std::snprintf(b, sizeof b, "%.15g", v);
    std::string s(b);
    if (s.find('e') == std::string::npos && s.find('E') == std::string::npos) {
        // Oracle writes no leading zero: .5 and -.5
        if (s.rfind("0.", 0) == 0)
            s.erase(0, 1);
        else if (s.rfind("-0.", 0) == 0)
            s.erase(1, 1);
    }
    for (auto& ch : s)
        if (ch == '.') ch = nls.decimal;
    return s;
}

// Strips FM, S and MI from the model, splits the rest at the decimal point, rounds the absolute
// value to the model's fraction digits, and fills each side separately. Sign and padding are added
// last. A number with too many integer digits gives a string of '#'.
std::string formatNumberModel(double v, std::string_view format, const Nls& nls) {
    std::string u = upperAscii(format);
    bool fm = false;
    // FM has to go first, because S is looked for at the start of what remains.
    if (u.rfind("FM", 0) == 0) {
        fm = true;
        u.erase(0, 2);
    }
    bool sign = false, trailingMinus = false;
    if (!u.empty() && u[0] == 'S') {
        sign = true;
        u.erase(0, 1);
    }
    if (u.size() >= 2 && u.substr(u.size() - 2) == "MI") {
        trailingMinus = true;
        u.erase(u.size() - 2);
    }
    size_t decPos = u.find_first_of(".D");
    std::string intPart = u.substr(0, decPos);
    std::string fracPart = decPos == std::string::npos ? "" : u.substr(decPos + 1);
    int fracDigits = 0;
    for (char ch : fracPart)
        if (ch == '9' || ch == '0') ++fracDigits;
    int intDigits = 0;
    for (char ch : intPart)
        if (ch == '9' || ch == '0') ++intDigits;
    double a = std::fabs(v);
    double scale = std::pow(10.0, fracDigits);
    // Rounds halves away from zero, as the sign is put back later. The 1e-9 makes up for binary
    // error: 1.005 * 100 is slightly below 100.5, and without the nudge it would give 1.00 instead
    // of 1.01.
    double rounded = std::floor(a * scale + 0.5 + 1e-9) / scale;
    // past what the digits below can hold: the model's width in '#', as for any number too wide
    if (!(rounded < 9e18) || !(a * scale < 9e18)) return std::string(u.size() + 1 + (sign ? 1 : 0), '#');
    long long whole = static_cast<long long>(std::floor(rounded));
    long long frac = static_cast<long long>(std::llround((rounded - static_cast<double>(whole)) * scale));
    // Zero has no digits of its own, so the model decides: a '9' position stays blank and a '0'
    // position prints 0.
    std::string w = whole == 0 ? "" : std::to_string(whole);
    // 1234 under 999 needs four digits where three fit, so the result is "####": the model's
    // length plus one place for the sign.
    if (static_cast<int>(w.size()) > intDigits) return std::string(u.size() + 1 + (sign ? 1 : 0), '#');
    // integer part, right to left through the model
    std::string outInt;
    int wi = static_cast<int>(w.size()) - 1;
    // From the leftmost '0' onwards every unused digit position is filled with zeros, even where
    // the model has a '9': 7 under 0999 gives 0007, and under 9099 it gives a blank and then 007.
    size_t firstZero = intPart.find('0');
    for (int k = static_cast<int>(intPart.size()) - 1; k >= 0; --k) {
        char m = intPart[static_cast<size_t>(k)];
        if (m == '9' || m == '0') {
            if (wi >= 0)
                outInt.insert(outInt.begin(), w[static_cast<size_t>(wi--)]);
            else if (m == '0' || (firstZero != std::string::npos && static_cast<size_t>(k) >= firstZero))
                outInt.insert(outInt.begin(), '0');
            else
                outInt.insert(outInt.begin(), ' ');
        } else if (m == ',' || m == 'G') {
            // A separator appears only if digits or padding zeros still follow to its left;
            // otherwise it becomes a blank to hold the width. 1234 under 9,999 gives 1,234, while
            // 34 leaves the comma's place blank.
            bool more = wi >= 0 || (firstZero != std::string::npos && static_cast<size_t>(k) > firstZero);
            outInt.insert(outInt.begin(), more ? (m == 'G' ? nls.group : ',') : ' ');
        } else if (m == '$' || m == 'L') {
            if (m == '$')
                outInt.insert(outInt.begin(), '$');
            else
                outInt.insert(0, nls.currency);
        }
    }
    std::string outFrac;
    if (decPos != std::string::npos) {
        outFrac += u[decPos] == 'D' ? nls.decimal : '.';
        std::string fd = std::to_string(frac);
        // Restores zeros lost in the integer form: 1.05 with two fraction digits has frac 5, which
        // must print as 05.
        while (static_cast<int>(fd.size()) < fracDigits)
            fd.insert(fd.begin(), '0');
        outFrac += fd;
    }
    // Tested on the rounded digits, so -0.001 under 990.00 prints as zero without a minus.
    bool neg = v < 0 && (whole != 0 || frac != 0);
    // with no digit before the point, Oracle keeps one blank for the sign or a zero for '0' models
    std::string body = outInt + outFrac;
    std::string signText = neg ? "-" : (sign ? "+" : "");
    std::string result;
    if (trailingMinus)
        result = body + (neg ? "-" : (fm ? "" : " "));
    else {
        // the sign goes right before the first non-blank
        size_t p = body.find_first_not_of(' ');
        if (p == std::string::npos) p = body.size();
        // Without S, a non-negative number gets a blank where a minus would go, so both signs give
        // the same width: under 9999, 12 and -12 both take five characters.
        if (!sign && !neg)
            result = " " + body;
        else
            result = body.substr(0, p) + signText + body.substr(p);
        if (!sign && neg) result = body.substr(0, p) + "-" + body.substr(p);
    }
    if (fm) {
        size_t p = result.find_first_not_of(' ');
        result = p == std::string::npos ? "" : result.substr(p);
        while (!result.empty() && result.back() == ' ')
            result.pop_back();
        if (fm && decPos != std::string::npos) {
            // FM also drops trailing zeros of '9' fraction digits
            while (!result.empty() && result.back() == '0' && fracPart.find('0') == std::string::npos)
                result.pop_back();
        }
    } else if (!sign && !neg && !trailingMinus) {
        // leading blank reserved for the sign is already in place
    }
    return result;
}

// Moves a date by months, which may be negative, and keeps the time of day. The last day of a
// month stays the last day: 28 February 2023 plus 1 is 31 March. Other days are cut to the target
// month's length, so 30 January 2023 plus 1 is 28 February.
double addMonths(double days, int months) {
    Civil c = toCivil(days);
    bool last = c.day == daysInMonth(c.year, c.month);
    // Counts months from year 0 in 64 bits, so a large months value cannot overflow. 2024-01-31
    // minus 2 gives 24286, which is 2023 * 12 + 10, so November 2023.
    const long long total = c.year * 12LL + (c.month - 1) + months;
    // The lower limit also keeps total positive, which the division and remainder below rely on to
    // give a month of 1 to 12.
    if (total < 12 || total >= 10000 * 12LL)
        throw OracleError(1841, "ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    c.year = static_cast<int>(total / 12);
    c.month = static_cast<int>(total % 12) + 1;
    int dim = daysInMonth(c.year, c.month);
    if (last || c.day > dim) c.day = dim;
    return fromCivil(c);
}

// Changes the day and leaves the time of day as it was.
double lastDay(double days) {
    Civil c = toCivil(days);
    c.day = daysInMonth(c.year, c.month);
    return fromCivil(c);
}

double truncDate(double days, std::string_view unitIn) {
    std::string unit = upperAscii(unitIn);
    Civil c = toCivil(days);
    c.hour = c.minute = c.second = 0;
    if (unit.empty() || unit == "DD" || unit == "DDD" || unit == "J" || unit == "DAY") return fromCivil(c);
    if (unit == "MM" || unit == "MONTH" || unit == "MON") {
        c.day = 1;
        return fromCivil(c);
    }
    if (unit == "YYYY" || unit == "YEAR" || unit == "YY" || unit == "Y" || unit == "RRRR") {
        c.day = 1;
        c.month = 1;
        return fromCivil(c);
    }
    if (unit == "Q") {
        c.day = 1;
        // Integer division drops to the first month of the quarter: August gives 7 / 3 * 3 + 1 =
        // 7.
        c.month = (c.month - 1) / 3 * 3 + 1;
        return fromCivil(c);
    }
    if (unit == "HH" || unit == "HH24") {
        // Converts again because the time fields of c were cleared above.
        Civil d = toCivil(days);
        d.minute = d.second = 0;
        return fromCivil(d);
    }
    if (unit == "MI") {
        Civil d = toCivil(days);
        d.second = 0;
        return fromCivil(d);
    }
    throw OracleError(1898, "ORA-01898: too many precision specifiers");
}

// Rounds to the nearest unit, with fixed turning points: noon for a day, the 16th for a month and
// 1 July for a year.
double roundDate(double days, std::string_view unitIn) {
    std::string unit = upperAscii(unitIn);
    if (unit.empty() || unit == "DD") return std::floor(days + 0.5);
    if (unit == "MM" || unit == "MONTH" || unit == "MON") {
        Civil c = toCivil(days);
        double first = truncDate(days, "MM");
        // first is the first of the month, so addMonths lands on the first of the next one and
        // carries December into January of the following year.
        return c.day >= 16 ? addMonths(first, 1) : first;
    }
    if (unit == "YYYY" || unit == "YEAR") {
        Civil c = toCivil(days);
        double first = truncDate(days, "YYYY");
        return c.month >= 7 ? addMonths(first, 12) : first;
    }
    return truncDate(days, unit);
}

} // namespace server::internal
