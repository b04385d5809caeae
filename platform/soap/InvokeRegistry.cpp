// Values, descriptors, the release of records and the two registries with their rules: first
// registered wins, repeats change nothing, anything contradicting what is held is refused by name.
#include "platform/soap/InvokeRegistry.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace rtl {

namespace {

// Kept per thread: an object released on another thread is not reported to the observer set on
// this one. ObserverScope writes it and the TRemotable destructor reads it.
thread_local TReleaseObserver* releaseObserver = nullptr;

} // namespace

// ---- values ------------------------------------------------------------------------------------

bool TSoapValue::IsEmpty() const {
    // A value is empty in three ways: nothing stored, a borrowed pointer that is null, or an
    // owning pointer that is null. The last is also the state TakeObject leaves behind.
    if (std::holds_alternative<std::monostate>(v_)) return true;
    if (auto* b = std::get_if<Borrowed>(&v_)) return b->p == nullptr;
    if (auto* o = std::get_if<std::unique_ptr<TRemotable>>(&v_)) return !*o;
    return false;
}

// Looks through both ways of holding an object and gives up neither: the pointer of an owned
// object stays valid only as long as this value keeps it.
const TRemotable* TSoapValue::Object() const {
    if (auto* b = std::get_if<Borrowed>(&v_)) return b->p;
    if (auto* o = std::get_if<std::unique_ptr<TRemotable>>(&v_)) return o->get();
    return nullptr;
}

// Asks which alternative is stored, not whether an object is there. After TakeObject, or with a
// null borrowed pointer, this is true while IsEmpty is true as well and Object returns null.
bool TSoapValue::HoldsObject() const {
    return std::holds_alternative<Borrowed>(v_) || std::holds_alternative<std::unique_ptr<TRemotable>>(v_);
}

// Ownership can leave only if the value has it. A borrowed object gives null here, because handing
// it out in a unique_ptr would delete something that belongs to someone else.
std::unique_ptr<TRemotable> TSoapValue::TakeObject() {
    if (auto* o = std::get_if<std::unique_ptr<TRemotable>>(&v_)) return std::move(*o);
    return nullptr;
}

void soapdetail::WrongValue(const char* what) {
    throw EConvertError(std::string("Valor incompatível com o membro: ") + what);
}

// ---- descriptors -------------------------------------------------------------------------------

const TWordInfo& TypeWordInfo(TTypeWord word) {
    // The row is picked by the numeric value of the word, with no check that the two agree, so the
    // rows must stand in the order of the enumerators. The addresses matter too: RegisterXSInfo
    // tells a separately named descriptor from the shared one by comparing with the address
    // returned here.
    static const TWordInfo words[] = {
        {TTypeWord::String, "string"},
        {TTypeWord::Int, "int"},
        {TTypeWord::Long, "long"},
        {TTypeWord::Short, "short"},
        {TTypeWord::UnsignedByte, "unsignedByte"},
        {TTypeWord::Double, "double"},
        {TTypeWord::Boolean, "boolean"},
        {TTypeWord::DateTime, "dateTime"},
        {TTypeWord::Decimal, "decimal"},
        {TTypeWord::AnyType, "anyType"},
        {TTypeWord::Base64Binary, "base64Binary"},
        {TTypeWord::XMLDocument, "anyType"},
    };
    return words[static_cast<int>(word)];
}

// The ordinal is the position in Texts and the comparison is exact, case included. Zero is a valid
// ordinal, so an unknown text is reported by an empty optional.
std::optional<int> TEnumInfo::Ordinal(std::string_view text) const {
    for (std::size_t i = 0; i < Texts.size(); ++i)
        if (Texts[i] == text) return static_cast<int>(i);
    return std::nullopt;
}

// Three sources are tried in order: a direct pointer, a function giving a type, and a function
// giving a record. The last is called without a test, so a member that sets neither of the first
// two must set RecordOf.
const TTypeInfo* TMemberInfo::Type() const {
    if (TypeRef != nullptr) return TypeRef;
    if (TypeOf != nullptr) return &TypeOf();
    return &RecordOf();
}

// Null means that the record declares no such member. The pointer leads into Members itself and
// lasts no longer than that table.
const TMemberInfo* TRecordInfo::Member(std::string_view name) const {
    for (const auto& m : Members)
        if (m.Name == name) return &m;
    return nullptr;
}

const TParamDecl* TOperationDecl::Param(std::string_view name) const {
    for (const auto& p : Params)
        if (p.Name == name) return &p;
    return nullptr;
}

const TOperationDecl* TInterfaceInfo::Operation(std::string_view name) const {
    for (const auto& o : Operations)
        if (o.Name == name) return &o;
    return nullptr;
}

// Null says that no information is held for the operation, not that the interface lacks it; the
// declared operations are in TInterfaceInfo.
const TMethodInfo* TInterfaceEntry::Method(std::string_view operation) const {
    const auto it = Methods.find(std::string(operation));
    return it == Methods.end() ? nullptr : &it->second;
}

// ---- records -----------------------------------------------------------------------------------

TRemotable::~TRemotable() {
    // The derived part of the object is already destroyed when this runs, so the observer can use
    // the pointer as an identity but cannot reach derived members through it.
    if (releaseObserver != nullptr) releaseObserver->Released(this);
}

std::string TRemotable::ClassName() const {
    if (const TRecordInfo* info = RecordInfo()) return info->Name;
    return "TRemotable";
}

// Scopes nest: each one remembers the observer it replaces and its destructor puts that one back.
// With A set and B opened inside it, releases go to B until its scope ends, then to A again.
// Scopes therefore have to end in reverse order, on the thread that opened them.
TRemotable::ObserverScope::ObserverScope(TReleaseObserver& observer) : previous_(releaseObserver) {
    releaseObserver = &observer;
}

TRemotable::ObserverScope::~ObserverScope() {
    releaseObserver = previous_;
}

// Each member with a Release hook is called twice, with pass 1 and then pass 2. The member loop is
// the inner one, so the first pass is over for the whole record before any hook sees the second. A
// type without a record descriptor releases nothing here.
void TRemotable::ReleaseOwned() {
    const TRecordInfo* info = RecordInfo();
    if (info == nullptr) return;
    for (int pass = 1; pass <= 2; ++pass)
        for (const auto& m : info->Members)
            if (m.Release != nullptr) m.Release(*this, pass);
}

