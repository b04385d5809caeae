// dateTime and decimal lexical forms, and the document reference over a private pugixml tree.
#include "platform/soap/XSBuiltIns.h"

#include "platform/soap/internal/XmlDocImpl.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>

namespace rtl {

namespace {

// Validates XML Schema date-times and decimals and wraps pugixml trees as shared documents. The
// value classes check a text first and store it unchanged only when it passes; FromDateTime
// formats its own text and sends it through that same parser. The document factories fill a
// private tree, by parsing or by copying nodes, and hand it out by counted reference. XML() writes
// the top-level elements of that tree back out.
bool Digits(std::string_view s, std::size_t at, std::size_t n, int& out) {
    if (at + n > s.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

[[noreturn]] void BadDateTime(std::string_view text) {
    throw EConvertError("'" + std::string(text) + "' não é uma data e hora XML válida");
}

} // namespace

void TXSDateTime::XSToNative(std::string_view text) {
    // [-]YYYY-MM-DDThh:mm:ss[.f+][Z|(+|-)hh:mm]
    std::size_t p = 0;
    if (!text.empty() && text[0] == '-') BadDateTime(text); // years before 1 have no TDateTime
    int year, month, day, hour, minute, second;
    // Digits checks its own bounds, but the direct indexing does not, so the length test has to
    // come before text[4]. A five-digit year such as "12024-01-01T00:00:00" fails there, because
    // text[4] is '4' and not '-'.
    if (!Digits(text, 0, 4, year) || text.size() < 19 || text[4] != '-' || !Digits(text, 5, 2, month) ||
        text[7] != '-' || !Digits(text, 8, 2, day) || text[10] != 'T' || !Digits(text, 11, 2, hour) ||
        text[13] != ':' || !Digits(text, 14, 2, minute) || text[16] != ':' || !Digits(text, 17, 2, second))
        BadDateTime(text);
    p = 19;
    int msec = 0;
    if (p < text.size() && text[p] == '.') {
        ++p;
        const std::size_t start = p;
        // Each digit is worth a tenth of the one before, in milliseconds: ".5" gives 500, and
        // ".1239" sums to 123.9, which the cast below cuts to 123 without rounding.
        double scale = 100;
        double fraction = 0;
        while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p]))) {
            fraction += (text[p] - '0') * scale;
            scale /= 10;
            ++p;
        }
        // A point must be followed by at least one digit, so "10:00:00." is refused.
        if (p == start) BadDateTime(text);
        msec = static_cast<int>(fraction);
    }
    std::optional<int> offset;
    // What remains must be exactly one zone suffix; the length tests refuse trailing characters,
    // and no suffix leaves the offset unset, which is distinct from the 0 that "Z" gives.
    if (p < text.size()) {
        if (text[p] == 'Z' && p + 1 == text.size()) {
            offset = 0;
        } else if ((text[p] == '+' || text[p] == '-') && p + 6 == text.size() && text[p + 3] == ':') {
            int oh, om;
            if (!Digits(text, p + 1, 2, oh) || !Digits(text, p + 4, 2, om) || oh > 14 || om > 59 ||
                (oh == 14 && om != 0))
                BadDateTime(text);
            // The sign covers hours and minutes together: "-03:30" becomes -(3 * 60 + 30) = -210.
            offset = (text[p] == '-' ? -1 : 1) * (oh * 60 + om);
        } else {
            BadDateTime(text);
        }
    }
    // Month and year are tested before DaysInAMonth is called with them. Hour 24 and second 60 are
    // refused, and "2024-02-30" fails because that February has 29 days.
    if (month < 1 || month > 12 || day < 1 || year < 1 || day > DaysInAMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        BadDateTime(text);
    // Members change only from here on, so a refused text leaves the earlier value in place. The
    // offset is stored beside the clock time and not applied to it.
    value_ = EncodeDateTime(year, month, day, hour, minute, second, msec).Value();
    offset_ = offset;
    text_ = std::string(text);
}

std::unique_ptr<TXSDateTime> TXSDateTime::FromXS(std::string_view text) {
    auto v = std::make_unique<TXSDateTime>();
    v->XSToNative(text);
    return v;
}

std::unique_ptr<TXSDateTime> TXSDateTime::FromDateTime(TDateTime value, std::optional<int> utcOffsetMinutes) {
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(value, y, mo, d, h, mi, s, ms);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", y, mo, d, h, mi, s);
    std::string text = buf;
    // Padding to three digits matters: 5 ms must be written ".005", since ".5" would read back as
    // 500.
    if (ms != 0) {
        std::snprintf(buf, sizeof buf, ".%03d", ms);
        text += buf;
    }
    if (utcOffsetMinutes) {
        const int o = *utcOffsetMinutes;
        if (o == 0) {
            text += "Z";
        } else {
            // The sign is written separately because -30 / 60 is 0 and would lose it; -30 gives
            // "-00:30".
            std::snprintf(buf, sizeof buf, "%c%02d:%02d", o < 0 ? '-' : '+', std::abs(o) / 60,
                          std::abs(o) % 60);
            text += buf;
        }
    }
    // Parsing the result applies the same limits as for received text: an offset of 900 minutes
    // becomes "+15:00" and raises EConvertError.
    return FromXS(text);
}

