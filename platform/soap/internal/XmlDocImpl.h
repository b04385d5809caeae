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

} // namespace rtl
