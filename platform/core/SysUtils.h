// Exceptions, process format settings and the number/text conversions the system calls by their
// run-time-library names. Strings are UTF-8 throughout; positions and lengths count characters.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rtl {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
    const std::string& ClassName() const { return className_; }

protected:
    Exception(const std::string& message, const char* className)
        : std::runtime_error(message), className_(className) {}

private:
    std::string className_ = "Exception";
};

// The silent abort: handlers drop it without showing anything.
class EAbort : public Exception {
public:
    explicit EAbort(const std::string& message = "Operation aborted") : Exception(message, "EAbort") {}
};

class EDatabaseError : public Exception {
public:
    explicit EDatabaseError(const std::string& message) : Exception(message, "EDatabaseError") {}

protected:
    EDatabaseError(const std::string& message, const char* className) : Exception(message, className) {}
};

class EConvertError : public Exception {
public:
    explicit EConvertError(const std::string& message) : Exception(message, "EConvertError") {}

protected:
    EConvertError(const std::string& message, const char* className) : Exception(message, className) {}
};

[[noreturn]] void Abort();

// Process format settings. The defaults are the Brazilian ones both libraries run with.
struct TFormatSettings {
    char DecimalSeparator = ',';
    char ThousandSeparator = '.';
    char DateSeparator = '/';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "dd/mm/yyyy";
    std::string LongTimeFormat = "hh:nn:ss";
    std::string ShortTimeFormat = "hh:nn";
    std::string LongDateFormat = "dddd, d' de 'mmmm' de 'yyyy";
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";
    std::array<std::string, 12> ShortMonthNames{"jan", "fev", "mar", "abr", "mai", "jun",
                                                "jul", "ago", "set", "out", "nov", "dez"};
    std::array<std::string, 12> LongMonthNames{"janeiro",  "fevereiro", "março",    "abril",
                                               "maio",     "junho",     "julho",    "agosto",
                                               "setembro", "outubro",   "novembro", "dezembro"};
    std::array<std::string, 7> ShortDayNames{"dom", "seg", "ter", "qua", "qui", "sex", "sáb"}; // Sunday first
    std::array<std::string, 7> LongDayNames{"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                                            "quinta-feira", "sexta-feira",   "sábado"};
    // Two-digit years fall within this many years before the current one and the rest after it.
    int TwoDigitYearCenturyWindow = 50;
};

TFormatSettings& FormatSettings();

// Numbers and text.
std::string FormatFloat(std::string_view format, double value);
std::string FormatFloat(std::string_view format, double value, const TFormatSettings& fs);
std::string FloatToStr(double value);
std::string FloatToStr(double value, const TFormatSettings& fs);
double StrToFloat(std::string_view text);
double StrToFloat(std::string_view text, const TFormatSettings& fs);
bool TryStrToFloat(std::string_view text, double& value);
bool TryStrToFloat(std::string_view text, double& value, const TFormatSettings& fs);
double StrToFloatDef(std::string_view text, double def);
enum TFloatFormat { ffGeneral, ffFixed, ffNumber };
// General: shortest of fixed and scientific at `precision` significant digits; fixed: `digits`
// decimals; number: fixed with thousands separators.
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& fs);
std::string IntToStr(std::int64_t value);
int StrToInt(std::string_view text);
bool TryStrToInt(std::string_view text, int& value);
int StrToIntDef(std::string_view text, int def);
std::int64_t StrToInt64(std::string_view text);
bool TryStrToInt64(std::string_view text, std::int64_t& value);
std::string BoolToStr(bool value, bool useBoolStrs = false);
bool StrToBool(std::string_view text);
bool TryStrToBool(std::string_view text, bool& value);

// Text.
std::string Trim(std::string_view s); // leading and trailing blanks and control characters
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string UpperCase(std::string_view s); // ASCII letters only
std::string LowerCase(std::string_view s);
std::string AnsiUpperCase(std::string_view s); // accented letters too
std::string AnsiLowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);      // without regard to case, accents included
std::string QuotedStr(std::string_view s);                  // 'it''s'
int Length(std::string_view s);                             // characters, not bytes
std::string Copy(std::string_view s, int index, int count); // 1-based character positions
int Pos(std::string_view sub, std::string_view s);          // 1-based, 0 when absent

enum TReplaceFlag : unsigned { rfNone = 0, rfReplaceAll = 1, rfIgnoreCase = 2 };
std::string StringReplace(std::string_view s, std::string_view from, std::string_view to, unsigned flags);

} // namespace rtl
