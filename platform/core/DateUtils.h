// TDateTime (days since 1899-12-30, time as the fraction) and its encoding, decoding and formatting.
#pragma once

#include "platform/core/SysUtils.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rtl {

// A distinct type so a date can be told from a plain double (variants, fields, binds); it converts
// to double implicitly, so date arithmetic reads as it does on the platform.
class TDateTime {
public:
    constexpr TDateTime() = default;
    constexpr explicit TDateTime(double days) : value_(days) {}
    constexpr operator double() const { return value_; }
    constexpr double Value() const { return value_; }

private:
    double value_ = 0.0;
};

// Local clock of the process: the machine's clock unless a test set one.
TDateTime Now();
TDateTime Date();
TDateTime Time();
void SetLocalClock(std::optional<TDateTime> fixed);

TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result);
void DecodeDate(TDateTime d, int& year, int& month, int& day);
void DecodeTime(TDateTime d, int& hour, int& minute, int& second, int& msec);
void DecodeDateTime(TDateTime d, int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int& msec);
int DayOfWeek(TDateTime d); // 1 = Sunday
bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
TDateTime StartOfTheMonth(TDateTime d);
TDateTime EndOfTheMonth(TDateTime d); // last day, 23:59:59.999
TDateTime DateOf(TDateTime d);        // the whole day
TDateTime TimeOf(TDateTime d);        // the time of day
TDateTime IncMonth(TDateTime d, int months);
TDateTime IncDay(TDateTime d, int days);
TDateTime EndOfTheDay(TDateTime d); // 23:59:59.999 of the same day
int YearOf(TDateTime d);
int MonthOf(TDateTime d);
int DayOf(TDateTime d);
int DaysBetween(TDateTime a, TDateTime b); // whole days apart, whichever comes first

std::string FormatDateTime(std::string_view format, TDateTime d);
std::string FormatDateTime(std::string_view format, TDateTime d, const TFormatSettings& fs);
std::string DateToStr(TDateTime d);
std::string TimeToStr(TDateTime d);
std::string DateTimeToStr(TDateTime d); // the time part only when it is not midnight
TDateTime StrToDate(std::string_view text);
bool TryStrToDate(std::string_view text, TDateTime& value);
bool TryStrToDate(std::string_view text, TDateTime& value, const TFormatSettings& fs);
TDateTime StrToDateTime(std::string_view text);
bool TryStrToDateTime(std::string_view text, TDateTime& value);
bool TryStrToDateTime(std::string_view text, TDateTime& value, const TFormatSettings& fs);
TDateTime StrToTime(std::string_view text);
bool TryStrToTime(std::string_view text, TDateTime& value);

} // namespace rtl