// ---- journal -----------------------------------------------------------------------------------

void TRegistrationJournal::Add(TJournalEntry e) {
    // The note holds views into texts_, and the reference to the first text is still used after
    // two more are appended. The container must therefore keep its elements in place while it
    // grows.
    std::lock_guard lock(mutex_);
    const std::string& kind = texts_.emplace_back(std::move(e.Kind));
    const std::string& unit = texts_.emplace_back(std::move(e.Unit));
    const std::string& identity = texts_.emplace_back(std::move(e.Identity));
    notes_.push_back({kind.c_str(), unit, TForm::Text, identity, {}, {}});
}

// Nothing is copied: the kind and the text parts are kept as pointers and views, and are joined
// into a text only when Entries is called. The caller must pass texts that live as long as the
// journal is read, which is why the registries pass their stored copies and not their arguments.
void TRegistrationJournal::Note(const char* kind, std::string_view unit, TForm form, std::string_view a,
                                std::string_view b, std::string_view c) {
    std::lock_guard lock(mutex_);
    notes_.push_back({kind, unit, form, a, b, c});
}

// Returns a view of the journal's own copy, so the caller's string may end after the call. A text
// already held is reused, which keeps one copy of a unit name however often it is set.
std::string_view TRegistrationJournal::Unit(const std::string& unit) {
    std::lock_guard lock(mutex_);
    for (const auto& t : texts_)
        if (t == unit) return t;
    return texts_.emplace_back(unit);
}

namespace {

// A run of type rows as the journal keeps it, in its arena.
struct TRun {
    // The rows stay where the caller has them and must outlive the journal. The other two arrays
    // are copied into the arena by NoteRows, since RegisterTypes builds them as locals.
    std::span<const TTypeRow> Rows;
    std::span<const std::string_view> Spaces;
    std::span<const std::uint64_t> Marks;
};

// A note of a run carries the run's address in its first part.
std::string_view Carry(const void* p) {
    // The view has length zero and serves only to move an address through a text field. The note's
    // Form tells Entries which type to cast it back to; reading such a part as text gives nothing.
    return {static_cast<const char*>(p), 0};
}

void ExpandRows(const TRun& run, const std::string& unit, std::vector<TJournalEntry>& out) {
    for (std::size_t i = 0; i < run.Rows.size(); ++i) {
        // One bit per row, 64 to a word: row 70 is bit 6 of word 1. A clear bit is a row that
        // registered nothing, such as a repeat, and it gets no entry.
        if ((run.Marks[i / 64] & (std::uint64_t{1} << (i % 64))) == 0) continue;
        const TTypeRow& row = run.Rows[i];
        const TTypeInfo& type = row.Type();
        // In an item name row the type is the record that owns the member and Member is an index
        // into its table, so the entry reads like "Order.Lines = Line".
        if (row.Kind == TTypeRowKind::ItemName) {
            const auto& cls = static_cast<const TRecordInfo&>(type);
            out.push_back({"itemname",
                           cls.Name + "." + std::string(cls.Members[row.Member].Name) + " = " + std::string(row.Name),
                           unit});
        } else {
            out.push_back({row.Kind == TTypeRowKind::Class ? "class" : "type",
                           "{" + std::string(run.Spaces[row.Space]) + "}" + std::string(row.Name) + " = " + type.Name,
                           unit});
        }
    }
}

// The parameters of the whole interface lie in one flat table and each method names its slice:
// FirstParam 3 with ParamCount 2 takes rows 3 and 4. Each method's entry is followed directly by
// those of its parameters.
void ExpandMethods(const TInterfaceTable& t, const std::string& unit, std::vector<TJournalEntry>& out) {
    const std::string intf(t.Name);
    for (const TMethodRow& m : t.Methods) {
        const std::string method = intf + "." + std::string(m.Name);
        out.push_back({"method", method, unit});
        for (const TParamRow& p : t.Params.subspan(m.FirstParam, m.ParamCount))
            out.push_back({"param", method + "." + std::string(p.Name), unit});
    }
}

} // namespace

void TRegistrationJournal::NoteRows(std::string_view unit, std::span<const TTypeRow> rows,
                                    std::span<const std::string_view> spaces, std::span<const std::uint64_t> marks) {
    std::lock_guard lock(mutex_);
    // The arena hands out raw storage, so the elements are constructed by uninitialized_copy and
    // not assigned. No destructor is run for what is placed there, which suits views, integers and
    // spans because they own nothing.
    std::pmr::polymorphic_allocator<> a(&arena_);
    auto* s = a.allocate_object<std::string_view>(spaces.size());
    std::uninitialized_copy(spaces.begin(), spaces.end(), s);
    auto* m = a.allocate_object<std::uint64_t>(marks.size());
    std::uninitialized_copy(marks.begin(), marks.end(), m);
    const TRun* run = a.new_object<TRun>(TRun{rows, {s, spaces.size()}, {m, marks.size()}});
    notes_.push_back({"", unit, TForm::TypeRows, Carry(run), {}, {}});
}

void TRegistrationJournal::NoteMethods(std::string_view unit, const TInterfaceTable& table) {
    std::lock_guard lock(mutex_);
    // Only the address of the table is kept, so the table must outlive the journal. The kind stays
    // empty because ExpandMethods supplies one for each entry it makes.
    notes_.push_back({"", unit, TForm::MethodRows, Carry(&table), {}, {}});
}

// The texts are built anew on each call, in the order the notes were taken. A note of a run may
// give many entries or none, so the space reserved is a first guess and not the final size.
std::vector<TJournalEntry> TRegistrationJournal::Entries() const {
    std::lock_guard lock(mutex_);
    std::vector<TJournalEntry> out;
    out.reserve(notes_.size());
    for (const auto& n : notes_) {
        if (n.Form == TForm::TypeRows) {
            ExpandRows(*reinterpret_cast<const TRun*>(n.A.data()), std::string(n.Unit), out);
            continue;
        }
        if (n.Form == TForm::MethodRows) {
            ExpandMethods(*reinterpret_cast<const TInterfaceTable*>(n.A.data()), std::string(n.Unit), out);
            continue;
        }
        std::string id;
        const std::string a(n.A), b(n.B), c(n.C);
        // Each form fixes how the parts are joined. Identity with the parts "urn:x", "Order" and
        // "TOrder" gives "{urn:x}Order = TOrder", and Dotted2 with "IStock" and "Load" gives
        // "IStock.Load".
        switch (n.Form) {
        case TForm::Text:
            id = a;
            break;
        case TForm::Identity:
            id = "{" + a + "}" + b + " = " + c;
            break;
        case TForm::Item:
            id = a + "." + b + " = " + c;
            break;
        case TForm::Dotted2:
            id = a + "." + b;
            break;
        case TForm::Dotted3:
            id = a + "." + b + "." + c;
            break;
        case TForm::Spaced:
            id = a + " " + b;
            break;
        case TForm::TypeRows:
        case TForm::MethodRows:
            break; // expanded above
        }
        out.push_back({n.Kind, std::move(id), std::string(n.Unit)});
    }
    return out;
}

