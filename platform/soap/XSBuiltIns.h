// The XML Schema value objects records own (dateTime and decimal, each keeping its lexical text
// exactly) and the XML document a member holds by counted reference.
#pragma once

#include "platform/core/DateUtils.h"
#include "platform/soap/InvokeRegistry.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_node;
}

namespace rtl {

// An xsd:dateTime: the text as it came or was given, with its offset from UTC when it has one.
class TXSDateTime : public TRemotable {
public:
    TXSDateTime() = default;
    // Raises EConvertError for a text that is not a valid dateTime ("2024-02-30T00:00:00").
    void XSToNative(std::string_view text);
    std::string NativeToXS() const { return text_; }
    static std::unique_ptr<TXSDateTime> FromXS(std::string_view text);
    // A local value without offset, or with the offset given in minutes.
    static std::unique_ptr<TXSDateTime> FromDateTime(TDateTime value,
                                                     std::optional<int> utcOffsetMinutes = {});

    TDateTime AsDateTime() const; // the clock time written, offset not applied
    std::optional<int> UTCOffsetMinutes() const { return offset_; }

private:
    std::string text_ = "1899-12-30T00:00:00";
    double value_ = 0;
    std::optional<int> offset_;
};

// An xsd:decimal kept as its exact text: "0.10" stays "0.10", never a double.
class TXSDecimal : public TRemotable {
public:
    TXSDecimal() = default;
    void XSToNative(std::string_view text); // EConvertError when not a decimal
    std::string NativeToXS() const { return text_; }
    static std::unique_ptr<TXSDecimal> FromXS(std::string_view text);
    std::string DecimalString() const { return text_; }

private:
    std::string text_ = "0";
};

// A whole XML document, immutable once parsed; shared by counted reference.
class TXMLDocument {
public:
    // Raises EConvertError for text that is not one well-formed element.
    static TXMLDocumentRef Parse(std::string_view xml);
    ~TXMLDocument();
    TXMLDocument(const TXMLDocument&) = delete;
    TXMLDocument& operator=(const TXMLDocument&) = delete;
    // The document element and its content; for a run of elements kept as it came (a schema and the
    // data after it), each of them in order.
    std::string XML() const;
    std::string DocumentElementName() const; // as written, prefix included

    struct Impl;
    const Impl& Inner() const { return *impl_; }

private:
    TXMLDocument();
    friend TXMLDocumentRef MakeDocumentFromRun(const std::vector<pugi::xml_node>& elements);
    std::unique_ptr<Impl> impl_;
};

// Lexical checks shared with the reader.
bool IsXSDecimal(std::string_view text);

} // namespace rtl
