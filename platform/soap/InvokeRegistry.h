// The SOAP client runtime's model: the remotable base of every record, the descriptors a record,
// array or enumeration type publishes (constant data), the value a generic call carries, and the
// two registries the contracts fill at load, with the journal of what each registration did.
#pragma once

#include "platform/core/SysUtils.h"
#include "platform/core/Variant.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace rtl {

class TRemotable;
class TXMLDocument;
using TXMLDocumentRef = std::shared_ptr<const TXMLDocument>;
using TByteDynArray = std::vector<std::uint8_t>;

// ---- values ------------------------------------------------------------------------------------

// One value of a call or a member, told apart by the declared type it goes with: texts (string,
// base64 as bytes), integers of every width and enumeration ordinals as int64, doubles, Booleans,
// anyType as a variant, documents, objects (records, dateTime, decimal) owned or borrowed for
// writing, and arrays as a list of values. Empty stands for no value (nil, or no object).
class TSoapValue {
public:
    using TItems = std::vector<TSoapValue>;
    TSoapValue() = default;
    TSoapValue(std::string v) : v_(std::move(v)) {}
    TSoapValue(const char* v) : v_(std::string(v)) {}
    TSoapValue(std::int64_t v) : v_(v) {}
    TSoapValue(int v) : v_(std::int64_t{v}) {}
    TSoapValue(double v) : v_(v) {}
    TSoapValue(bool v) : v_(v) {}
    TSoapValue(Variant v) : v_(std::move(v)) {}
    TSoapValue(TByteDynArray v) : v_(std::move(v)) {}
    TSoapValue(TXMLDocumentRef v) : v_(std::move(v)) {}
    TSoapValue(std::unique_ptr<TRemotable> v) : v_(std::move(v)) {}
    template <class T>
    requires std::is_base_of_v<TRemotable, T> TSoapValue(std::unique_ptr<T> v)
        : v_(std::unique_ptr<TRemotable>(std::move(v))) {}
    static TSoapValue Borrow(const TRemotable* v) { return TSoapValue(Borrowed{v}); }
    TSoapValue(TItems v) : v_(std::move(v)) {}

    bool IsEmpty() const;
    const std::string* Text() const { return std::get_if<std::string>(&v_); }
    const std::int64_t* Integer() const { return std::get_if<std::int64_t>(&v_); }
    const double* Double() const { return std::get_if<double>(&v_); }
    const bool* Boolean() const { return std::get_if<bool>(&v_); }
    const Variant* Any() const { return std::get_if<Variant>(&v_); }
    const TByteDynArray* Bytes() const { return std::get_if<TByteDynArray>(&v_); }
    const TXMLDocumentRef* Document() const { return std::get_if<TXMLDocumentRef>(&v_); }
    const TItems* Items() const { return std::get_if<TItems>(&v_); }
    TItems* Items() { return std::get_if<TItems>(&v_); }
    // The object held, owned or borrowed; nullptr when none.
    const TRemotable* Object() const;
    bool HoldsObject() const;
    // Hands over an owned object (nullptr when the value holds none or only borrows one).
    std::unique_ptr<TRemotable> TakeObject();

private:
    struct Borrowed {
        const TRemotable* p;
    };
    explicit TSoapValue(Borrowed b) : v_(b) {}
    std::variant<std::monostate, std::string, std::int64_t, double, bool, Variant, TByteDynArray,
                 TXMLDocumentRef, std::unique_ptr<TRemotable>, Borrowed, TItems>
        v_;
};

// ---- descriptors -------------------------------------------------------------------------------

// The type words of member and parameter tables.
enum class TTypeWord {
    String,
    Int,
    Long,
    Short,
    UnsignedByte,
    Double,
    Boolean,
    DateTime,
    Decimal,
    AnyType,
    Base64Binary,
    XMLDocument
};

enum class TTypeKind { Word, Record, Enumeration, Array };

struct TTypeInfo {
    TTypeKind Kind;
    std::string Name; // class or type name in the program (`Protocolos4`, `ArrayOfint`, "int")
    virtual ~TTypeInfo() = default;

protected:
    TTypeInfo(TTypeKind kind, std::string name) : Kind(kind), Name(std::move(name)) {}
};