// ---- remotable types ---------------------------------------------------------------------------

namespace {

// The words carry their Portuguese article, which differs in gender between the kinds, so the
// messages built from them must not add one.
std::string KindWord(const TTypeInfo& t) {
    switch (t.Kind) {
    case TTypeKind::Record:
        return "a classe";
    case TTypeKind::Array:
        return "o tipo de array";
    case TTypeKind::Enumeration:
        return "a enumeração";
    case TTypeKind::Word:
        break;
    }
    return "o tipo";
}

std::optional<std::string_view> ParseItemName(std::string_view external) {
    constexpr std::string_view head = "[ArrayItemName=\"";
    if (!external.starts_with(head) || !external.ends_with("\"]")) return std::nullopt;
    std::string_view name = external.substr(head.size(), external.size() - head.size() - 2);
    // An empty name, or one with a quotation mark inside it, gives no result, which
    // RegisterExternalPropName turns into a refusal.
    if (name.empty() || name.find('"') != std::string_view::npos) return std::nullopt;
    return name;
}

// A member name's hash from its length and its first and last eight bytes: constant work per name,
// enough to spread the names of one record; equal hashes are compared in full.
std::uint64_t NameHash(std::string_view n) {
    std::uint64_t head = 0, tail = 0;
    // For names of 8 to 15 bytes the two reads overlap: with 10 bytes they take bytes 0 to 7 and 2
    // to 9. A shorter name fills only part of head, and the rest stays zero. Long names that
    // differ only in the middle get equal hashes, which costs a comparison but not a wrong answer.
    if (n.size() >= 8) {
        std::memcpy(&head, n.data(), 8);
        std::memcpy(&tail, n.data() + n.size() - 8, 8);
    } else if (!n.empty()) {
        std::memcpy(&head, n.data(), n.size());
    }
    // The length is mixed in so that names with the same end bytes but different sizes part ways.
    // The last shift brings high bits down, because RepeatedMember masks the hash and uses only
    // its low bits.
    std::uint64_t h = (head ^ (tail * 0x9E3779B97F4A7C15ull) ^ n.size()) * 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 29);
}

// The first member name a table repeats, if any: one pass over a small open-addressed table of
// name hashes, comparing names only where two hashes meet.
std::optional<std::string_view> RepeatedMember(std::span<const TMemberInfo> members) {
    // Four members need at most six comparisons, so small records are compared pair by pair
    // without a table.
    if (members.size() <= 4) {
        for (std::size_t i = 0; i < members.size(); ++i)
            for (std::size_t j = i + 1; j < members.size(); ++j)
                if (members[i].Name == members[j].Name) return members[i].Name;
        return std::nullopt;
    }
    // The size is a power of two, so that a mask can replace the remainder, and at least twice the
    // member count. 32 members fit the 64 slots on the stack; 33 need 66 and so move to 128 slots
    // on the heap.
    std::size_t size = 64;
    while (size < members.size() * 2)
        size *= 2;
    std::array<std::uint32_t, 64> small{}; // member index + 1, 0 when free
    std::vector<std::uint32_t> large;
    std::uint32_t* slots = small.data();
    if (size > small.size()) {
        large.assign(size, 0);
        slots = large.data();
    }
    for (std::size_t i = 0; i < members.size(); ++i) {
        // Probing goes to the next slot and wraps at the end. It must stop, because at least half
        // of the slots are free. A slot in use ends the search only if the names are equal; a
        // meeting of different names moves on.
        for (std::size_t at = NameHash(members[i].Name) & (size - 1);; at = (at + 1) & (size - 1)) {
            if (slots[at] == 0) {
                slots[at] = static_cast<std::uint32_t>(i + 1);
                break;
            }
            if (members[slots[at] - 1].Name == members[i].Name) return members[i].Name;
        }
    }
    return std::nullopt;
}

} // namespace

TRegistrationJournal::TRegistrationJournal() = default;

// Constant work per identity: a load hashes one per type it registers.
std::size_t TRemotableClassRegistry::TKeyHash::operator()(const TKey& k) const noexcept {
    // The namespace index is widened before it is multiplied, so the product can use the full
    // width of size_t.
    return NameHash(k.Name) ^ (std::size_t{k.Space} * 0x9E3779B97F4A7C15ull);
}

// The reserved sizes only save rehashing during a load and limit nothing. The journal is held by
// reference and must outlive the registry.
TRemotableClassRegistry::TRemotableClassRegistry(TRegistrationJournal& journal) : journal_(journal) {
    byIdentity_.reserve(1024);
    identityOf_.reserve(1024);
}

// The interned view is stored, not the argument, so unit_ stays valid in later notes. The journal
// is asked before this registry's lock is taken; where both locks are held, this registry's comes
// first.
void TRemotableClassRegistry::SetUnit(const std::string& unit) {
    const std::string_view u = journal_.Unit(unit);
    std::lock_guard lock(mutex_);
    unit_ = u;
}

// Never returns. The callers count on that: many go on to use a pointer or iterator that the
// refused case would have left invalid.
void TRemotableClassRegistry::Refuse(const std::string& message) const {
    throw ERegistrationError(message);
}

// Follows one step, not a chain, so ElementOf has to name the record itself and not another
// element class.
const TRecordInfo* TRemotableClassRegistry::Root(const TRecordInfo& r) const {
    return r.ElementOf != nullptr ? r.ElementOf : &r;
}

