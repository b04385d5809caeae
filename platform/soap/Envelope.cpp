// SOAP 1.1 envelopes on pugixml: the request writer (literal or encoded, with its checks) and the
// answer reader (faults, result rules, multi-references, declared types, depth and size limits).
#include "platform/core/Settings.h"
#include "platform/soap/SOAPHTTPClient.h"
#include "platform/soap/internal/XmlDocImpl.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <pugixml.hpp>
#include <sstream>

namespace rtl {

namespace {

// The writer declares these URIs and the reader compares them as whole strings, so an answer may
// use whatever prefixes it likes.
constexpr const char* kEnvNs = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* kEncNs = "http://schemas.xmlsoap.org/soap/encoding/";
constexpr const char* kXsdNs = "http://www.w3.org/2001/XMLSchema";
constexpr const char* kXsiNs = "http://www.w3.org/2001/XMLSchema-instance";

// Compares byte by byte, so only single-byte letters can match across case. The casts matter
// because tolower is undefined for negative char values.
bool SameTextNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool IsLatin1(std::string_view encoding) {
    return SameTextNoCase(encoding, "ISO-8859-1") || SameTextNoCase(encoding, "latin1");
}

// Checks UTF-8 and, unless only the encoding is asked for, the characters XML 1.0 allows; the
// largest code point seen goes to maxCode.
const char* TextFault(std::string_view s, std::uint32_t& maxCode, bool soUtf8 = false) {
    maxCode = 0;
    // Returns the first fault as a message, or null when the text passes. The lead byte gives the
    // sequence length n and the first payload bits; each continuation byte then adds six.
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::uint32_t cp;
        std::size_t n;
        if (c < 0x80)
            cp = c, n = 1;
        else if ((c & 0xE0) == 0xC0)
            cp = c & 0x1F, n = 2;
        else if ((c & 0xF0) == 0xE0)
            cp = c & 0x0F, n = 3;
        else if ((c & 0xF8) == 0xF0)
            cp = c & 0x07, n = 4;
        else
            return "UTF-8 inválido";
        // Must come before the loop below, which would otherwise read past the end for a sequence
        // cut short.
        if (i + n > s.size()) return "UTF-8 inválido";
        for (std::size_t k = 1; k < n; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return "UTF-8 inválido";
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Refuses overlong forms, surrogates and values above U+10FFFF. The bytes C1 81 decode to
        // 0x41, which fits in one byte, so the two-byte form is invalid.
        if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return "UTF-8 inválido";
        const bool allowed = cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
                             (cp >= 0xE000 && cp <= 0xFFFD) || cp >= 0x10000;
        if (!allowed && !soUtf8) return "caractere que o XML não admite";
        if (cp > maxCode) maxCode = cp;
        i += n;
    }
    return nullptr;
}

std::string Base64(const TByteDynArray& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Three bytes become four digits. Writing the test as i + 2 < size keeps it right for an empty
    // array, where size - 2 would wrap around.
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += digits[(v >> 18) & 63], out += digits[(v >> 12) & 63], out += digits[(v >> 6) & 63],
            out += digits[v & 63];
    }
    // One byte left gives two digits and two equals signs: 0x4D becomes "TQ==". Two bytes left
    // give three digits and one sign.
    if (i + 1 == bytes.size()) {
        const unsigned v = bytes[i] << 16;
        out += digits[(v >> 18) & 63], out += digits[(v >> 12) & 63], out += "==";
    } else if (i + 2 == bytes.size()) {
        const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += digits[(v >> 18) & 63], out += digits[(v >> 12) & 63], out += digits[(v >> 6) & 63],
            out += '=';
    }
    return out;
}

// Returns no value for a foreign character, data after padding or more than two padding signs.
// White space is skipped, since long values are often wrapped over lines; missing padding is
// accepted.
std::optional<TByteDynArray> Unbase64(std::string_view text) {
    TByteDynArray out;
    unsigned acc = 0;
    int bits = 0, pad = 0;
    for (char ch : text) {
        if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t') continue;
        int v;
        if (ch >= 'A' && ch <= 'Z')
            v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z')
            v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9')
            v = ch - '0' + 52;
        else if (ch == '+')
            v = 62;
        else if (ch == '/')
            v = 63;
        else if (ch == '=') {
            ++pad;
            continue;
        } else
            return std::nullopt;
        if (pad > 0) return std::nullopt;
        // Six bits enter per digit and a byte leaves as soon as eight are there. For "TQ", 19 and
        // 16 make 1232 with 12 bits; shifting right by 4 gives 77, and the 4 leftover bits are
        // dropped. Old high bits in acc do no harm because of the mask.
        acc = (acc << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
        }
    }
    if (pad > 2) return std::nullopt;
    return out;
}

// XML Schema has its own words for the special values. For the rest to_chars gives the shortest
// text that reads back as the same double, with a point whatever the locale: 0.1 stays "0.1".
std::string DoubleText(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// ---- writer ------------------------------------------------------------------------------------

class Writer {
public:
    // Keeps references to the registries and the interface entry, so both must outlive the writer.
    Writer(const TSoapRegistries& reg, const TInterfaceEntry& intf) : reg_(reg), intf_(intf) {
        encoded_ = !intf.Document();
        latin1_ = IsLatin1(intf.Encoding);
    }

    // Creates the envelope first, because Prefix adds namespace declarations to it while the body
    // is being written. The document and the prefixes stay in the object, so a writer serves one
    // request only.
    std::string Build(const TOperationDecl& op, const TMethodInfo* method, const TSoapArgs& args) {
        auto decl = doc_.append_child(pugi::node_declaration);
        decl.append_attribute("version") = "1.0";
        decl.append_attribute("encoding") = intf_.Encoding.empty() ? "utf-8" : intf_.Encoding.c_str();
        env_ = doc_.append_child("SOAP-ENV:Envelope");
        env_.append_attribute("xmlns:SOAP-ENV") = kEnvNs;
        env_.append_attribute("xmlns:xsd") = kXsdNs;
        env_.append_attribute("xmlns:xsi") = kXsiNs;
        if (encoded_) {
            env_.append_attribute("xmlns:SOAP-ENC") = kEncNs;
            env_.append_attribute("SOAP-ENV:encodingStyle") = kEncNs;
        }
        auto body = env_.append_child("SOAP-ENV:Body");
        // ReadSoapResponse picks the operation name by the same rule and expects it with
        // "Response" appended, so the two must change together.
        const std::string opName = method && !method->ExternalName.empty() ? method->ExternalName : op.Name;
        auto call = body.append_child(QName(intf_.Namespace, opName).c_str());
        // Has to run before the loop, which indexes args by the position of the declared
        // parameter.
        CheckArgs(op, args);
        for (std::size_t i = 0; i < op.Params.size(); ++i) {
            const TParamDecl& p = op.Params[i];
            // Out parameters are not sent but still occupy a place in args, which keeps index i
            // aligned for those after them.
            if (p.Direction == TParamDirection::Out) continue;
            const TParamInfo* info = nullptr;
            if (method) {
                const auto it = method->Params.find(p.Name);
                if (it != method->Params.end()) info = &it->second;
            }
            const std::string name = info && !info->ExternalName.empty() ? info->ExternalName : p.Name;
            // Encoded parameters have no namespace. Literal ones take the interface's, or the one
            // registered for the parameter; mfUnqualified overrides both.
            std::string ns = encoded_ ? "" : intf_.Namespace;
            if (info && !info->Namespace.empty() && !encoded_) ns = info->Namespace;
            unsigned flags = info ? info->Flags : mfNone;
            if (flags & mfUnqualified) ns.clear();
            const std::string item = info && !info->ItemName.empty() ? info->ItemName : "";
            // With mfNillable added, an empty referenced document is sent as a nil element instead
            // of being left out.
            WriteNamed(call, ns, name, *p.Type, args[i].Value, flags | mfNillable, item,
                       op.Name + "." + p.Name);
        }
        std::ostringstream out;
        // Texts are held as UTF-8 and converted here. CheckText has already refused characters
        // above 0xFF for Latin-1, which the conversion could not represent. Raw format adds no
        // indentation to the content.
        doc_.save(out, "", pugi::format_raw, latin1_ ? pugi::encoding_latin1 : pugi::encoding_utf8);
        return out.str();
    }

private:
    // The path grows on the way down, for example Op.Param[2].Member, and names the exact value at
    // fault. Because this never returns, callers may use a pointer right after the check that
    // refuses null.
    [[noreturn]] void Refuse(const std::string& path, const std::string& why) const {
        throw ESOAPRequestError("Chamada recusada, nada foi enviado: " + path + ": " + why + ".");
    }

    void CheckArgs(const TOperationDecl& op, const TSoapArgs& args) const {
        if (args.size() != op.Params.size())
            Refuse(op.Name, "recebeu " + std::to_string(args.size()) + " argumentos, declara " +
                                std::to_string(op.Params.size()));
        for (std::size_t i = 0; i < args.size(); ++i)
            if (args[i].Name != op.Params[i].Name)
                Refuse(op.Name, "argumento " + std::to_string(i + 1) + " é " + args[i].Name + ", declarado " +
                                    op.Params[i].Name);
    }

    // Gives each namespace one prefix, declared on the envelope so that it is valid everywhere
    // below. The number is the map's size plus one: the first namespace gets NS1, the next new one
    // NS2, and a repeated one its earlier prefix. An empty namespace yields no prefix.
    std::string Prefix(const std::string& ns) {
        if (ns.empty()) return {};
        const auto it = prefixes_.find(ns);
        if (it != prefixes_.end()) return it->second;
        const std::string p = "NS" + std::to_string(prefixes_.size() + 1);
        env_.append_attribute(("xmlns:" + p).c_str()) = ns.c_str();
        prefixes_.emplace(ns, p);
        return p;
    }

    std::string QName(const std::string& ns, const std::string& local) {
        const std::string p = Prefix(ns);
        return p.empty() ? local : p + ":" + local;
    }

    // Built-in types use the xsd prefix and registered types their own namespace, which may add a
    // declaration to the envelope. A type the registry does not know goes by its bare name.
    std::string TypeQName(const TTypeInfo& t) {
        if (t.Kind == TTypeKind::Word) return "xsd:" + static_cast<const TWordInfo&>(t).XSName;
        const auto id = reg_.Remotable.IdentityOf(t);
        if (!id) return t.Name;
        return QName(id->Namespace, id->Name);
    }

    // Hands the text back unchanged or refuses the call; nothing is replaced or dropped. The limit
    // 0xFF is the last code point Latin-1 can hold.
    std::string CheckText(const std::string& text, const std::string& path) const {
        std::uint32_t maxCode = 0;
        if (const char* fault = TextFault(text, maxCode)) Refuse(path, fault);
        if (latin1_ && maxCode > 0xFF) Refuse(path, "caractere fora da codificação " + intf_.Encoding);
        return text;
    }

    static void Nil(pugi::xml_node n) { n.append_attribute("xsi:nil") = "true"; }

    // A document written unchanged: its element, or each of the run of elements it kept.
    static void CopyDocument(pugi::xml_node parent, const TXMLDocument& d) {
        for (auto e : d.Inner().doc.children())
            if (e.type() == pugi::node_element) parent.append_copy(e);
    }

    // Does nothing for literal requests, so callers need not test the mode.
    void SetType(pugi::xml_node n, const TTypeInfo& t) {
        if (encoded_) n.append_attribute("xsi:type") = TypeQName(t).c_str();
    }

    // One element holding a value of the declared type, or nothing when the rules leave it out.
    void WriteNamed(pugi::xml_node parent, const std::string& ns, const std::string& name,
                    const TTypeInfo& type, const TSoapValue& v, unsigned flags, const std::string& itemName,
                    const std::string& path) {
        // An unbounded array has no wrapper: two items under the name X become two sibling
        // elements X, and an empty array leaves no trace. The flag is removed for the items so
        // that each is written as a single value.
        if (type.Kind == TTypeKind::Array && (flags & mfUnbounded)) {
            const auto* items = v.Items();
            if (!items && !v.IsEmpty()) Refuse(path, "esperado um array");
            if (!items) return;
            const auto& item = *static_cast<const TArrayInfo&>(type).Item;
            for (std::size_t i = 0; i < items->size(); ++i)
                WriteNamed(parent, ns, name, item, (*items)[i], flags & ~mfUnbounded, "",
                           path + "[" + std::to_string(i) + "]");
            return;
        }
        // A referenced document replaces the named element instead of going inside it, so the
        // given name is used only for the nil case.
        if (type.Kind == TTypeKind::Word &&
            static_cast<const TWordInfo&>(type).Word == TTypeWord::XMLDocument && (flags & mfReference)) {
            const auto* d = v.Document();
            if (!d || !*d) {
                if (flags & mfNillable) Nil(parent.append_child(QName(ns, name).c_str()));
                return;
            }
            CopyDocument(parent, **d);
            return;
        }
        auto n = parent.append_child(QName(ns, name).c_str());
        WriteContent(n, type, v, flags, itemName, path);
    }

    // Fills an element that already exists. It can no longer be left out, so an empty record,
    // array, date, decimal or document is marked nil here, while an empty value of the other kinds
    // is refused.
    void WriteContent(pugi::xml_node n, const TTypeInfo& type, const TSoapValue& v, unsigned flags,
                      const std::string& itemName, const std::string& path) {
        switch (type.Kind) {
        case TTypeKind::Word:
            return WriteWord(n, static_cast<const TWordInfo&>(type), v, flags, path);
        case TTypeKind::Enumeration: {
            const auto& e = static_cast<const TEnumInfo&>(type);
            const auto* ord = v.Integer();
            if (!ord) Refuse(path, "esperado um valor de " + e.Name);
            // The ordinal indexes Texts directly below, so both bounds must hold: with three texts
            // only 0, 1 and 2 pass.
            if (*ord < 0 || *ord >= static_cast<std::int64_t>(e.Texts.size()))
                Refuse(path, "valor " + std::to_string(*ord) + " fora da enumeração " + e.Name);
            SetType(n, type);
            n.text() = e.Texts[static_cast<std::size_t>(*ord)].c_str();
            return;
        }
        case TTypeKind::Record: {
            if (!v.HoldsObject() && !v.IsEmpty()) Refuse(path, "esperado um registro " + type.Name);
            const TRemotable* obj = v.Object();
            if (obj == nullptr) return Nil(n);
            const TRecordInfo* info = obj->RecordInfo();
            const auto& declared = static_cast<const TRecordInfo&>(type);
            // Accepts the declared record type or one whose ElementOf is that type. The comparison
            // is by address, so each type needs a single info object. What follows uses the
            // object's own info, so its type name and members are the ones sent.
            if (info == nullptr || (info != &declared && info->ElementOf != &declared))
                Refuse(path, "esperado um registro " + type.Name + ", recebido " + obj->ClassName());
            SetType(n, *info);
            return WriteRecord(n, *info, *obj, path);
        }
        case TTypeKind::Array: {
            const auto* items = v.Items();
            if (!items && !v.IsEmpty()) Refuse(path, "esperado um array " + type.Name);
            if (!items) return Nil(n);
            const auto& item = *static_cast<const TArrayInfo&>(type).Item;
            if (encoded_) {
                // Encoded arrays state item type and count, for example xsd:int[3] for three
                // integers.
                n.append_attribute("xsi:type") = "SOAP-ENC:Array";
                n.append_attribute("SOAP-ENC:arrayType") =
                    (TypeQName(item) + "[" + std::to_string(items->size()) + "]").c_str();
            }
            // A registered item name wins; without one, encoded items are called "item" and
            // literal ones take the XML name of their type.
            const std::string name = !itemName.empty() ? itemName
                                     : encoded_        ? "item"
                                                       : reg_.Remotable.XMLName(item);
            std::string ns;
            // Items are qualified by the array type's namespace, the same one the reader asks for
            // in ItemNamespace; an unregistered array type leaves them unqualified.
            if (!encoded_ && !(flags & mfUnqualified)) {
                const auto id = reg_.Remotable.IdentityOf(type);
                ns = id ? id->Namespace : "";
            }
            for (std::size_t i = 0; i < items->size(); ++i) {
                auto child = n.append_child(QName(ns, name).c_str());
                // Items do not inherit the array's flags: an item that is itself an array gets its
                // own wrapper element.
                WriteContent(child, item, (*items)[i], mfNillable, "", path + "[" + std::to_string(i) + "]");
            }
            return;
        }
        }
    }

    void WriteRecord(pugi::xml_node n, const TRecordInfo& info, const TRemotable& obj,
                     const std::string& path) {
        // Literal members are qualified by the namespace of the record type that declares them,
        // not by that of the operation. MemberNamespace expects the same when reading.
        std::string ns;
        if (!encoded_) {
            const auto id = reg_.Remotable.IdentityOf(info);
            ns = id ? id->Namespace : "";
        }
        for (const auto& m : info.Members) {
            // Asked before Get, so an optional member that is not stored is left out altogether,
            // not sent as nil.
            if (m.Optional() && !m.Stored(obj)) continue;
            const std::string mname(m.Name);
            const std::string mpath = path + "." + mname;
            const TSoapValue v = m.Get(obj);
            // For these types an empty value means that there is no object, which has rules of its
            // own further down. Empty values of other types become nil if the member allows it and
            // otherwise go on to WriteNamed.
            const bool objectType = m.Type()->Kind == TTypeKind::Record ||
                                    (m.Type()->Kind == TTypeKind::Word &&
                                     (static_cast<const TWordInfo*>(m.Type())->Word == TTypeWord::DateTime ||
                                      static_cast<const TWordInfo*>(m.Type())->Word == TTypeWord::Decimal));
            if (!objectType && v.IsEmpty() && (m.Flags & mfNillable)) {
                // A member whose accessor hands no value (an empty text a record sends as nil).
                Nil(n.append_child(QName((m.Flags & mfUnqualified) ? "" : ns, mname).c_str()));
                continue;
            }
            if (objectType && v.IsEmpty()) {
                // No object: nil when it may be, else an optional member is left out; a required
                // dateTime or decimal has no empty text, so it goes as nil too.
                const bool wordType = m.Type()->Kind == TTypeKind::Word;
                if (!(m.Flags & mfNillable) && m.Optional()) continue;
                // A required record that may not be nil goes as an empty element, so the receiver
                // still finds the member.
                if (!(m.Flags & mfNillable) && !wordType) {
                    n.append_child(QName((m.Flags & mfUnqualified) ? "" : ns, mname).c_str());
                    continue;
                }
                Nil(n.append_child(QName((m.Flags & mfUnqualified) ? "" : ns, mname).c_str()));
                continue;
            }
            const std::string itemName = m.Type()->Kind == TTypeKind::Array && !encoded_
                                             ? reg_.Remotable.ItemName(info, m)
                                             : std::string();
            WriteNamed(n, (m.Flags & mfUnqualified) ? "" : ns, mname, *m.Type(), v, m.Flags, itemName,
                       mpath);
        }
    }

    // Most branches only set the text; the lines after the switch add type and content. Branches
    // that write nil, an anyType or a document return early and so skip that type attribute.
    void WriteWord(pugi::xml_node n, const TWordInfo& w, const TSoapValue& v, unsigned,
                   const std::string& path) {
        auto need = [&](bool ok, const char* what) {
            if (!ok) Refuse(path, std::string("esperado ") + what);
        };
        // The kind is checked first, because Integer() gives null for other kinds and is
        // dereferenced next. For Long the bounds exclude nothing, so only the kind check has an
        // effect.
        auto range = [&](std::int64_t lo, std::int64_t hi) {
            need(v.Integer() != nullptr, w.XSName.c_str());
            if (*v.Integer() < lo || *v.Integer() > hi)
                Refuse(path, "valor " + std::to_string(*v.Integer()) + " fora do tipo " + w.XSName);
            return std::to_string(*v.Integer());
        };
        std::string text;
        switch (w.Word) {
        case TTypeWord::String:
            need(v.Text() != nullptr, "um texto");
            text = CheckText(*v.Text(), path);
            break;
        case TTypeWord::Int:
            text = range(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
            break;
        case TTypeWord::Long:
            text = range(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
            break;
        case TTypeWord::Short:
            text = range(-32768, 32767);
            break;
        case TTypeWord::UnsignedByte:
            text = range(0, 255);
            break;
        case TTypeWord::Double:
            need(v.Double() != nullptr, "um double");
            text = DoubleText(*v.Double());
            break;
        case TTypeWord::Boolean:
            need(v.Boolean() != nullptr, "um boolean");
            text = *v.Boolean() ? "true" : "false";
            break;
        case TTypeWord::DateTime: {
            // The cast yields null both for an absent object and for one of another class. The
            // IsEmpty test tells them apart: the first is sent as nil, the second refused.
            const auto* d = dynamic_cast<const TXSDateTime*>(v.Object());
            if (v.IsEmpty()) return Nil(n);
            need(d != nullptr, "um TXSDateTime");
            text = d->NativeToXS();
            break;
        }
        case TTypeWord::Decimal: {
            const auto* d = dynamic_cast<const TXSDecimal*>(v.Object());
            if (v.IsEmpty()) return Nil(n);
            need(d != nullptr, "um TXSDecimal");
            text = d->NativeToXS();
            break;
        }
        case TTypeWord::Base64Binary:
            need(v.Bytes() != nullptr, "bytes");
            text = Base64(*v.Bytes());
            break;
        case TTypeWord::AnyType:
            return WriteAny(n, v, path);
        case TTypeWord::XMLDocument: {
            const auto* d = v.Document();
            if (!d || !*d) return Nil(n);
            CopyDocument(n, **d);
            return;
        }
        }
        if (encoded_) n.append_attribute("xsi:type") = ("xsd:" + w.XSName).c_str();
        n.text() = text.c_str();
    }

    // anyType always carries its xsi:type, literal or encoded.
    void WriteAny(pugi::xml_node n, const TSoapValue& v, const std::string& path) {
        // Emptiness has two levels, no value at all and a variant that is null or empty. Both are
        // sent as nil, without a type.
        if (v.IsEmpty()) return Nil(n);
        const Variant* a = v.Any();
        if (a == nullptr) Refuse(path, "esperado um variant");
        if (a->IsNullOrEmpty()) return Nil(n);
        std::string type, text;
        switch (a->VarType()) {
        case varBoolean:
            type = "boolean", text = a->AsBoolean() ? "true" : "false";
            break;
        case varSmallint:
            type = "short", text = std::to_string(a->AsInt64());
            break;
        case varByte:
            type = "unsignedByte", text = std::to_string(a->AsInt64());
            break;
        case varWord:
            type = "unsignedShort", text = std::to_string(a->AsInt64());
            break;
        case varInteger:
            type = "int", text = std::to_string(a->AsInt64());
            break;
        case varInt64:
            type = "long", text = std::to_string(a->AsInt64());
            break;
        case varSingle:
        case varDouble:
            type = "double", text = DoubleText(a->AsFloat());
            break;
        case varCurrency: {
            type = "decimal";
            const std::int64_t s = a->AsCurrency().Scaled();
            // Negating as unsigned also works for the smallest 64-bit number, whose positive
            // counterpart does not fit a signed one.
            const std::uint64_t m = s < 0 ? 0 - static_cast<std::uint64_t>(s) : static_cast<std::uint64_t>(s);
            // The scaled value counts ten-thousandths, so the fraction is padded to four digits: 5
            // becomes 0.0005 and -12345 becomes -1.2345. The sign is added separately, which keeps
            // it when the whole part is 0.
            std::string frac = std::to_string(m % 10000);
            text = (s < 0 ? "-" : "") + std::to_string(m / 10000) + "." + std::string(4 - frac.size(), '0') +
                   frac;
            break;
        }
        case varDate:
            type = "dateTime", text = TXSDateTime::FromDateTime(a->AsDateTime())->NativeToXS();
            break;
        // Every other variant type travels as its text and passes the same character check as a
        // declared string.
        default:
            type = "string", text = CheckText(a->AsString(), path);
            break;
        }
        n.append_attribute("xsi:type") = ("xsd:" + type).c_str();
        n.text() = text.c_str();
    }

    const TSoapRegistries& reg_;
    const TInterfaceEntry& intf_;
    bool encoded_ = false;
    bool latin1_ = false;
    pugi::xml_document doc_;
    // Kept as a member so that Prefix can declare a namespace at any point while the body is
    // written.
    pugi::xml_node env_;
    // Maps namespace URI to prefix; its size also numbers the next prefix, so entries must not be
    // removed.
    std::map<std::string, std::string> prefixes_;
};

// ---- reader ------------------------------------------------------------------------------------

std::string_view Local(const char* qname) {
    // The result is a view into the given text and must not outlive it; for nodes, that means the
    // document. "m:Body" gives "Body".
    std::string_view s(qname);
    const auto colon = s.find(':');
    return colon == std::string_view::npos ? s : s.substr(colon + 1);
}

// Walks up to the nearest declaration, so an inner one hides an outer one, and an inner empty
// xmlns cancels the default. An undeclared prefix gives an empty string, the same as no namespace.
std::string NamespaceOf(pugi::xml_node n, std::string_view prefix) {
    const std::string attr = prefix.empty() ? "xmlns" : "xmlns:" + std::string(prefix);
    for (; n; n = n.parent())
        if (auto a = n.attribute(attr.c_str())) return a.value();
    return {};
}

std::string ElementNamespace(pugi::xml_node n) {
    std::string_view s(n.name());
    const auto colon = s.find(':');
    return NamespaceOf(n, colon == std::string_view::npos ? std::string_view() : s.substr(0, colon));
}

// An attribute by namespace and local name, whatever its prefix.
pugi::xml_attribute Attr(pugi::xml_node n, const char* ns, std::string_view local) {
    for (auto a : n.attributes()) {
        std::string_view name(a.name());
        const auto colon = name.find(':');
        // A default namespace does not apply to attributes, so one without a prefix can never
        // match.
        if (colon == std::string_view::npos) continue;
        if (name.substr(colon + 1) != local) continue;
        if (NamespaceOf(n, name.substr(0, colon)) == ns) return a;
    }
    return {};
}

bool InNamespace(pugi::xml_node n, const std::string& ns) {
    return ElementNamespace(n) == ns;
}

// Every name and text of the tree as valid UTF-8 (the parser passes invalid bytes through).
const char* TreeFault(pugi::xml_node root, std::string& where) {
    std::uint32_t maxCode = 0;
    // An explicit stack replaces recursion, so a deeply nested answer cannot exhaust the call
    // stack; this runs before any depth limit applies. A faulty text is reported under its parent
    // element, as text nodes have no name.
    std::vector<pugi::xml_node> pending{root};
    while (!pending.empty()) {
        const pugi::xml_node n = pending.back();
        pending.pop_back();
        for (const char* text : {n.name(), n.value()})
            if (const char* fault = TextFault(text, maxCode, true)) {
                where = n.type() == pugi::node_element ? n.name() : n.parent().name();
                return fault;
            }
        for (auto a : n.attributes())
            for (const char* text : {a.name(), a.value()})
                if (const char* fault = TextFault(text, maxCode, true)) {
                    where = n.name();
                    return fault;
                }
        for (auto c : n.children())
            pending.push_back(c);
    }
    return nullptr;
}

// Body must run first: it fills the id table and the read budget that Value depends on. The table
// keeps nodes of the caller's document, which therefore has to outlive the reader's use.
class Reader {
public:
    // Literal answers qualify elements as the writer does: record members by their record type's
    // namespace, array items by the array's, unless a member is unqualified; encoded answers do not.
    Reader(const TSoapRegistries& reg, bool encoded, const std::string& op, const std::string& address,
           const TSoapReadLimits& l)
        : reg_(reg), encoded_(encoded), op_(op), address_(address), limits_(l) {}

    bool Encoded() const { return encoded_; }

    // Quotes at most 60 bytes of the offending text, which keeps messages short for long values.
    // It never returns, so callers go on without an else.
    [[noreturn]] void Bad(const std::string& path, const std::string& why, std::string_view text = {}) const {
        std::string shown(text.substr(0, 60));
        std::string message = "Resposta inválida de " + op_ + " em " + address_ + ": " + path + ": " + why;
        if (!text.empty()) message += " (\"" + shown + "\")";
        throw ESOAPResponseError(message + ".", op_, path, shown);
    }

    pugi::xml_node Body(pugi::xml_document& doc, std::string_view body) {
        // The size is tested before parsing, so an oversized answer costs no parsing memory.
        if (body.size() > limits_.MaxBytes) Bad("Envelope", "resposta maior que o limite");
        // Allows one value read per byte plus 1024: an answer of 2000 bytes may yield up to 3024
        // values.
        budget_ = body.size() + 1024;
        // Keeping white-space text preserves strings made only of spaces. Keeping the doctype node
        // lets the loop below see it, as pugixml drops it by default.
        const auto r = doc.load_buffer(body.data(), body.size(),
                                       pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_doctype);
        if (!r) Bad("Envelope", "não é XML");
        // A document type declaration could define entities the answer then uses: such an answer
        // is not read at all.
        for (auto c : doc.children())
            if (c.type() == pugi::node_doctype)
                Bad("Envelope", "resposta com declaração de tipo (DTD) não é aceita");
        std::string where;
        if (const char* fault = TreeFault(doc, where)) Bad(where.empty() ? "Envelope" : where, fault);
        auto env = doc.document_element();
        if (Local(env.name()) != "Envelope" || ElementNamespace(env) != kEnvNs)
            Bad("Envelope", "não é um envelope SOAP 1.1");
        pugi::xml_node body_;
        for (auto c : env.children())
            if (c.type() == pugi::node_element && Local(c.name()) == "Body" && InNamespace(c, kEnvNs))
                body_ = c;
        if (!body_) Bad("Envelope", "sem Body");
        // Only direct children of the Body can be targets of references. If an id occurs twice,
        // emplace keeps the first.
        for (auto c : body_.children()) {
            if (c.type() != pugi::node_element) continue;
            if (auto id = c.attribute("id")) ids_.emplace(id.value(), c);
        }
        return body_;
    }

    static pugi::xml_node FirstElement(pugi::xml_node n) {
        for (auto c : n.children())
            if (c.type() == pugi::node_element) return c;
        return {};
    }

    // Throws the Fault when the body holds one.
    void Fault(pugi::xml_node body) {
        // Only the first element of the body is examined; when it is no SOAP Fault, the method
        // returns and reading goes on.
        auto f = FirstElement(body);
        if (!f || Local(f.name()) != "Fault" || ElementNamespace(f) != kEnvNs) return;
        std::string code, text, detail;
        for (auto c : f.children()) {
            if (c.type() != pugi::node_element) continue;
            // The fault's parts are unqualified; a part of another namespace is something else.
            if (!InNamespace(c, "") && !InNamespace(c, kEnvNs)) continue;
            const auto name = Local(c.name());
            if (name == "faultcode")
                code = c.child_value();
            else if (name == "faultstring")
                text = c.child_value();
            else if (name == "detail") {
                // Keeps the detail's children as raw XML, since their structure is up to the
                // service; the detail element itself is not included.
                std::ostringstream out;
                for (auto d : c.children())
                    d.print(out, "", pugi::format_raw);
                detail = out.str();
            }
        }
        const std::string where = op_ + " em " + address_;
        // An empty faultstring is replaced by a general sentence, so the exception always has a
        // message; code and detail are passed on separately.
        throw ERemotableException(text.empty() ? "Falha SOAP de " + where + "." : text + " (" + where + ")",
                                  code, text, detail);
    }

    pugi::xml_node Deref(pugi::xml_node n, const std::string& path, int depth) {
        // Follows references of the form #id until an element has no href. The hop count also ends
        // circular references: with a limit of 10 at depth 4, seven hops pass and the eighth is
        // refused.
        for (int hops = 0; auto href = n.attribute("href"); ++hops) {
            std::string_view ref(href.value());
            if (ref.empty() || ref[0] != '#') Bad(path, "referência inválida", ref);
            const auto it = ids_.find(std::string(ref.substr(1)));
            if (it == ids_.end()) Bad(path, "referência sem destino", ref);
            n = it->second;
            if (hops + depth > limits_.MaxDepth) Bad(path, "limite de profundidade");
        }
        return n;
    }

    // Accepts both XML Schema spellings of true; any other content counts as not nil, and the
    // element is read normally.
    bool IsNil(pugi::xml_node n) {
        const auto a = Attr(n, kXsiNs, "nil");
        if (!a) return false;
        const std::string_view v(a.value());
        return v == "true" || v == "1";
    }

    TSoapValue Value(pugi::xml_node n, const TTypeInfo& type, unsigned flags, const std::string& path,
                     int depth) {
        if (depth > limits_.MaxDepth) Bad(path, "limite de profundidade");
        // Multi-references could make a small answer read as a huge one: values read stay linear in
        // the answer's size.
        if (++reads_ > budget_) Bad(path, "resposta grande demais depois das referências");
        // The nil test must follow this, because the marker may stand on the referenced element. A
        // referenced document is not resolved: it is the element itself, with whatever attributes
        // it has.
        if (!(flags & mfReference)) n = Deref(n, path, depth);
        if (IsNil(n)) return {};
        switch (type.Kind) {
        case TTypeKind::Word:
            return Word(n, static_cast<const TWordInfo&>(type), flags, path);
        case TTypeKind::Enumeration: {
            const auto& e = static_cast<const TEnumInfo&>(type);
            const std::string text = n.child_value();
            const auto ord = e.Ordinal(text);
            if (!ord) Bad(path, "texto desconhecido da enumeração " + e.Name, text);
            return TSoapValue(std::int64_t{*ord});
        }
        case TTypeKind::Record:
            return Record(n, static_cast<const TRecordInfo&>(type), path, depth);
        case TTypeKind::Array: {
            const auto& item = *static_cast<const TArrayInfo&>(type).Item;
            // Without a value here, items of any namespace are accepted; an empty string instead
            // demands unqualified ones.
            const std::optional<std::string> itemNs = ItemNamespace(type, flags);
            TSoapValue::TItems items;
            int i = 0;
            for (auto c : n.children()) {
                // Text where the items should be is another shape, not an empty list.
                if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
                    const std::string_view t(c.value());
                    if (t.find_first_not_of(" \t\r\n") != std::string_view::npos)
                        Bad(path, "texto onde se espera uma lista", t);
                }
                if (c.type() != pugi::node_element) continue;
                // Foreign elements are passed over before the index advances, so a path such as
                // [2] counts accepted items only.
                if (itemNs && !InNamespace(c, *itemNs)) continue;
                items.push_back(
                    Value(c, item, mfNillable, path + "[" + std::to_string(i++) + "]", depth + 1));
            }
            return TSoapValue(std::move(items));
        }
        }
        return {};
    }

    // The namespace a record's member must be in; none to check for an encoded answer or a record
    // type the registry does not know.
    std::optional<std::string> MemberNamespace(const TRecordInfo& info, const TMemberInfo& m) const {
        if (encoded_) return std::nullopt;
        // A referenced document (a dataset's schema) is its own element, in its own namespace.
        if ((m.Flags & mfReference) && m.Type()->Kind == TTypeKind::Word &&
            static_cast<const TWordInfo*>(m.Type())->Word == TTypeWord::XMLDocument)
            return std::nullopt;
        // An empty string is a requirement, meaning no namespace at all, unlike nullopt, which
        // switches the check off.
        if (m.Flags & mfUnqualified) return std::string();
        const auto id = reg_.Remotable.IdentityOf(info);
        if (!id) return std::nullopt;
        return id->Namespace;
    }
    // Mirrors the writer's choice for literal arrays. Encoded answers and unregistered array types
    // are not checked.
    std::optional<std::string> ItemNamespace(const TTypeInfo& array, unsigned flags) const {
        if (encoded_) return std::nullopt;
        if (flags & mfUnqualified) return std::string();
        const auto id = reg_.Remotable.IdentityOf(array);
        if (!id) return std::nullopt;
        return id->Namespace;
    }

    // Goes through the children in document order and matches each to a member by local name and
    // namespace. Unmatched children are ignored, and members without an element keep what Create
    // gave them.
    TSoapValue Record(pugi::xml_node n, const TRecordInfo& info, const std::string& path, int depth) {
        std::unique_ptr<TRemotable> rec = info.Create();
        std::vector<bool> done(info.Members.size(), false);
        pugi::xml_node keptUntil; // the last element a referenced document took along
        for (auto c : n.children()) {
            // Skips the siblings already taken into a referenced document's run, up to and
            // including the last one.
            if (keptUntil) {
                if (c == keptUntil) keptUntil = pugi::xml_node();
                continue;
            }
            if (c.type() != pugi::node_element) continue;
            const auto name = Local(c.name());
            for (std::size_t i = 0; i < info.Members.size(); ++i) {
                const TMemberInfo& m = info.Members[i];
                if (m.Name != name) continue;
                // A child of the member's name in another namespace is not the member.
                const auto ns = MemberNamespace(info, m);
                if (ns && !InNamespace(c, *ns)) continue;
                const std::string mpath = path + "." + std::string(m.Name);
                if (m.Type()->Kind == TTypeKind::Array && (m.Flags & mfUnbounded)) {
                    // The first occurrence collects all later siblings of that name, even with
                    // others in between. For X, Y, X the first X yields two items, Y is read as
                    // usual, and the last X stops here instead of overwriting the list.
                    if (done[i]) break;
                    done[i] = true;
                    const auto& item = *static_cast<const TArrayInfo*>(m.Type())->Item;
                    TSoapValue::TItems items;
                    int k = 0;
                    for (auto s = c; s; s = s.next_sibling()) {
                        if (s.type() != pugi::node_element || Local(s.name()) != m.Name) continue;
                        if (ns && !InNamespace(s, *ns)) continue;
                        items.push_back(Value(s, item, m.Flags & ~mfUnbounded,
                                              mpath + "[" + std::to_string(k++) + "]", depth + 1));
                    }
                    Assign(m, *rec, TSoapValue(std::move(items)), mpath);
                } else if ((m.Flags & mfReference) && m.Type()->Kind == TTypeKind::Word &&
                           static_cast<const TWordInfo*>(m.Type())->Word == TTypeWord::XMLDocument) {
                    // A referenced document (a dataset's schema) is followed by what it describes
                    // (the rows): everything after it that is no member of the record stays with it.
                    std::vector<pugi::xml_node> run{c};
                    for (auto s = c.next_sibling(); s; s = s.next_sibling()) {
                        if (s.type() != pugi::node_element) continue;
                        const TMemberInfo* outro = info.Member(Local(s.name()));
                        if (outro != nullptr) {
                            const auto ons = MemberNamespace(info, *outro);
                            // Without a namespace to compare, the matching name alone makes it a
                            // member and ends the run.
                            if (!ons || InNamespace(s, *ons)) break;
                        }
                        run.push_back(s);
                    }
                    // For a run of one there is nothing to skip. Setting the marker anyway would
                    // drop all remaining children, since the loop has already passed that element
                    // and would never meet it again.
                    if (run.size() > 1) keptUntil = run.back();
                    try {
                        Assign(m, *rec, TSoapValue(MakeDocumentFromRun(run)), mpath);
                    } catch (const EConvertError& e) {
                        Bad(mpath, e.Message());
                    }
                } else {
                    Assign(m, *rec, Value(c, *m.Type(), m.Flags, mpath, depth + 1), mpath);
                }
                break;
            }
        }
        return TSoapValue(std::move(rec));
    }

    // A setter reports a value it cannot take as EConvertError; turning it into a response error
    // adds operation, address and path.
    void Assign(const TMemberInfo& m, TRemotable& rec, TSoapValue&& v, const std::string& path) {
        try {
            m.Set(rec, std::move(v));
        } catch (const EConvertError& e) {
            Bad(path, e.Message());
        }
    }

    TSoapValue Word(pugi::xml_node n, const TWordInfo& w, unsigned flags, const std::string& path) {
        const std::string text = n.child_value();
        auto integer = [&](std::int64_t lo, std::int64_t hi) {
            std::string_view t(text);
            // XML Schema allows a leading plus sign, which from_chars does not accept.
            if (!t.empty() && t[0] == '+') t.remove_prefix(1);
            std::int64_t v = 0;
            const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
            // The whole text must be consumed, so "12a", an empty text and surrounding spaces are
            // refused; so is a number beyond 64 bits, which from_chars reports itself.
            if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || v < lo || v > hi)
                Bad(path, "valor não é " + w.XSName, text);
            return TSoapValue(v);
        };
        switch (w.Word) {
        case TTypeWord::String:
            return TSoapValue(text);
        case TTypeWord::Int:
            return integer(std::numeric_limits<std::int32_t>::min(),
                           std::numeric_limits<std::int32_t>::max());
        case TTypeWord::Long:
            return integer(std::numeric_limits<std::int64_t>::min(),
                           std::numeric_limits<std::int64_t>::max());
        case TTypeWord::Short:
            return integer(-32768, 32767);
        case TTypeWord::UnsignedByte:
            return integer(0, 255);
        case TTypeWord::Double: {
            // The infinities and NaN are matched exactly as DoubleText writes them, before the
            // numeric parser runs.
            if (text == "INF") return TSoapValue(std::numeric_limits<double>::infinity());
            if (text == "-INF") return TSoapValue(-std::numeric_limits<double>::infinity());
            if (text == "NaN") return TSoapValue(std::numeric_limits<double>::quiet_NaN());
            double v = 0;
            const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
            if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size())
                Bad(path, "valor não é double", text);
            return TSoapValue(v);
        }
        case TTypeWord::Boolean:
            if (text == "true" || text == "1") return TSoapValue(true);
            if (text == "false" || text == "0") return TSoapValue(false);
            // Throws, so control does not fall into the next case.
            Bad(path, "valor não é boolean", text);
        case TTypeWord::DateTime:
            try {
                return TSoapValue(TXSDateTime::FromXS(text));
            } catch (const EConvertError&) {
                Bad(path, "valor não é dateTime", text);
            }
        case TTypeWord::Decimal:
            // The form is checked first, so a malformed number is reported with its path before a
            // TXSDecimal is made from it.
            if (!IsXSDecimal(text)) Bad(path, "valor não é decimal", text);
            return TSoapValue(TXSDecimal::FromXS(text));
        case TTypeWord::Base64Binary: {
            auto bytes = Unbase64(text);
            if (!bytes) Bad(path, "valor não é base64Binary", text);
            return TSoapValue(std::move(*bytes));
        }
        case TTypeWord::AnyType:
            return Any(n, path);
        case TTypeWord::XMLDocument: {
            // With mfReference the node is the document; otherwise it wraps one, whose first
            // element is taken. A wrapper without elements reads as an empty value.
            pugi::xml_node element = (flags & mfReference) ? n : FirstElement(n);
            if (!element) return {};
            try {
                return TSoapValue(MakeDocumentFrom(element));
            } catch (const EConvertError& e) {
                Bad(path, e.Message());
            }
        }
        }
        return {};
    }

    TSoapValue Any(pugi::xml_node n, const std::string& path) {
        const std::string text = n.child_value();
        const auto t = Attr(n, kXsiNs, "type");
        std::string local;
        if (t) {
            const std::string_view q(t.value());
            const auto colon = q.find(':');
            // The type's prefix is resolved where the element stands. A type outside the XML
            // Schema namespace clears the name, so a service's own "int" is read as text, not as a
            // number.
            const std::string ns = NamespaceOf(n, colon == std::string_view::npos ? "" : q.substr(0, colon));
            local = std::string(colon == std::string_view::npos ? q : q.substr(colon + 1));
            if (ns != kXsdNs) local.clear();
        }
        // Reuses the declared-type rules and messages. Word either returns a value of the
        // requested kind or throws, which is why the pointers below are dereferenced without a
        // test.
        auto word = [&](TTypeWord w) { return Word(n, TypeWordInfo(w), mfNone, path); };
        if (local == "boolean") return TSoapValue(Variant(*word(TTypeWord::Boolean).Boolean()));
        // All narrower types go through the Int rule, whose 32-bit bounds make the cast to int
        // lossless.
        if (local == "int" || local == "short" || local == "byte" || local == "unsignedByte" ||
            local == "unsignedShort")
            return TSoapValue(Variant(static_cast<int>(*word(TTypeWord::Int).Integer())));
        if (local == "long") return TSoapValue(Variant(*word(TTypeWord::Long).Integer()));
        if (local == "double" || local == "float")
            return TSoapValue(Variant(*word(TTypeWord::Double).Double()));
        // Stays text in the variant, so no digit is lost to a binary fraction; only its form is
        // checked.
        if (local == "decimal") {
            if (!IsXSDecimal(text)) Bad(path, "valor não é decimal", text);
            return TSoapValue(Variant(text));
        }
        if (local == "dateTime") {
            auto v = word(TTypeWord::DateTime);
            return TSoapValue(Variant(static_cast<const TXSDateTime*>(v.Object())->AsDateTime()));
        }
        return TSoapValue(Variant(text));
    }

private:
    const TSoapRegistries& reg_;
    bool encoded_ = false;
    std::string op_;
    std::string address_;
    TSoapReadLimits limits_;
    // Filled once by Body and used by Deref to find the target of a reference.
    std::map<std::string, pugi::xml_node> ids_;
    // Counts over the whole answer and is never reset, so values repeated through references add
    // up against budget_.
    std::size_t reads_ = 0;
    std::size_t budget_ = 0;
};

// Returns a reference into the registry, so the entry must stay registered while a request is
// built or an answer read.
const TInterfaceEntry& EntryOf(const TSoapRegistries& reg, const TInterfaceInfo& intf) {
    const TInterfaceEntry* e = reg.Invokable.Find(intf);
    if (e == nullptr) throw ESOAPRequestError("A interface " + intf.Name + " não está registrada.");
    return *e;
}

const TOperationDecl& OperationOf(const TInterfaceInfo& intf, const std::string& operation) {
    const TOperationDecl* op = intf.Operation(operation);
    if (op == nullptr)
        throw ESOAPRequestError("A interface " + intf.Name + " não declara a operação " + operation + ".");
    return *op;
}

} // namespace