struct TWordInfo : TTypeInfo {
    TTypeWord Word;
    std::string XSName; // "string", "int", ... (for the XML document, "anyType")
    TWordInfo(TTypeWord word, std::string xsName)
        : TTypeInfo(TTypeKind::Word, xsName), Word(word), XSName(xsName) {}
};
// The descriptor of each type word.
const TWordInfo& TypeWordInfo(TTypeWord word);

struct TEnumInfo : TTypeInfo {
    std::vector<std::string> Texts; // in ordinal order, exact UTF-8
    TEnumInfo(std::string name, std::vector<std::string> texts)
        : TTypeInfo(TTypeKind::Enumeration, std::move(name)), Texts(std::move(texts)) {}
    std::optional<int> Ordinal(std::string_view text) const;
};

struct TArrayInfo : TTypeInfo {
    const TTypeInfo* Item;
    TArrayInfo(std::string name, const TTypeInfo& item)
        : TTypeInfo(TTypeKind::Array, std::move(name)), Item(&item) {}
};

// Occurrence flags of a member or parameter.
enum TMemberFlag : unsigned {
    mfNone = 0,
    mfOptional = 1,    // written only when stored
    mfNillable = 2,    // may travel as nil
    mfUnbounded = 4,   // an array as a run of elements named like the member
    mfUnqualified = 8, // written without a namespace
    mfReference = 16,  // an XML document written unchanged
};

struct TRecordInfo;

// How the runtime reaches one member: read, write (marking it present) and the stored test. A
// literal type, so a record's member table is constant data of the program: nothing is built for it
// when a library loads.
struct TMemberInfo {
    std::string_view Name;
    const TTypeInfo* TypeRef = nullptr;     // the type, when known as the table is built
    const TTypeInfo& (*TypeOf)() = nullptr; // else resolved when used (a record holding itself)
    const TRecordInfo& (*RecordOf)() = nullptr;
    unsigned Flags = mfNone;
    TSoapValue (*Get)(const TRemotable&) = nullptr;   // objects borrowed
    void (*Set)(TRemotable&, TSoapValue&&) = nullptr; // an empty value: present, empty
    bool (*Stored)(const TRemotable&) = nullptr;
    void (*Release)(TRemotable&, int pass) = nullptr; // pass 1 record arrays, pass 2 objects
    constexpr bool Optional() const { return (Flags & mfOptional) != 0; }
    const TTypeInfo* Type() const;
};

using TCreateFn = std::unique_ptr<TRemotable> (*)();

struct TRecordInfo : TTypeInfo {
private:
    std::vector<TMemberInfo> own_;

public:
    TCreateFn Create;
    std::span<const TMemberInfo> Members;   // in member order
    const TRecordInfo* ElementOf = nullptr; // for an element class: its record type
    // Members held by the descriptor itself (descriptors built by hand).
    TRecordInfo(std::string name, TCreateFn create, std::vector<TMemberInfo> members)
        : TTypeInfo(TTypeKind::Record, std::move(name)), own_(std::move(members)), Create(create),
          Members(own_) {}
    // Members in a constant table of the program (generated descriptors).
    TRecordInfo(std::string name, TCreateFn create, std::span<const TMemberInfo> members)
        : TTypeInfo(TTypeKind::Record, std::move(name)), Create(create), Members(members) {}
    // An element class: the record's members under another class name.
    TRecordInfo(std::string name, TCreateFn create, const TRecordInfo& of)
        : TTypeInfo(TTypeKind::Record, std::move(name)), Create(create), Members(of.Members), ElementOf(&of) {}
    const TMemberInfo* Member(std::string_view name) const;
    TRecordInfo(const TRecordInfo&) = delete;
    TRecordInfo& operator=(const TRecordInfo&) = delete;
};

// ---- records -----------------------------------------------------------------------------------

// Sees every remotable object as it is freed (tests prove the order of release with it).
class TReleaseObserver {
public:
    virtual ~TReleaseObserver() = default;
    virtual void Released(const TRemotable* object) = 0;
};

// The base of every record, element class, dateTime and decimal. Not copyable: a record owns what it
// holds, each object in one place.
class TRemotable {
public:
    TRemotable() = default;
    virtual ~TRemotable();
    TRemotable(const TRemotable&) = delete;
    TRemotable& operator=(const TRemotable&) = delete;

    virtual const TRecordInfo* RecordInfo() const { return nullptr; } // nullptr for dateTime, decimal
    std::string ClassName() const;