// Gives a namespace its number, which is its position in spaces_, adding it when it is new.
// Comparing identities then means comparing an integer and a name. The caller must hold mutex_,
// since even a lookup moves lastSpace_.
std::uint32_t TRemotableClassRegistry::Space(const std::string& uri) {
    // A unit registers its types in runs per namespace: the last one is tried before the index.
    if (lastSpace_ < spaces_.size() && spaces_[lastSpace_] == uri) return lastSpace_;
    const auto it = spaceIndex_.find(uri);
    if (it != spaceIndex_.end()) return lastSpace_ = it->second;
    const auto index = static_cast<std::uint32_t>(spaces_.size());
    // The journal keeps views of these strings, so spaces_ must not move or drop its elements once
    // they are added.
    spaces_.push_back(uri);
    spaceIndex_.emplace(uri, index);
    return lastSpace_ = index;
}

// Unlike Space, this adds nothing, so asking about an unknown namespace leaves the registry as it
// was.
std::optional<std::uint32_t> TRemotableClassRegistry::KnownSpace(const std::string& uri) const {
    const auto it = spaceIndex_.find(uri);
    if (it == spaceIndex_.end()) return std::nullopt;
    return it->second;
}

// Both texts are copied, so the result can be used after the caller has released the lock.
TXMLIdentity TRemotableClassRegistry::Identity(const THeld& h) const {
    return {spaces_[h.Space], std::string(h.Name)};
}

void TRemotableClassRegistry::RegisterXSClass(const TRecordInfo& cls, const std::string& uri,
                                              std::string_view name, std::string_view externalName) {
    std::lock_guard lock(mutex_);
    // An element class shares its record's table, checked when the record was registered.
    const bool checked = cls.ElementOf != nullptr && cls.ElementOf->Members.data() == cls.Members.data() &&
                         identityOf_.count(cls.ElementOf) != 0;
    // A class already held skips the scan, so repeating a registration stays cheap. For a new one
    // the scan comes before anything is stored, and a refused class leaves no trace.
    if (!checked && identityOf_.count(&cls) == 0)
        if (const auto twice = RepeatedMember(cls.Members))
            Refuse("A classe " + cls.Name + " declara o membro " + std::string(*twice) + " duas vezes.");
    // The seal is tested before Space is called, which would otherwise add the namespace of a
    // refused type. A nonempty external name takes the place of the type's own name, in the
    // message as in the registration.
    if (sealed_) RefuseSealed(cls, uri, externalName.empty() ? name : externalName);
    Register(cls, Space(uri), externalName.empty() ? name : externalName, "class");
}

void TRemotableClassRegistry::RegisterXSInfo(const TTypeInfo& type, const std::string& uri, std::string_view name,
                                             std::string_view externalName) {
    // A byte stream or a text may be named as a type of its own: a base64Binary or string
    // descriptor apart from the shared one, which would rename every member of that word.
    const bool named = type.Kind == TTypeKind::Word &&
                       (static_cast<const TWordInfo&>(type).Word == TTypeWord::Base64Binary ||
                        static_cast<const TWordInfo&>(type).Word == TTypeWord::String) &&
                       &type != &TypeWordInfo(static_cast<const TWordInfo&>(type).Word);
    if (type.Kind != TTypeKind::Array && type.Kind != TTypeKind::Enumeration && !named)
        Refuse("O tipo " + type.Name + " não é um array, uma enumeração, um fluxo de bytes nem um texto nomeado.");
    if (type.Kind == TTypeKind::Enumeration) {
        const auto& texts = static_cast<const TEnumInfo&>(type).Texts;
        // Ordinal returns the first match, so a second equal text would be an ordinal that no text
        // leads to.
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                if (texts[i] == texts[j])
                    Refuse("A enumeração " + type.Name + " repete o texto \"" + texts[i] + "\".");
    }
    std::lock_guard lock(mutex_);
    if (sealed_) RefuseSealed(type, uri, externalName.empty() ? name : externalName);
    Register(type, Space(uri), externalName.empty() ? name : externalName, "type");
}

// The rows refer to namespaces by their position in this table's own list, and the index array
// translates that to the registry's numbers: position 2 here may be namespace 7 there. One lock
// covers the whole run, so no other registration falls between its rows.
void TRemotableClassRegistry::RegisterTypes(std::span<const TTypeRow> rows, std::span<const std::string> spaces) {
    std::lock_guard lock(mutex_);
    // The generator refused repeated members, repeated texts and item names of non-arrays, so the
    // rows skip those scans; every rule between units (identities held, twins, repeats) applies.
    std::array<std::uint32_t, 64> index{};
    std::array<std::string_view, 64> interned{};
    // The translation arrays have a fixed size, so the limit is tested before they are filled.
    // Exactly 64 namespaces still pass.
    if (spaces.size() > index.size()) Refuse("Registro recusado: uma tabela de tipos com espaços demais.");
    for (std::size_t i = 0; i < spaces.size(); ++i) {
        index[i] = Space(spaces[i]);
        interned[i] = spaces_[index[i]];
    }
    // The journal takes the run once, with a mark per row that registered something, also when a
    // row is refused: the rows before it stand.
    std::vector<std::uint64_t> marks((rows.size() + 63) / 64);
    // The destructor writes the note, so it is taken both at the normal end and when Refuse throws
    // out of the loop. Marks is a reference because the bits are set after this object is built,
    // and the object must be declared after the vector so that it is destroyed first.
    struct TNoteRun {
        TRegistrationJournal& Journal;
        std::string_view Unit;
        std::span<const TTypeRow> Rows;
        std::span<const std::string_view> Spaces;
        const std::vector<std::uint64_t>& Marks;
        ~TNoteRun() { Journal.NoteRows(Unit, Rows, Spaces, Marks); }
    } note{journal_, unit_, rows, {interned.data(), spaces.size()}, marks};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TTypeRow& row = rows[i];
        const TTypeInfo& type = row.Type();
        if (sealed_) RefuseSealed(type, spaces[row.Space], row.Name);
        bool registered = false;
        switch (row.Kind) {
        case TTypeRowKind::Class:
            registered = Register(type, index[row.Space], row.Name, "class", false);
            break;
        case TTypeRowKind::Type:
            registered = Register(type, index[row.Space], row.Name, "type", false);
            break;
        case TTypeRowKind::ItemName: {
            const auto& cls = static_cast<const TRecordInfo&>(type);
            // An item name for a class that is not held is passed over without an error and its
            // mark stays clear. The class row therefore has to come before its item name rows, or
            // the class must be held from an earlier call.
            if (identityOf_.find(&cls) != identityOf_.end())
                registered = RegisterItemName(cls, cls.Members[row.Member], row.Name, false);
            break;
        }
        }
        if (registered) marks[i / 64] |= std::uint64_t{1} << (i % 64);
    }
}

