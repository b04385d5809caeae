// Value's accessors for the stand-alone build of the block and package tests, used only while
// the server library does not yet provide them.
#include <stdexcept>

#include "server/Session.h"

namespace server {

Value::Value(std::string v) {
    if (!v.empty()) data_ = std::move(v);
}

std::int64_t Value::asInteger() const {
    if (kind() == Kind::Integer) return std::get<std::int64_t>(data_);
    if (kind() == Kind::Real) return static_cast<std::int64_t>(std::get<double>(data_));
    throw std::logic_error("not a number");
}

double Value::asReal() const {
    if (kind() == Kind::Integer) return static_cast<double>(std::get<std::int64_t>(data_));
    if (kind() == Kind::Real) return std::get<double>(data_);
    throw std::logic_error("not a number");
}

const std::string& Value::asText() const { return std::get<std::string>(data_); }
const Blob& Value::asBlob() const { return std::get<Blob>(data_); }
Date Value::asDate() const { return std::get<Date>(data_); }

} // namespace server