    // Installs an observer for this thread while the scope lives.
    class ObserverScope {
    public:
        explicit ObserverScope(TReleaseObserver& observer);
        ~ObserverScope();
        ObserverScope(const ObserverScope&) = delete;
        ObserverScope& operator=(const ObserverScope&) = delete;

    private:
        TReleaseObserver* previous_;
    };

protected:
    // Called by the destructor of every record type that owns objects: every array of records in
    // member order (items in index order, each slot emptied before its item goes, then the array
    // emptied), then every object member in member order. C++ alone would free the members in
    // reverse order, after this object's own destructor.
    void ReleaseOwned();

    template <class T> static void SetValue(T& field, bool& specified, T value) {
        field = std::move(value);
        specified = true;
    }
    // Stores the object and hands back the one it replaces, which stays the caller's.
    template <class T>
    static std::unique_ptr<T> SetObject(std::unique_ptr<T>& field, bool& specified,
                                        std::unique_ptr<T> value) {
        std::unique_ptr<T> old = std::exchange(field, std::move(value));
        specified = true;
        return old;
    }
};

// ---- member descriptors from fields --------------------------------------------------------------

namespace soapdetail {

template <class T> struct IsUniquePtr : std::false_type {};
template <class T> struct IsUniquePtr<std::unique_ptr<T>> : std::true_type { using Element = T; };
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type { using Element = T; };
template <class M> struct MemberPointer;
template <class C, class T> struct MemberPointer<T C::*> {
    using Class = C;
    using Type = T;
};

[[noreturn]] void WrongValue(const char* what);

template <class T> TSoapValue ToValue(const T& v) {
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, double> || std::is_same_v<T, bool> ||
                  std::is_same_v<T, Variant> || std::is_same_v<T, TByteDynArray> ||
                  std::is_same_v<T, TXMLDocumentRef>)
        return TSoapValue(v);
    else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>)
        return TSoapValue(static_cast<std::int64_t>(v));
    else if constexpr (IsUniquePtr<T>::value)
        return TSoapValue::Borrow(v.get());
    else if constexpr (IsVector<T>::value) {
        TSoapValue::TItems items;
        items.reserve(v.size());
        for (const auto& item : v)
            items.push_back(ToValue(item));
        return TSoapValue(std::move(items));
    } else
        static_assert(sizeof(T) == 0, "member type the runtime does not know");
}

template <class T> void FromValue(T& field, TSoapValue&& v) {
    if constexpr (std::is_same_v<T, std::string>) {
        field = v.Text() ? *v.Text() : std::string();
    } else if constexpr (std::is_same_v<T, bool>) {
        field = v.Boolean() ? *v.Boolean() : false;
    } else if constexpr (std::is_same_v<T, double>) {
        field = v.Double() ? *v.Double() : 0.0;
    } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
        field = static_cast<T>(v.Integer() ? *v.Integer() : 0);
    } else if constexpr (std::is_same_v<T, Variant>) {
        field = v.Any() ? *v.Any() : Variant::Null();
    } else if constexpr (std::is_same_v<T, TByteDynArray>) {
        field = v.Bytes() ? *v.Bytes() : TByteDynArray();
    } else if constexpr (std::is_same_v<T, TXMLDocumentRef>) {
        field = v.Document() ? *v.Document() : TXMLDocumentRef();
    } else if constexpr (IsUniquePtr<T>::value) {
        using E = typename IsUniquePtr<T>::Element;
        std::unique_ptr<TRemotable> object = v.TakeObject();
        if (object && dynamic_cast<E*>(object.get()) == nullptr) WrongValue("objeto de outra classe");
        field.reset(static_cast<E*>(object.release()));
    } else if constexpr (IsVector<T>::value) {
        T items;
        if (auto* list = v.Items()) {
            items.reserve(list->size());
            for (auto& item : *list) {
                typename IsVector<T>::Element one{};
                FromValue(one, std::move(item));
                items.push_back(std::move(one));
            }
        }
        field = std::move(items);
    } else {
        static_assert(sizeof(T) == 0, "member type the runtime does not know");
    }
}

template <class T> struct Owns : IsUniquePtr<T> {};
template <class T> struct Owns<std::vector<T>> : IsUniquePtr<T> {};
inline bool AlwaysStored(const TRemotable&) {
    return true;
}