void TRemotableClassRegistry::RefuseSealed(const TTypeInfo& type, const std::string& uri,
                                           std::string_view name) const {
    Refuse("Registro recusado: os registros já foram fechados (" + KindWord(type) + " " + type.Name + " como {" +
           uri + "}" + std::string(name) + ").");
}

// Words are equal by their word, so a separately named string matches the shared one. Other types
// are equal if they are the same descriptor or are registered under the same identity; two
// different descriptors of which one is unregistered never match. Members are not compared here,
// so a record that refers to itself causes no endless descent.
bool TRemotableClassRegistry::SameType(const TTypeInfo* a, const TTypeInfo* b) const {
    if (a == b) return true;
    if (a->Kind != b->Kind) return false;
    if (a->Kind == TTypeKind::Word)
        return static_cast<const TWordInfo*>(a)->Word == static_cast<const TWordInfo*>(b)->Word;
    const auto ia = identityOf_.find(a), ib = identityOf_.find(b);
    return ia != identityOf_.end() && ib != identityOf_.end() && ia->second->Space == ib->second->Space &&
           ia->second->Name == ib->second->Name;
}

// Decides whether two descriptors are twins that may share an identity. For records the order of
// members counts, along with their names, flags and types: {A, B} is no twin of {B, A}. Words end
// in false, so two separately named texts cannot share one name.
bool TRemotableClassRegistry::SameShape(const TTypeInfo& a, const TTypeInfo& b) const {
    if (a.Kind != b.Kind) return false;
    switch (a.Kind) {
    case TTypeKind::Record: {
        const auto& ma = static_cast<const TRecordInfo&>(a).Members;
        const auto& mb = static_cast<const TRecordInfo&>(b).Members;
        if (ma.size() != mb.size()) return false;
        for (std::size_t i = 0; i < ma.size(); ++i)
            if (ma[i].Name != mb[i].Name || ma[i].Flags != mb[i].Flags || !SameType(ma[i].Type(), mb[i].Type()))
                return false;
        return true;
    }
    case TTypeKind::Array:
        return SameType(static_cast<const TArrayInfo&>(a).Item, static_cast<const TArrayInfo&>(b).Item);
    case TTypeKind::Enumeration:
        return static_cast<const TEnumInfo&>(a).Texts == static_cast<const TEnumInfo&>(b).Texts;
    case TTypeKind::Word:
        break;
    }
    return false;
}

// A type has one identity, but an identity may have several types: the first is its owner, and
// element classes or twins may join it. Returns true when the type was added and false for an
// exact repeat; a contradiction throws. The caller must hold mutex_.
bool TRemotableClassRegistry::Register(const TTypeInfo& type, std::uint32_t space, std::string_view name,
                                       const char* kind, bool note) {
    const auto text = [&] { return "{" + spaces_[space] + "}" + std::string(name); };
    if (const auto held = identityOf_.find(&type); held != identityOf_.end()) {
        if (held->second->Space == space && held->second->Name == name) return false; // repeated as it stands
        Refuse("Registro recusado: " + KindWord(type) + " " + type.Name + " já está registrada como " +
               Identity(*held->second).Text() + " e não pode ser registrada também como " + text() + ".");
    }
    const THeld* h = nullptr;
    if (const auto holder = byIdentity_.find(TKey{space, name}); holder != byIdentity_.end()) {
        const TTypeInfo& owner = *holder->second;
        // An element class is let in by its link to the owner, without comparing shapes. The link
        // is tested in this direction only; a record arriving after its element class has to pass
        // as a twin.
        const bool elementClass = type.Kind == TTypeKind::Record && owner.Kind == TTypeKind::Record &&
                                  static_cast<const TRecordInfo&>(type).ElementOf == &owner;
        if (!elementClass && !SameShape(type, owner))
            Refuse("Registro recusado: " + text() + " pertence a " + owner.Name + "; " + KindWord(type) + " " +
                   type.Name + " não é sua classe de elemento nem um gêmeo da mesma forma.");
        // The newcomer shares the owner's record of the identity. The lookup cannot miss, because
        // an owner is entered in both maps before the lock is released.
        h = identityOf_.at(&owner);
    } else {
        // The name is copied into the arena first, and the key then views that copy and not the
        // argument, which may end with the call. Pointers to these elements are kept in
        // identityOf_, so held_ must leave them in place.
        h = &held_.emplace_back(THeld{space, std::pmr::string(name, &arena_)});
        byIdentity_.emplace(TKey{space, h->Name}, &type);
    }
    identityOf_.emplace(&type, h);
    // RegisterTypes passes false for note, since its single run note already covers the row; a
    // second note would list the type twice.
    if (note) journal_.Note(kind, unit_, TRegistrationJournal::TForm::Identity, spaces_[space], h->Name, type.Name);
    return true;
}

void TRemotableClassRegistry::RegisterExternalPropName(const TRecordInfo& cls, std::string_view member,
                                                       std::string_view externalName) {
    std::lock_guard lock(mutex_);
    const std::string memberText(member);
    if (sealed_)
        Refuse("Registro recusado: os registros já foram fechados (nome de item de " + cls.Name + "." +
               memberText + ").");
    // The form of the text is checked before the class is looked up, so a malformed one is refused
    // even for a class that would have been passed over.
    const auto item = ParseItemName(externalName);
    if (!item)
        Refuse("Nome externo inválido para " + cls.Name + "." + memberText + ": " + std::string(externalName) +
               ".");
    if (identityOf_.find(&cls) == identityOf_.end()) return; // before its type: dropped
    const TMemberInfo* m = cls.Member(member);
    if (m == nullptr) Refuse("A classe " + cls.Name + " não tem o membro " + memberText + ".");
    // Only an array has items to name, so a member of another kind is refused.
    if (m->Type()->Kind != TTypeKind::Array)
        Refuse("Nome de item recusado: " + cls.Name + "." + memberText + " não é um array (" + m->Type()->Name +
               ").");
    RegisterItemName(cls, *m, *item);
}

