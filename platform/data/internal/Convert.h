// Private to the dataset layer: values between the platform's variants and the server's cells, and
// the rules that give a server column its field kind.
#pragma once

#include "platform/data/DB.h"
#include "server/Session.h"

#include <vector>

namespace rtl::internal {

// Field kinds by family.
bool IsStringType(TFieldType t);
bool IsIntegerType(TFieldType t);
bool IsFloatType(TFieldType t);
bool IsDateType(TFieldType t);

server::Value ToCell(TFieldType type, const Variant& v);
Variant FromCell(TFieldType type, const server::Value& v);
// A parameter as a bind value: its data type when set, else its value's kind; empty text is Null.
server::Value ParamToValue(const TParam& p);
// A value a block assigned, read back into a parameter of the given type.
Variant ValueToVariant(const server::Value& v, TFieldType type);
TFieldType MapColumn(const server::Column& column, TFieldMapping mapping, const server::Rows& rows,
                     std::size_t index);
std::string CellText(const server::Value& v);

} // namespace rtl::internal