template <auto Field, auto Flag> struct Access {
    using C = typename MemberPointer<decltype(Field)>::Class;
    using T = typename MemberPointer<decltype(Field)>::Type;
    static TSoapValue Get(const TRemotable& r) { return ToValue(static_cast<const C&>(r).*Field); }
    static void Set(TRemotable& r, TSoapValue&& v) {
        auto& record = static_cast<C&>(r);
        FromValue(record.*Field, std::move(v));
        if constexpr (!std::is_same_v<decltype(Flag), std::nullptr_t>) record.*Flag = true;
    }
    static bool Stored(const TRemotable& r) {
        if constexpr (std::is_same_v<decltype(Flag), std::nullptr_t>)
            return true;
        else
            return static_cast<const C&>(r).*Flag;
    }
    static void Release(TRemotable& r, int pass) {
        auto& field = static_cast<C&>(r).*Field;
        if constexpr (IsUniquePtr<T>::value) {
            if (pass == 2) {
                auto object = std::move(field);
                object.reset();
            }
        } else if constexpr (IsVector<T>::value) {
            if constexpr (IsUniquePtr<typename IsVector<T>::Element>::value) {
                if (pass == 1) {
                    for (auto& slot : field) {
                        auto item = std::move(slot);
                        item.reset();
                    }
                    field.clear();
                }
            }
        }
    }
};

} // namespace soapdetail

// A member backed by the field `Field` and, for an optional member, its presence flag `Flag`.
template <auto Field, auto Flag = nullptr>
constexpr TMemberInfo Member(std::string_view name, const TTypeInfo& (*typeOf)(), unsigned flags = mfNone) {
    using A = soapdetail::Access<Field, Flag>;
    constexpr bool hasFlag = !std::is_same_v<decltype(Flag), std::nullptr_t>;
    if (hasFlag) flags |= mfOptional;
    // Only a member owning objects has a release step; a required member is always stored.
    constexpr bool owns = soapdetail::Owns<typename A::T>::value;
    return TMemberInfo{name,
                       nullptr,
                       typeOf,
                       nullptr,
                       flags,
                       &A::Get,
                       &A::Set,
                       hasFlag ? &A::Stored : &soapdetail::AlwaysStored,
                       owns ? &A::Release : nullptr};
}
template <auto Field, auto Flag = nullptr>
TMemberInfo Member(std::string_view name, const TTypeInfo& type, unsigned flags = mfNone) {
    TMemberInfo m = Member<Field, Flag>(name, static_cast<const TTypeInfo& (*)()>(nullptr), flags);
    m.TypeRef = &type;
    return m;
}
// A descriptor function of any type kind, seen as the plain type descriptor the table holds.
template <auto F> const TTypeInfo& TypeOf() {
    return F();
}
// A record type by its descriptor function (itself, or one described later).
template <auto Field, auto Flag = nullptr>
TMemberInfo Member(std::string_view name, const TRecordInfo& (*typeOf)(), unsigned flags = mfNone) {
    TMemberInfo m = Member<Field, Flag>(name, static_cast<const TTypeInfo& (*)()>(nullptr), flags);
    m.RecordOf = typeOf;
    return m;
}

template <class R> TCreateFn Creator() {
    return [] { return std::unique_ptr<TRemotable>(std::make_unique<R>()); };
}

// ---- errors ------------------------------------------------------------------------------------

// A registration the registries refuse; its message names both parties.
class ERegistrationError : public Exception {
public:
    explicit ERegistrationError(const std::string& m) : Exception(m, "ERegistrationError") {}
};

// ---- interfaces --------------------------------------------------------------------------------

enum class TParamDirection { In, InOut, Out };

struct TParamDecl {
    std::string Name;
    const TTypeInfo* Type;
    TParamDirection Direction = TParamDirection::In;
};

struct TOperationDecl {
    std::string Name;
    std::vector<TParamDecl> Params;    // in declaration order
    const TTypeInfo* Result = nullptr; // none for a procedure
    const TParamDecl* Param(std::string_view name) const;
};

// What a service publishes an interface as: a SOAP binding, or a plain HTTP GET or POST one that a
// service description lists beside it and that no envelope may be sent to.
enum class TBinding : std::uint8_t { Soap, HttpGet, HttpPost };

