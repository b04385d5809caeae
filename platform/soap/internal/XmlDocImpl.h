// The pugixml tree behind a document reference; private to the SOAP layer.
#pragma once

#include "platform/soap/XSBuiltIns.h"

#include <pugixml.hpp>

namespace rtl {

struct TXMLDocument::Impl {
    pugi::xml_document doc;
};

// A new document holding a copy of the element (namespace declarations it inherits are not copied).
TXMLDocumentRef MakeDocumentFrom(const pugi::xml_node& element);
// A new document holding copies of the elements in order, each carrying the namespace declarations
// it inherits, so that it reads and writes back as it came.
TXMLDocumentRef MakeDocumentFromRun(const std::vector<pugi::xml_node>& elements);

} // namespace rtl
