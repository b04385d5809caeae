// Column and bind values.
#include "server/Session.h"

namespace server {

Value::Value(std::string v) {
    if (!v.empty()) data_ = std::move(v);
}

std::int64_t Value::asInteger() const {
    if (auto p = std::get_if<std::int64_t>(&data_)) return *p;
    if (auto p = std::get_if<double>(&data_)) return static_cast<std::int64_t>(*p);
    throw std::logic_error("value is not a number");
}

double Value::asReal() const {
    if (auto p = std::get_if<std::int64_t>(&data_)) return static_cast<double>(*p);
    if (auto p = std::get_if<double>(&data_)) return *p;
    if (auto p = std::get_if<Date>(&data_)) return p->days;
    throw std::logic_error("value is not a number");
}

const std::string& Value::asText() const {
    if (auto p = std::get_if<std::string>(&data_)) return *p;
    throw std::logic_error("value is not a text");
}

const Blob& Value::asBlob() const {
    if (auto p = std::get_if<Blob>(&data_)) return *p;
    throw std::logic_error("value is not a blob");
}

Date Value::asDate() const {
    if (auto p = std::get_if<Date>(&data_)) return *p;
    if (auto p = std::get_if<double>(&data_)) return Date{*p};
    if (auto p = std::get_if<std::int64_t>(&data_)) return Date{static_cast<double>(*p)};
    throw std::logic_error("value is not a date");
}

} // namespace server