// An invokable interface as the program declares it.
struct TInterfaceInfo {
    std::string Name;
    std::string GUID;
    std::vector<TOperationDecl> Operations;
    TBinding Binding = TBinding::Soap;
    const TOperationDecl* Operation(std::string_view name) const;
};

enum TInvokeOption : unsigned { ioDefault = 0, ioDocument = 1, ioLiteral = 2 };

struct TParamInfo {
    std::string ExternalName;
    std::string Namespace;
    std::string ItemName;
    unsigned Flags = mfNone;
};

struct TMethodInfo {
    std::string ExternalName;
    std::string ReturnName; // empty: the answer's single element, else "Result" or "Return"
    unsigned ReturnFlags = mfNone;
    std::map<std::string, TParamInfo, std::less<>> Params; // by parameter name (and the return element's)
};

struct TInterfaceEntry {
    const TInterfaceInfo* Info = nullptr;
    std::string Namespace;
    std::string Encoding; // "utf-8", "ISO-8859-1"; empty as utf-8
    std::string SOAPActionPattern;
    bool SOAPActionRegistered = false; // an empty pattern registered is an action too: none is sent
    unsigned Options = ioDefault;
    std::map<std::string, TMethodInfo, std::less<>> Methods;
    bool Document() const { return (Options & ioDocument) != 0; }
    const TMethodInfo* Method(std::string_view operation) const;
};

// ---- the journal -------------------------------------------------------------------------------

struct TJournalEntry {
    std::string Kind; // "interface", "soapaction", "options", "method", "param", "class", "type", "itemname"
    std::string Identity; // what it registered, e.g. "{ns}XmlName = Class" or "ICargas.Op.param"
    std::string Unit;     // the contract unit that made it
    friend bool operator==(const TJournalEntry&, const TJournalEntry&) = default;
};

struct TTypeRow;
struct TInterfaceTable;

// Entries are kept as views of what the registries hold and made into text only when read, so a
// registration at load builds no text.
class TRegistrationJournal {
public:
    TRegistrationJournal();
    void Add(TJournalEntry e);
    std::vector<TJournalEntry> Entries() const;

    // The shape of an entry's identity from its parts A, B, C.
    enum class TForm : std::uint8_t { Text, Identity, Item, Dotted2, Dotted3, Spaced, TypeRows, MethodRows };
    void Note(const char* kind, std::string_view unit, TForm form, std::string_view a, std::string_view b,
              std::string_view c = {});
    // A run of a type table's rows, read as one entry per row that registered something (`marks`,
    // a bit per row), each as its own registry call would have noted it; `spaces` as interned.
    void NoteRows(std::string_view unit, std::span<const TTypeRow> rows, std::span<const std::string_view> spaces,
                  std::span<const std::uint64_t> marks);
    // An interface table's method and parameter information, read as an entry per row.
    void NoteMethods(std::string_view unit, const TInterfaceTable& table);
    // A unit's name kept for the life of the journal.
    std::string_view Unit(const std::string& unit);

private:
    struct TNote {
        const char* Kind;
        std::string_view Unit;
        TForm Form;
        std::string_view A, B, C; // of a run of rows: A holds the run's address
    };
    mutable std::mutex mutex_;
    // A note per registration, never removed: in blocks of one arena, touched once, freed at unload.
    std::pmr::monotonic_buffer_resource arena_{32 * 1024};
    std::pmr::deque<TNote> notes_{&arena_};
    std::deque<std::string> texts_; // units and whole texts the notes point at
};

// ---- constant registration tables ----------------------------------------------------------------

// A generated contract unit registers with one call per registry, handing over constant tables the
// generator has already checked (names, members, item names): nothing is built for a row at load but
// the registry's own entry. Namespaces are settings, so a row names one by its index into the list the
// unit builds at load.
enum class TTypeRowKind : std::uint8_t { Class, Type, ItemName };

struct TTypeRow {
    TTypeRowKind Kind;
    std::uint8_t Space;                // index into the unit's namespaces
    std::uint16_t Member = 0;          // an item name's member, by index in the record's table
    const TTypeInfo& (*Type)();        // the descriptor (for an item name: the record's)
    std::string_view Name;             // the XML name (for an item name: the item's XML name)
};

struct TParamRow {
    std::string_view Name; // the parameter, or the return element
    std::uint8_t Space;    // index into the unit's namespaces
    unsigned Flags = mfNone;
    std::string_view ItemName = {};
};