bool TRemotableClassRegistry::RegisterItemName(const TRecordInfo& cls, const TMemberInfo& m, std::string_view item,
                                               bool note) {
    // The key holds the class as well as the member, so an element class and its record can each
    // have an item name for the same member. ItemName looks for the class's own first.
    const auto key = std::make_pair(&cls, m.Name);
    if (const auto held = itemNames_.find(key); held != itemNames_.end()) {
        if (held->second == item) return false;
        Refuse("Nome de item recusado: " + cls.Name + "." + std::string(m.Name) + " já tem o nome de item \"" +
               std::string(held->second) + "\", não \"" + std::string(item) + "\".");
    }
    const auto placed = itemNames_.emplace(key, item).first;
    if (note) journal_.Note("itemname", unit_, TRegistrationJournal::TForm::Item, cls.Name, m.Name, placed->second);
    return true;
}

// Closing is one way, as nothing here clears the flag, and closing twice changes nothing. Lookups
// go on working.
void TRemotableClassRegistry::Seal() {
    std::lock_guard lock(mutex_);
    sealed_ = true;
}

bool TRemotableClassRegistry::Sealed() const {
    std::lock_guard lock(mutex_);
    return sealed_;
}

// A record is answered with its root, so the result is the record type even when its element class
// was registered first. Among twins the owner of the identity is returned. An unknown namespace
// and an unknown name both give null.
const TTypeInfo* TRemotableClassRegistry::Find(const std::string& uri, const std::string& xmlName) const {
    std::lock_guard lock(mutex_);
    const auto space = KnownSpace(uri);
    if (!space) return nullptr;
    const auto it = byIdentity_.find(TKey{*space, xmlName});
    if (it == byIdentity_.end()) return nullptr;
    const TTypeInfo* t = it->second;
    if (t->Kind == TTypeKind::Record) return Root(static_cast<const TRecordInfo&>(*t));
    return t;
}

std::optional<TXMLIdentity> TRemotableClassRegistry::IdentityOf(const TTypeInfo& type) const {
    std::lock_guard lock(mutex_);
    const auto it = identityOf_.find(&type);
    if (it != identityOf_.end()) return Identity(*it->second);
    if (type.Kind == TTypeKind::Record) {
        // An element class nobody registered goes as its record type.
        const auto* root = Root(static_cast<const TRecordInfo&>(type));
        const auto r = identityOf_.find(root);
        if (r != identityOf_.end()) return Identity(*r->second);
    }
    return std::nullopt;
}

// The name is sought in steps: one registered for this class, one registered for its record, then
// the member's own name if it is no array, and last the XML name of the array's item type.
std::string TRemotableClassRegistry::ItemName(const TRecordInfo& cls, const TMemberInfo& member) const {
    {
        std::lock_guard lock(mutex_);
        for (const TRecordInfo* c : {&cls, Root(cls)}) {
            const auto it = itemNames_.find({c, member.Name});
            if (it != itemNames_.end()) return std::string(it->second);
        }
    }
    // The block above has released the lock by now, and it must: XMLName reaches IdentityOf, which
    // locks the same mutex.
    if (member.Type()->Kind != TTypeKind::Array) return std::string(member.Name);
    return XMLName(*static_cast<const TArrayInfo*>(member.Type())->Item);
}

// A word answers with its schema name without a lookup. Another type gives its registered name, or
// its descriptor's name when it has no identity.
std::string TRemotableClassRegistry::XMLName(const TTypeInfo& type) const {
    if (type.Kind == TTypeKind::Word) return static_cast<const TWordInfo&>(type).XSName;
    if (const auto id = IdentityOf(type)) return id->Name;
    return type.Name;
}

// ---- interfaces --------------------------------------------------------------------------------

void TInvokableClassRegistry::SetUnit(const std::string& unit) {
    const std::string_view u = journal_.Unit(unit);
    std::lock_guard lock(mutex_);
    unit_ = u;
}

void TInvokableClassRegistry::Refuse(const std::string& message) const {
    throw ERegistrationError(message);
}

// The entry of an interface, made from its table when a table registered it and nobody asked yet.
TInterfaceEntry* TInvokableClassRegistry::Located(const TInterfaceInfo& intf) const {
    // The caller must hold mutex_, as this can add to entries_ although it is const. It does not
    // look at the seal, so a table's entry can still be built by the first lookup after closing.
    if (const auto it = entries_.find(&intf); it != entries_.end()) return &it->second;
    for (auto& p : pending_) {
        // The GUID is compared first, so Info is called only on a table that may be the right one.
        // The address then decides whether it really is this interface.
        if (p.Made != nullptr || p.Table->GUID != intf.GUID || &p.Table->Info() != &intf) continue;
        TInterfaceEntry e;
        e.Info = &intf;
        e.Namespace = p.Namespace;
        e.Encoding = p.Encoding;
        e.SOAPActionPattern = p.SOAPAction;
        // Set even when the pattern is empty: the table has spoken for the action, so a later
        // RegisterDefaultSOAPAction with another pattern is refused.
        e.SOAPActionRegistered = true;
        e.Options = p.Options;
        for (const TMethodRow& row : p.Table->Methods) {
            TMethodInfo m;
            m.ExternalName = row.ExternalName;
            m.ReturnName = row.ReturnName;
            m.ReturnFlags = row.ReturnFlags;
            for (const TParamRow& q : p.Table->Params.subspan(row.FirstParam, row.ParamCount))
                m.Params.emplace(std::string(q.Name),
                                 TParamInfo{{}, std::string(p.Spaces[q.Space]), std::string(q.ItemName), q.Flags});
            e.Methods.emplace(std::string(row.Name), std::move(m));
        }
        // The address is remembered, so a pending table is built once, and it is handed to
        // callers, so entries_ must keep its elements in place.
        p.Made = &entries_.emplace(&intf, std::move(e)).first->second;
        return p.Made;
    }
    return nullptr;
}

// The common gate for details added after the interface itself: it refuses when the registry is
// closed and when the interface is not held. The text in what goes into the message to name the
// detail.
TInterfaceEntry& TInvokableClassRegistry::Entry(const TInterfaceInfo& intf, const char* what) {
    if (sealed_)
        Refuse(std::string("Registro recusado: os registros já foram fechados (") + what + " de " +
               intf.Name + ").");
    TInterfaceEntry* e = Located(intf);
    if (e == nullptr)
        Refuse(std::string("Registro recusado: ") + what + " da interface " + intf.Name +
               ", que não foi registrada.");
    return *e;
}