TDateTime TXSDateTime::AsDateTime() const {
    return TDateTime(value_);
}

// Digits on both sides of the point are counted together, so "5." and ".5" pass, while "", "+",
// "." and "1e3" fail.
bool IsXSDecimal(std::string_view t) {
    std::size_t p = 0;
    if (p < t.size() && (t[p] == '+' || t[p] == '-')) ++p;
    std::size_t digits = 0;
    while (p < t.size() && std::isdigit(static_cast<unsigned char>(t[p])))
        ++p, ++digits;
    if (p < t.size() && t[p] == '.') {
        ++p;
        while (p < t.size() && std::isdigit(static_cast<unsigned char>(t[p])))
            ++p, ++digits;
    }
    return digits > 0 && p == t.size();
}

void TXSDecimal::XSToNative(std::string_view text) {
    if (!IsXSDecimal(text))
        throw EConvertError("'" + std::string(text) + "' não é um número decimal XML válido");
    text_ = std::string(text);
}

std::unique_ptr<TXSDecimal> TXSDecimal::FromXS(std::string_view text) {
    auto v = std::make_unique<TXSDecimal>();
    v->XSToNative(text);
    return v;
}

TXMLDocument::TXMLDocument() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr can delete Impl only where that type is complete.
TXMLDocument::~TXMLDocument() = default;

TXMLDocumentRef TXMLDocument::Parse(std::string_view xml) {
    // The constructor is private, so make_shared could not reach it.
    std::shared_ptr<TXMLDocument> doc(new TXMLDocument());
    // load_buffer works on its own copy, so the view need not outlive the call. The default flags
    // drop comments, processing instructions and whitespace-only text.
    const auto result =
        doc->impl_->doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result || !doc->impl_->doc.document_element())
        throw EConvertError(std::string("Documento XML inválido: ") + result.description());
    return doc;
}

TXMLDocumentRef MakeDocumentFrom(const pugi::xml_node& element) {
    std::ostringstream out;
    // Raw format adds no indentation that would alter the content. An inherited prefix left
    // undeclared still parses, as pugixml does not resolve namespaces.
    element.print(out, "", pugi::format_raw);
    return TXMLDocument::Parse(out.str());
}

namespace {

std::string PrefixOf(std::string_view qname) {
    const auto colon = qname.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(qname.substr(0, colon));
}

// The prefixes the element's names use that nothing inside it declares ("" for the default one).
void UndeclaredPrefixes(pugi::xml_node n, std::set<std::string>& used, std::set<std::string>& declared) {
    // An element name without a prefix records "", since the default namespace applies to it; an
    // attribute without one belongs to no namespace and records nothing.
    used.insert(PrefixOf(n.name()));
    for (auto a : n.attributes()) {
        const std::string_view name(a.name());
        if (name == "xmlns")
            declared.insert("");
        else if (name.starts_with("xmlns:"))
            declared.insert(std::string(name.substr(6)));
        else if (name.find(':') != std::string_view::npos)
            used.insert(PrefixOf(name));
    }
    for (auto c : n.children())
        if (c.type() == pugi::node_element) UndeclaredPrefixes(c, used, declared);
}

} // namespace

TXMLDocumentRef MakeDocumentFromRun(const std::vector<pugi::xml_node>& elements) {
    std::shared_ptr<TXMLDocument> doc(new TXMLDocument());
    for (const auto& e : elements) {
        pugi::xml_node copy = doc->impl_->doc.append_copy(e);
        std::set<std::string> used, declared;
        UndeclaredPrefixes(e, used, declared);
        for (const auto& prefix : used) {
            // The copy already carries its own declarations, and "xml" is bound by the standard
            // without one.
            if (declared.count(prefix) || prefix == "xml") continue;
            const std::string attr = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
            // The walk uses the original element, because the copy has no ancestors to inherit
            // from. The nearest declaration wins: copying x:b out of <a xmlns:x="u"> adds
            // xmlns:x="u" to it.
            for (pugi::xml_node up = e.parent(); up; up = up.parent())
                if (auto a = up.attribute(attr.c_str())) {
                    copy.append_attribute(attr.c_str()) = a.value();
                    break;
                }
        }
    }
    // Reached when the list was empty or held no element.
    if (!doc->impl_->doc.document_element()) throw EConvertError("Documento XML vazio.");
    return doc;
}

std::string TXMLDocument::XML() const {
    std::ostringstream out;
    for (auto e : impl_->doc.children())
        if (e.type() == pugi::node_element) e.print(out, "", pugi::format_raw);
    return out.str();
}

// For a run of elements this is the name of the first.
std::string TXMLDocument::DocumentElementName() const {
    return impl_->doc.document_element().name();
}

} // namespace rtl