struct TMethodRow {
    std::string_view Name;
    std::string_view ExternalName;
    std::string_view ReturnName;
    unsigned ReturnFlags;
    std::uint16_t FirstParam; // its rows in the interface table's parameters, in order
    std::uint16_t ParamCount;
};

// An interface with its method and parameter information. The declaration (`Info`) is only built
// when a client first asks for the interface, not at load.
struct TInterfaceTable {
    std::string_view Name;
    std::string_view GUID;
    const TInterfaceInfo& (*Info)();
    std::span<const TMethodRow> Methods;
    std::span<const TParamRow> Params;
};

// ---- the registries ----------------------------------------------------------------------------

struct TXMLIdentity {
    std::string Namespace;
    std::string Name;
    friend auto operator<=>(const TXMLIdentity&, const TXMLIdentity&) = default;
    std::string Text() const { return "{" + Namespace + "}" + Name; }
};

// Record, array and enumeration types by (namespace, XML name); the first registered wins.
class TRemotableClassRegistry {
public:
    explicit TRemotableClassRegistry(TRegistrationJournal& journal);
    void SetUnit(const std::string& unit);

    // A record type or element class under its class name, with its XML name when it differs.
    void RegisterXSClass(const TRecordInfo& cls, const std::string& uri, std::string_view name,
                         std::string_view externalName = {});
    // An array type or enumeration.
    void RegisterXSInfo(const TTypeInfo& type, const std::string& uri, std::string_view name,
                        std::string_view externalName = {});
    // A unit's types in registration order: the same rules as one call per row, under one lock.
    void RegisterTypes(std::span<const TTypeRow> rows, std::span<const std::string> spaces);
    // The item name of an array member: externalName in the form "[ArrayItemName=\"Veiculo\"]".
    void RegisterExternalPropName(const TRecordInfo& cls, std::string_view member, std::string_view externalName);
    void Seal();
    bool Sealed() const;

    // The type first registered under the identity (a record type before its element class).
    const TTypeInfo* Find(const std::string& uri, const std::string& xmlName) const;
    std::optional<TXMLIdentity> IdentityOf(const TTypeInfo& type) const;
    // A member's item name as registered, else the item type's XML name.
    std::string ItemName(const TRecordInfo& cls, const TMemberInfo& member) const;
    // The XML name under which a type goes on the wire (type words: their XML Schema name).
    std::string XMLName(const TTypeInfo& type) const;

private:
    // An identity held: the namespace as an index into spaces_, the XML name kept here.
    struct THeld {
        std::uint32_t Space;
        std::pmr::string Name;
    };
    struct TKey {
        std::uint32_t Space;
        std::string_view Name;
        friend bool operator==(const TKey&, const TKey&) = default;
    };
    struct TKeyHash {
        std::size_t operator()(const TKey& k) const noexcept;
    };
    // Both true when they registered something, which they journal unless `note` is false.
    bool Register(const TTypeInfo& type, std::uint32_t space, std::string_view name, const char* kind,
                  bool note = true);
    bool RegisterItemName(const TRecordInfo& cls, const TMemberInfo& m, std::string_view item, bool note = true);
    [[noreturn]] void Refuse(const std::string& message) const;
    [[noreturn]] void RefuseSealed(const TTypeInfo& type, const std::string& uri, std::string_view name) const;
    const TRecordInfo* Root(const TRecordInfo& r) const;
    std::uint32_t Space(const std::string& uri);
    std::optional<std::uint32_t> KnownSpace(const std::string& uri) const;
    TXMLIdentity Identity(const THeld& h) const;
    bool SameType(const TTypeInfo* a, const TTypeInfo* b) const;
    bool SameShape(const TTypeInfo& a, const TTypeInfo& b) const;

    TRegistrationJournal& journal_;
    mutable std::mutex mutex_;
    std::string_view unit_;
    bool sealed_ = false;
    // The identities live as long as the registries and are never removed: they come from one
    // arena freed at unload, not from one allocation each (a contract unit holds hundreds).
    std::pmr::monotonic_buffer_resource arena_{64 * 1024};
    std::deque<std::string> spaces_;
    std::unordered_map<std::string, std::uint32_t> spaceIndex_;
    std::uint32_t lastSpace_ = 0;
    std::pmr::deque<THeld> held_{&arena_};
    std::pmr::unordered_map<TKey, const TTypeInfo*, TKeyHash> byIdentity_{&arena_};
    std::pmr::unordered_map<const TTypeInfo*, const THeld*> identityOf_{&arena_};
    std::pmr::map<std::pair<const TRecordInfo*, std::string_view>, std::pmr::string> itemNames_{&arena_};
};