// Method and parameter information come in runs per operation: the last one found is tried first
// (if it still lies in this interface's table), not a scan of every operation per call.
const TOperationDecl* TInvokableClassRegistry::Operation(const TInterfaceInfo& intf, std::string_view method) {
    // std::less orders pointers even when they lie in different arrays, which the plain operator
    // does not promise. lastOp_ may belong to another interface's table, so its name is read only
    // once the range test has placed it in this one.
    const std::less<const TOperationDecl*> before;
    const auto& ops = intf.Operations;
    if (lastOp_ != nullptr && !before(lastOp_, ops.data()) && before(lastOp_, ops.data() + ops.size()) &&
        lastOp_->Name == method)
        return lastOp_;
    const TOperationDecl* op = intf.Operation(method);
    if (op != nullptr) lastOp_ = op;
    return op;
}

void TInvokableClassRegistry::RegisterInterface(const TInterfaceInfo& intf, const std::string& ns,
                                                const std::string& encoding, const std::string&,
                                                const std::string&) {
    std::lock_guard lock(mutex_);
    if (sealed_) Refuse("Registro recusado: os registros já foram fechados (interface " + intf.Name + ").");
    // Located also finds an interface that a table registered. The same namespace and encoding
    // make this a repeat without effect; a difference in either is refused.
    if (const TInterfaceEntry* held = Located(intf)) {
        if (held->Namespace == ns && held->Encoding == encoding) return;
        Refuse("Registro recusado: a interface " + intf.Name + " já está registrada em " + held->Namespace + " (" +
               held->Encoding + "), não em " + ns + " (" + encoding + ").");
    }
    // Both overloads fill byGUID_, so a clash of identifiers is caught whichever way the first
    // interface was registered.
    if (const auto g = byGUID_.find(intf.GUID); g != byGUID_.end())
        Refuse("Registro recusado: a interface " + intf.Name + " tem o identificador " + intf.GUID +
               ", que já é da interface " + g->second + ".");
    TInterfaceEntry e;
    e.Info = &intf;
    e.Namespace = ns;
    e.Encoding = encoding;
    const auto placed = entries_.emplace(&intf, std::move(e)).first;
    byGUID_.emplace(intf.GUID, intf.Name);
    // The namespace is passed from the stored entry and not from the argument, because the journal
    // keeps a view of it.
    journal_.Note("interface", unit_, TRegistrationJournal::TForm::Spaced, intf.Name, placed->second.Namespace);
}

// Registers without calling Info: the table waits in pending_ and Located turns it into an entry
// when it is first needed. The table is kept by address and must outlive the registry.
void TInvokableClassRegistry::RegisterInterface(const TInterfaceTable& table, std::span<const std::string> spaces,
                                                const std::string& ns, const std::string& encoding,
                                                const std::string& soapAction, unsigned options) {
    std::lock_guard lock(mutex_);
    const std::string name(table.Name);
    if (sealed_) Refuse("Registro recusado: os registros já foram fechados (interface " + name + ").");
    for (const auto& p : pending_)
        if (p.Table == &table) {
            // A repeat is recognised by the table's address, and all four settings have to agree
            // for it to pass in silence.
            if (p.Namespace == ns && p.Encoding == encoding && p.SOAPAction == soapAction && p.Options == options)
                return;
            Refuse("Registro recusado: a interface " + name + " já está registrada em " + p.Namespace + " (" +
                   p.Encoding + "), não em " + ns + " (" + encoding + ").");
        }
    if (const auto g = byGUID_.find(table.GUID); g != byGUID_.end())
        Refuse("Registro recusado: a interface " + name + " tem o identificador " + std::string(table.GUID) +
               ", que já é da interface " + g->second + ".");
    // The journal views the texts inside this element and the loop above walks its neighbours, so
    // pending_ must not move elements as it grows. The namespaces are copied in their given order,
    // because the parameter rows refer to them by position.
    TPending& p = pending_.emplace_back(TPending{&table, ns, encoding, soapAction, options, {}});
    p.Spaces.reserve(spaces.size());
    for (const auto& s : spaces)
        p.Spaces.push_back(spaces_.emplace_back(s));
    byGUID_.emplace(std::string(table.GUID), name);
    // The journal reads as if each piece had been registered by its own call.
    journal_.Note("interface", unit_, TRegistrationJournal::TForm::Spaced, table.Name, p.Namespace);
    if (!p.SOAPAction.empty())
        journal_.Note("soapaction", unit_, TRegistrationJournal::TForm::Spaced, table.Name, p.SOAPAction);
    if (p.Options != ioDefault)
        journal_.Note("options", unit_, TRegistrationJournal::TForm::Spaced, table.Name,
                      (p.Options & ioDocument) ? "document" : "rpc");
    journal_.NoteMethods(unit_, table);
}

void TInvokableClassRegistry::RegisterDefaultSOAPAction(const TInterfaceInfo& intf,
                                                        const std::string& pattern) {
    std::lock_guard lock(mutex_);
    TInterfaceEntry& e = Entry(intf, "ação SOAP");
    // The flag is kept apart from the pattern, so that an empty pattern counts as registered and
    // can be repeated or contradicted like another.
    if (e.SOAPActionRegistered && e.SOAPActionPattern == pattern) return;
    if (e.SOAPActionRegistered)
        Refuse("Registro recusado: a interface " + intf.Name + " já tem a ação SOAP \"" +
               e.SOAPActionPattern + "\", não \"" + pattern + "\".");
    e.SOAPActionPattern = pattern;
    e.SOAPActionRegistered = true;
    journal_.Note("soapaction", unit_, TRegistrationJournal::TForm::Spaced, intf.Name, e.SOAPActionPattern);
}

void TInvokableClassRegistry::RegisterInvokeOptions(const TInterfaceInfo& intf, unsigned options) {
    std::lock_guard lock(mutex_);
    TInterfaceEntry& e = Entry(intf, "opções de chamada");
    // ioDefault doubles as the sign that nothing was chosen yet. Going from it to ioDocument is
    // accepted once; after that, ioDocument again does nothing and a different value is refused.
    if (e.Options == options) return;
    if (e.Options != ioDefault)
        Refuse("Registro recusado: a interface " + intf.Name + " já tem outras opções de chamada.");
    e.Options = options;
    journal_.Note("options", unit_, TRegistrationJournal::TForm::Spaced, intf.Name,
                  (options & ioDocument) ? "document" : "rpc");
}