std::string BuildSoapRequest(const TSoapRegistries& registries, const TInterfaceInfo& intf,
                             const std::string& operation, const TSoapArgs& args) {
    const TInterfaceEntry& entry = EntryOf(registries, intf);
    const TOperationDecl& op = OperationOf(intf, operation);
    Writer w(registries, entry);
    // The method entry may be null when nothing was registered for the operation; Build then uses
    // the declared names and no flags.
    return w.Build(op, entry.Method(operation), args);
}

TSoapAnswer ReadSoapResponse(const TSoapRegistries& registries, const TInterfaceInfo& intf,
                             const std::string& operation, std::string_view body, const std::string& address,
                             const TSoapReadLimits& limits) {
    const TInterfaceEntry& entry = EntryOf(registries, intf);
    const TOperationDecl& op = OperationOf(intf, operation);
    const TMethodInfo* method = entry.Method(operation);
    Reader r(registries, !entry.Document(), operation, address, limits);
    // Owns all nodes used below, including those the reader keeps for references, so it has to
    // live until the last value is read.
    pugi::xml_document doc;
    pugi::xml_node b = r.Body(doc, body);
    // Comes before the check of the answer's name: a Fault has its own element name and would
    // otherwise be reported as a wrong answer.
    r.Fault(b);
    pugi::xml_node response = Reader::FirstElement(b);
    const std::string opName = method && !method->ExternalName.empty() ? method->ExternalName : op.Name;
    // The answer element is in the service's namespace.
    if (!response || Local(response.name()) != opName + "Response" || !InNamespace(response, entry.Namespace))
        r.Bad("Body", "não é a resposta de " + op.Name, response ? response.name() : "");

    auto paramName = [&](const TParamDecl& p) {
        if (method) {
            const auto it = method->Params.find(p.Name);
            if (it != method->Params.end() && !it->second.ExternalName.empty())
                return it->second.ExternalName;
        }
        return p.Name;
    };
    // Looks up by the declared name, not by the external name that paramName returns.
    auto paramFlags = [&](const std::string& name) {
        if (method) {
            const auto it = method->Params.find(name);
            if (it != method->Params.end()) return it->second.Flags;
        }
        return unsigned{mfNone};
    };
    // A parameter or the result is unqualified in an encoded answer or when registered so; in a
    // literal one it is in the service's namespace or in the one registered for it.
    auto paramNs = [&](const std::string& name, const pugi::xml_node c) {
        const TParamInfo* info = nullptr;
        if (method) {
            const auto it = method->Params.find(name);
            if (it != method->Params.end()) info = &it->second;
        }
        if (r.Encoded() || (info && (info->Flags & mfUnqualified))) return InNamespace(c, "");
        return InNamespace(c, entry.Namespace) ||
               (info && !info->Namespace.empty() && InNamespace(c, info->Namespace));
    };
    // Gives the first direct child that fits by name and namespace, or a null node; the callers
    // decide whether a missing one is an error.
    auto child = [&](const std::string& name) {
        for (auto c : response.children())
            if (c.type() == pugi::node_element && Local(c.name()) == name && paramNs(name, c)) return c;
        return pugi::xml_node();
    };

    TSoapAnswer answer;
    for (const auto& p : op.Params) {
        // Only pure input parameters are skipped; those passed both ways come back as outputs too.
        if (p.Direction == TParamDirection::In) continue;
        const std::string name = paramName(p);
        const auto c = child(name);
        if (!c) r.Bad(opName + "Response." + name, "parâmetro de saída ausente");
        // The answer carries the declared name even when the element was found by its external
        // one. Nil is accepted and gives an empty value.
        answer.Outs.push_back(
            {p.Name, r.Value(c, *p.Type, paramFlags(p.Name) | mfNillable, opName + "Response." + name, 1)});
    }
    if (op.Result == nullptr) return answer;

    pugi::xml_node result;
    std::string returnName = method ? method->ReturnName : "";
    unsigned returnFlags = method ? method->ReturnFlags : mfNone;
    if (!returnName.empty()) {
        result = child(returnName);
        if (!result) {
            // A missing optional result is no error: the outputs read so far are returned and
            // Result stays unset.
            if (returnFlags & mfOptional) return answer;
            r.Bad(opName + "Response." + returnName, "resultado ausente");
        }
    } else {
        // No return name: the single element that is no out parameter; of several, "Result" or "Return".
        std::vector<pugi::xml_node> candidates;
        for (auto c : response.children()) {
            if (c.type() != pugi::node_element) continue;
            bool isOut = false;
            for (const auto& p : op.Params)
                if (p.Direction != TParamDirection::In && Local(c.name()) == paramName(p)) isOut = true;
            const bool qualificado = r.Encoded() ? InNamespace(c, "") : InNamespace(c, entry.Namespace);
            if (!isOut && qualificado) candidates.push_back(c);
        }
        if (candidates.size() == 1) result = candidates[0];
        // With several candidates the name decides, regardless of case: out of Result and Extra
        // the first is taken. If none has either name, the answer is refused as ambiguous.
        for (auto c : candidates)
            if (candidates.size() > 1 &&
                (SameTextNoCase(Local(c.name()), "Result") || SameTextNoCase(Local(c.name()), "Return")))
                result = c;
        if (!result)
            r.Bad(opName + "Response", candidates.empty() ? "resultado ausente" : "resultado ambíguo");
    }
    // Being optional has been dealt with above, so that flag is dropped; a nil result is accepted
    // and reads as an empty value.
    const unsigned rflags = (returnFlags & ~mfOptional) | mfNillable;
    const std::string rpath = opName + "Response." + std::string(Local(result.name()));
    answer.Result = r.Value(result, *op.Result, rflags, rpath, 1);
    return answer;
}

// Empty settings leave the structure's defaults in place. The conversions throw for text that is
// no number and for numbers out of range; both end in one message naming the two settings.
TSoapReadLimits TSoapReadLimits::FromSettings() {
    TSoapReadLimits l;
    const std::string bytes = Settings::Instance().Get("soap.max_response_bytes", "");
    const std::string depth = Settings::Instance().Get("soap.max_depth", "");
    try {
        if (!bytes.empty()) l.MaxBytes = std::stoul(bytes);
        if (!depth.empty()) l.MaxDepth = std::stoi(depth);
    } catch (const std::exception&) {
        throw Exception("Valor inválido nas configurações soap.max_response_bytes ou soap.max_depth.");
    }
    return l;
}

} // namespace rtl