// Interfaces with their namespace, encoding, SOAP action, options and method information.
class TInvokableClassRegistry {
public:
    explicit TInvokableClassRegistry(TRegistrationJournal& journal) : journal_(journal) {}
    void SetUnit(const std::string& unit);

    void RegisterInterface(const TInterfaceInfo& intf, const std::string& ns, const std::string& encoding,
                           const std::string& doc = "", const std::string& externalName = "");
    void RegisterDefaultSOAPAction(const TInterfaceInfo& intf, const std::string& pattern);
    void RegisterInvokeOptions(const TInterfaceInfo& intf, unsigned options);
    void RegisterMethodInfo(const TInterfaceInfo& intf, std::string_view method, std::string_view externalName,
                            std::string_view returnName, unsigned returnFlags = mfNone);
    void RegisterParamInfo(const TInterfaceInfo& intf, std::string_view method, std::string_view param,
                           std::string_view externalName, const std::string& ns, std::string_view itemName = {},
                           unsigned flags = mfNone);
    // A generated interface with its SOAP action, options and the method and parameter information of
    // its table, journaled in table order; the entry is made from the table when first asked for.
    void RegisterInterface(const TInterfaceTable& table, std::span<const std::string> spaces, const std::string& ns,
                           const std::string& encoding, const std::string& soapAction, unsigned options);
    void Seal();
    bool Sealed() const;

    // nullptr when the interface was never registered.
    const TInterfaceEntry* Find(const TInterfaceInfo& intf) const;
    // By the interface's name, as the journal shows it; nullptr when none was registered so.
    const TInterfaceEntry* FindByName(std::string_view name) const;
    // The default SOAP action with the operation's name put in place of "%operationName%".
    std::string SOAPAction(const TInterfaceInfo& intf, const std::string& operation) const;

private:
    // A table registered; its entry is made when first asked for.
    struct TPending {
        const TInterfaceTable* Table;
        std::string Namespace, Encoding, SOAPAction;
        unsigned Options;
        std::vector<std::string_view> Spaces; // interned in spaces_
        TInterfaceEntry* Made = nullptr;
    };
    TInterfaceEntry* Located(const TInterfaceInfo& intf) const;
    TInterfaceEntry& Entry(const TInterfaceInfo& intf, const char* what);
    const TOperationDecl* Operation(const TInterfaceInfo& intf, std::string_view method);
    void Refuse(const std::string& message) const;

    TRegistrationJournal& journal_;
    mutable std::mutex mutex_;
    std::string_view unit_;
    bool sealed_ = false;
    mutable std::map<const TInterfaceInfo*, TInterfaceEntry> entries_;
    mutable std::deque<TPending> pending_;
    std::deque<std::string> spaces_;
    std::map<std::string, std::string, std::less<>> byGUID_; // GUID -> interface name
    const TOperationDecl* lastOp_ = nullptr;
};

// The registries of one library load: created by the load, filled by its contract units in order,
// sealed, and freed last at unload.
class TSoapRegistries {
public:
    TSoapRegistries() : Invokable(journal_), Remotable(journal_) {}
    TSoapRegistries(const TSoapRegistries&) = delete;
    TSoapRegistries& operator=(const TSoapRegistries&) = delete;
    void SetUnit(const std::string& unit);
    void Seal();
    const TRegistrationJournal& Journal() const { return journal_; }
    // True the first time a unit asks: each contract unit registers once per registries.
    bool FirstRun(const std::string& unit);

private:
    TRegistrationJournal journal_;
    std::vector<std::string> ran_;

public:
    TInvokableClassRegistry Invokable;
    TRemotableClassRegistry Remotable;
};

// One contract unit of a library: its name and its registration routine.
struct TContractUnit {
    const char* Name;
    void (*Register)(TSoapRegistries&);
};

// Runs each unit once, in the order given, then seals the registries.
void RegisterContracts(TSoapRegistries& registries, const std::vector<TContractUnit>& units);

} // namespace rtl