void TInvokableClassRegistry::RegisterMethodInfo(const TInterfaceInfo& intf, std::string_view method,
                                                 std::string_view externalName, std::string_view returnName,
                                                 unsigned returnFlags) {
    std::lock_guard lock(mutex_);
    TInterfaceEntry& e = Entry(intf, "informação de método");
    const TOperationDecl* op = Operation(intf, method);
    if (op == nullptr)
        Refuse("Registro recusado: a interface " + intf.Name + " não declara a operação " + std::string(method) +
               ".");
    // RegisterParamInfo may already have made an entry with blank method information. Anything
    // that differs from the blank values is then refused here, so a method's information has to
    // come before that of its parameters.
    if (const auto it = e.Methods.find(method); it != e.Methods.end()) {
        const TMethodInfo& m = it->second;
        if (m.ExternalName == externalName && m.ReturnName == returnName && m.ReturnFlags == returnFlags)
            return;
        Refuse("Registro recusado: a operação " + intf.Name + "." + op->Name +
               " já tem outra informação de método.");
    }
    TMethodInfo m;
    m.ExternalName = externalName;
    m.ReturnName = returnName;
    m.ReturnFlags = returnFlags;
    e.Methods.emplace(op->Name, std::move(m));
    journal_.Note("method", unit_, TRegistrationJournal::TForm::Dotted2, intf.Name, op->Name);
}

void TInvokableClassRegistry::RegisterParamInfo(const TInterfaceInfo& intf, std::string_view method,
                                                std::string_view param, std::string_view externalName,
                                                const std::string& ns, std::string_view itemName, unsigned flags) {
    std::lock_guard lock(mutex_);
    TInterfaceEntry& e = Entry(intf, "informação de parâmetro");
    const TOperationDecl* op = Operation(intf, method);
    if (op == nullptr)
        Refuse("Registro recusado: a interface " + intf.Name + " não declara a operação " + std::string(method) +
               ".");
    const auto mi = e.Methods.find(method);
    // The name may also be that of the return value, which is not among the declared parameters.
    // With ReturnName "return", a parameter "return" is accepted if the operation has a result.
    // This too needs the method's information to be registered first.
    const bool isReturn = mi != e.Methods.end() && !mi->second.ReturnName.empty() &&
                          mi->second.ReturnName == param && op->Result != nullptr;
    if (!isReturn && op->Param(param) == nullptr)
        Refuse("Registro recusado: a operação " + intf.Name + "." + op->Name + " não declara o parâmetro " +
               std::string(param) + ".");
    // An entry is created only after the name has been accepted, so a refused parameter leaves no
    // blank method behind.
    TMethodInfo& m = mi != e.Methods.end() ? mi->second : e.Methods[op->Name];
    TParamInfo p{std::string(externalName), ns, std::string(itemName), flags};
    if (const auto it = m.Params.find(param); it != m.Params.end()) {
        const TParamInfo& h = it->second;
        if (h.ExternalName == p.ExternalName && h.Namespace == p.Namespace && h.ItemName == p.ItemName &&
            h.Flags == p.Flags)
            return;
        Refuse("Registro recusado: o parâmetro " + intf.Name + "." + op->Name + "." + std::string(param) +
               " já tem outra informação.");
    }
    const auto placed = m.Params.emplace(std::string(param), std::move(p)).first;
    journal_.Note("param", unit_, TRegistrationJournal::TForm::Dotted3, intf.Name, op->Name, placed->first);
}

void TInvokableClassRegistry::Seal() {
    std::lock_guard lock(mutex_);
    sealed_ = true;
}

bool TInvokableClassRegistry::Sealed() const {
    std::lock_guard lock(mutex_);
    return sealed_;
}

// The pointer is used after the lock has ended. Until the registry is closed, a registration may
// still change the entry it leads to; after that, later lookups add other entries but leave this
// one alone.
const TInterfaceEntry* TInvokableClassRegistry::Find(const TInterfaceInfo& intf) const {
    std::lock_guard lock(mutex_);
    return Located(intf);
}

// Finished entries are searched first. For a waiting table the name is read from the table itself,
// so Info is called only on the one that matches.
const TInterfaceEntry* TInvokableClassRegistry::FindByName(std::string_view name) const {
    std::lock_guard lock(mutex_);
    for (const auto& [info, entry] : entries_)
        if (info->Name == name) return &entry;
    for (const auto& p : pending_)
        if (p.Table->Name == name) return Located(p.Table->Info());
    return nullptr;
}

std::string TInvokableClassRegistry::SOAPAction(const TInterfaceInfo& intf,
                                                const std::string& operation) const {
    const TInterfaceEntry* e = Find(intf);
    if (e == nullptr) return {};
    std::string action = e->SOAPActionPattern;
    const std::string marker = "%operationName%";
    // The search resumes behind the inserted name, so a name that contains the marker is not
    // expanded again. For "urn:x#%operationName%" and "Save" the marker is found at 6, the text
    // becomes "urn:x#Save" and the search goes on from 10. A pattern without the marker is
    // returned unchanged.
    for (auto at = action.find(marker); at != std::string::npos;
         at = action.find(marker, at + operation.size()))
        action.replace(at, marker.size(), operation);
    return action;
}

// ---- one load's registries ---------------------------------------------------------------------

void TSoapRegistries::SetUnit(const std::string& unit) {
    Invokable.SetUnit(unit);
    Remotable.SetUnit(unit);
}

void TSoapRegistries::Seal() {
    Invokable.Seal();
    Remotable.Seal();
}

// The name is recorded before the unit registers anything, so a unit whose registration threw
// counts as run and is skipped the next time.
bool TSoapRegistries::FirstRun(const std::string& unit) {
    if (std::find(ran_.begin(), ran_.end(), unit) != ran_.end()) return false;
    ran_.push_back(unit);
    return true;
}

// Units register in list order, which decides who owns an identity that several of them bring. A
// name listed twice runs once. Both registries are closed only after the last unit; an exception
// on the way leaves them open, with what was registered so far.
void RegisterContracts(TSoapRegistries& registries, const std::vector<TContractUnit>& units) {
    for (const auto& unit : units) {
        if (!registries.FirstRun(unit.Name)) continue;
        registries.SetUnit(unit.Name);
        unit.Register(registries);
    }
    registries.SetUnit("");
    registries.Seal();
}

} // namespace rtl
