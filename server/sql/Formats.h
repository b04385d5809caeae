// Dates as day numbers, the session's national-language settings and Oracle's format models for
// TO_CHAR, TO_DATE and TO_NUMBER.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server::internal {

struct Nls {
    std::string dateFormat = "DD/MM/YYYY";
    char decimal = ',';
    char group = '.';
    std::string currency = "R"; // what the L mask prints
    bool portuguese = true; // month and day names
};

struct Civil {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
};

Civil toCivil(double days);
double fromCivil(const Civil& c);
double machineNow(); // local time of the machine, in days

// Raise OracleError (ORA-01861, ORA-01843, ORA-01722...) on text that does not fit.
double parseDate(std::string_view text, std::string_view format, const Nls& nls);
double parseDateDefault(std::string_view text, const Nls& nls); // NLS format, time part accepted
std::string formatDate(double days, std::string_view format, const Nls& nls);
double parseNumber(std::string_view text, const Nls& nls);
double parseNumberFormat(std::string_view text, std::string_view format, const Nls& nls);
std::string formatNumber(double v, const Nls& nls); // TO_CHAR without a model
std::string formatNumberModel(double v, std::string_view format, const Nls& nls);

double addMonths(double days, int months);
double lastDay(double days);
double truncDate(double days, std::string_view unit);
double roundDate(double days, std::string_view unit);

} // namespace server::internal
