// Values, descriptors, the release of records and the two registries with their rules: first
// registered wins, repeats change nothing, anything contradicting what is held is refused by name.
#include "platform/soap/InvokeRegistry.h"

#include <algorithm>

namespace rtl {

namespace {

thread_local TReleaseObserver* releaseObserver = nullptr;

} // namespace

// ---- values ------------------------------------------------------------------------------------

bool TSoapValue::IsEmpty() const {
    if (std::holds_alternative<std::monostate>(v_)) return true;
    if (auto* b = std::get_if<Borrowed>(&v_)) return b->p == nullptr;
    if (auto* o = std::get_if<std::unique_ptr<TRemotable>>(&v_)) return !*o;
    return false;
}

const TRemotable* TSoapValue::Object() const {
    if (auto* b = std::get_if<Borrowed>(&v_)) return b->p;
    if (auto* o = std::get_if<std::unique_ptr<TRemotable>>(&v_)) return o->get();
    return nullptr;
}

bool TSoapValue::HoldsObject() const {
    return std::holds_alternative<Borrowed>(v_) || std::holds_alternative<std::unique_ptr<TRemotable>>(v_);
}

std::unique_ptr<TRemotable> TSoapValue::TakeObject() {
    if (auto* o = std::get_if<std::unique_ptr<TRemotable>>(&v_)) return std::move(*o);
    return nullptr;
}

void soapdetail::WrongValue(const char* what) {
    throw EConvertError(std::string("Valor incompatível com o membro: ") + what);
}

// ---- descriptors -------------------------------------------------------------------------------

const TWordInfo& TypeWordInfo(TTypeWord word) {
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

std::optional<int> TEnumInfo::Ordinal(std::string_view text) const {
    for (std::size_t i = 0; i < Texts.size(); ++i)
        if (Texts[i] == text) return static_cast<int>(i);
    return std::nullopt;
}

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

const TMethodInfo* TInterfaceEntry::Method(std::string_view operation) const {
    const auto it = Methods.find(std::string(operation));
    return it == Methods.end() ? nullptr : &it->second;
}

// ---- records -----------------------------------------------------------------------------------

TRemotable::~TRemotable() {
    if (releaseObserver != nullptr) releaseObserver->Released(this);
}

std::string TRemotable::ClassName() const {
    if (const TRecordInfo* info = RecordInfo()) return info->Name;
    return "TRemotable";
}

TRemotable::ObserverScope::ObserverScope(TReleaseObserver& observer) : previous_(releaseObserver) {
    releaseObserver = &observer;
}

TRemotable::ObserverScope::~ObserverScope() {
    releaseObserver = previous_;
}

void TRemotable::ReleaseOwned() {
    const TRecordInfo* info = RecordInfo();
    if (info == nullptr) return;
    for (int pass = 1; pass <= 2; ++pass)
        for (const auto& m : info->Members)
            if (m.Release != nullptr) m.Release(*this, pass);
}

// ---- journal -----------------------------------------------------------------------------------

void TRegistrationJournal::Add(TJournalEntry e) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(e));
}

std::vector<TJournalEntry> TRegistrationJournal::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

// ---- remotable types ---------------------------------------------------------------------------

namespace {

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

std::optional<std::string> ParseItemName(const std::string& external) {
    const std::string head = "[ArrayItemName=\"";
    if (!external.starts_with(head) || !external.ends_with("\"]")) return std::nullopt;
    std::string name = external.substr(head.size(), external.size() - head.size() - 2);
    if (name.empty() || name.find('"') != std::string::npos) return std::nullopt;
    return name;
}

} // namespace

void TRemotableClassRegistry::SetUnit(std::string unit) {
    std::lock_guard lock(mutex_);
    unit_ = std::move(unit);
}

void TRemotableClassRegistry::Refuse(const std::string& message) const {
    throw ERegistrationError(message);
}

const TRecordInfo* TRemotableClassRegistry::Root(const TRecordInfo& r) const {
    return r.ElementOf != nullptr ? r.ElementOf : &r;
}

void TRemotableClassRegistry::RegisterXSClass(const TRecordInfo& cls, const std::string& uri,
                                              const std::string& name, const std::string& externalName) {
    std::vector<std::string> seen;
    for (const auto& m : cls.Members) {
        if (std::find(seen.begin(), seen.end(), m.Name) != seen.end())
            Refuse("A classe " + cls.Name + " declara o membro " + m.Name + " duas vezes.");
        seen.push_back(m.Name);
    }
    Register(cls, {uri, externalName.empty() ? name : externalName}, "class");
}

void TRemotableClassRegistry::RegisterXSInfo(const TTypeInfo& type, const std::string& uri,
                                             const std::string& name, const std::string& externalName) {
    if (type.Kind != TTypeKind::Array && type.Kind != TTypeKind::Enumeration)
        Refuse("O tipo " + type.Name + " não é um array nem uma enumeração.");
    if (type.Kind == TTypeKind::Enumeration) {
        const auto& texts = static_cast<const TEnumInfo&>(type).Texts;
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                if (texts[i] == texts[j])
                    Refuse("A enumeração " + type.Name + " repete o texto \"" + texts[i] + "\".");
    }
    Register(type, {uri, externalName.empty() ? name : externalName}, "type");
}

namespace {

bool SameShape(const TTypeInfo& a, const TTypeInfo& b, const std::map<const TTypeInfo*, TXMLIdentity>& ids);

bool SameType(const TTypeInfo* a, const TTypeInfo* b, const std::map<const TTypeInfo*, TXMLIdentity>& ids) {
    if (a == b) return true;
    if (a->Kind != b->Kind) return false;
    if (a->Kind == TTypeKind::Word)
        return static_cast<const TWordInfo*>(a)->Word == static_cast<const TWordInfo*>(b)->Word;
    const auto ia = ids.find(a), ib = ids.find(b);
    return ia != ids.end() && ib != ids.end() && ia->second == ib->second;
}

bool SameShape(const TTypeInfo& a, const TTypeInfo& b, const std::map<const TTypeInfo*, TXMLIdentity>& ids) {
    if (a.Kind != b.Kind) return false;
    switch (a.Kind) {
    case TTypeKind::Record: {
        const auto& ma = static_cast<const TRecordInfo&>(a).Members;
        const auto& mb = static_cast<const TRecordInfo&>(b).Members;
        if (ma.size() != mb.size()) return false;
        for (std::size_t i = 0; i < ma.size(); ++i)
            if (ma[i].Name != mb[i].Name || ma[i].Flags != mb[i].Flags ||
                !SameType(ma[i].Type(), mb[i].Type(), ids))
                return false;
        return true;
    }
    case TTypeKind::Array:
        return SameType(static_cast<const TArrayInfo&>(a).Item, static_cast<const TArrayInfo&>(b).Item, ids);
    case TTypeKind::Enumeration:
        return static_cast<const TEnumInfo&>(a).Texts == static_cast<const TEnumInfo&>(b).Texts;
    case TTypeKind::Word:
        break;
    }
    return false;
}

} // namespace

void TRemotableClassRegistry::Register(const TTypeInfo& type, const TXMLIdentity& id, const char* kind) {
    std::lock_guard lock(mutex_);
    if (sealed_)
        Refuse("Registro recusado: os registros já foram fechados (" + KindWord(type) + " " + type.Name +
               " como " + id.Text() + ").");
    if (const auto held = identityOf_.find(&type); held != identityOf_.end()) {
        if (held->second == id) return; // repeated as it stands
        Refuse("Registro recusado: " + KindWord(type) + " " + type.Name + " já está registrada como " +
               held->second.Text() + " e não pode ser registrada também como " + id.Text() + ".");
    }
    if (const auto holder = byIdentity_.find(id); holder != byIdentity_.end()) {
        const TTypeInfo& h = *holder->second;
        const bool elementClass = type.Kind == TTypeKind::Record && h.Kind == TTypeKind::Record &&
                                  static_cast<const TRecordInfo&>(type).ElementOf == &h;
        if (!elementClass && !SameShape(type, h, identityOf_))
            Refuse("Registro recusado: " + id.Text() + " pertence a " + h.Name + "; " + KindWord(type) + " " +
                   type.Name + " não é sua classe de elemento nem um gêmeo da mesma forma.");
    } else {
        byIdentity_.emplace(id, &type);
    }
    identityOf_.emplace(&type, id);
    journal_.Add({kind, id.Text() + " = " + type.Name, unit_});
}

void TRemotableClassRegistry::RegisterExternalPropName(const TRecordInfo& cls, const std::string& member,
                                                       const std::string& externalName) {
    std::lock_guard lock(mutex_);
    if (sealed_)
        Refuse("Registro recusado: os registros já foram fechados (nome de item de " + cls.Name + "." +
               member + ").");
    const auto item = ParseItemName(externalName);
    if (!item) Refuse("Nome externo inválido para " + cls.Name + "." + member + ": " + externalName + ".");
    if (identityOf_.find(&cls) == identityOf_.end()) return; // before its type: dropped
    const TMemberInfo* m = cls.Member(member);
    if (m == nullptr) Refuse("A classe " + cls.Name + " não tem o membro " + member + ".");
    if (m->Type()->Kind != TTypeKind::Array)
        Refuse("Nome de item recusado: " + cls.Name + "." + member + " não é um array (" + m->Type()->Name +
               ").");
    const auto key = std::make_pair(&cls, member);
    if (const auto held = itemNames_.find(key); held != itemNames_.end()) {
        if (held->second == *item) return;
        Refuse("Nome de item recusado: " + cls.Name + "." + member + " já tem o nome de item \"" +
               held->second + "\", não \"" + *item + "\".");
    }
    itemNames_.emplace(key, *item);
    journal_.Add({"itemname", cls.Name + "." + member + " = " + *item, unit_});
}

void TRemotableClassRegistry::Seal() {
    std::lock_guard lock(mutex_);
    sealed_ = true;
}

bool TRemotableClassRegistry::Sealed() const {
    std::lock_guard lock(mutex_);
    return sealed_;
}

const TTypeInfo* TRemotableClassRegistry::Find(const std::string& uri, const std::string& xmlName) const {
    std::lock_guard lock(mutex_);
    const auto it = byIdentity_.find({uri, xmlName});
    if (it == byIdentity_.end()) return nullptr;
    const TTypeInfo* t = it->second;
    if (t->Kind == TTypeKind::Record) return Root(static_cast<const TRecordInfo&>(*t));
    return t;
}

std::optional<TXMLIdentity> TRemotableClassRegistry::IdentityOf(const TTypeInfo& type) const {
    std::lock_guard lock(mutex_);
    const auto it = identityOf_.find(&type);
    if (it != identityOf_.end()) return it->second;
    if (type.Kind == TTypeKind::Record) {
        // An element class nobody registered goes as its record type.
        const auto* root = Root(static_cast<const TRecordInfo&>(type));
        const auto r = identityOf_.find(root);
        if (r != identityOf_.end()) return r->second;
    }
    return std::nullopt;
}

std::string TRemotableClassRegistry::ItemName(const TRecordInfo& cls, const TMemberInfo& member) const {
    {
        std::lock_guard lock(mutex_);
        for (const TRecordInfo* c : {&cls, Root(cls)}) {
            const auto it = itemNames_.find({c, member.Name});
            if (it != itemNames_.end()) return it->second;
        }
    }
    if (member.Type()->Kind != TTypeKind::Array) return member.Name;
    return XMLName(*static_cast<const TArrayInfo*>(member.Type())->Item);
}

std::string TRemotableClassRegistry::XMLName(const TTypeInfo& type) const {
    if (type.Kind == TTypeKind::Word) return static_cast<const TWordInfo&>(type).XSName;
    if (const auto id = IdentityOf(type)) return id->Name;
    return type.Name;
}

// ---- interfaces --------------------------------------------------------------------------------

void TInvokableClassRegistry::SetUnit(std::string unit) {
    std::lock_guard lock(mutex_);
    unit_ = std::move(unit);
}

void TInvokableClassRegistry::Refuse(const std::string& message) const {
    throw ERegistrationError(message);
}

TInterfaceEntry& TInvokableClassRegistry::Entry(const TInterfaceInfo& intf, const char* what) {
    if (sealed_)
        Refuse(std::string("Registro recusado: os registros já foram fechados (") + what + " de " +
               intf.Name + ").");
    const auto it = entries_.find(&intf);
    if (it == entries_.end())
        Refuse(std::string("Registro recusado: ") + what + " da interface " + intf.Name +
               ", que não foi registrada.");
    return it->second;
}

void TInvokableClassRegistry::RegisterInterface(const TInterfaceInfo& intf, const std::string& ns,
                                                const std::string& encoding, const std::string&,
                                                const std::string&) {
    std::lock_guard lock(mutex_);
    if (sealed_) Refuse("Registro recusado: os registros já foram fechados (interface " + intf.Name + ").");
    if (const auto it = entries_.find(&intf); it != entries_.end()) {
        if (it->second.Namespace == ns && it->second.Encoding == encoding) return;
        Refuse("Registro recusado: a interface " + intf.Name + " já está registrada em " +
               it->second.Namespace + " (" + it->second.Encoding + "), não em " + ns + " (" + encoding +
               ").");
    }
    if (const auto g = byGUID_.find(intf.GUID); g != byGUID_.end())
        Refuse("Registro recusado: a interface " + intf.Name + " tem o identificador " + intf.GUID +
               ", que já é da interface " + g->second->Name + ".");
    TInterfaceEntry e;
    e.Info = &intf;
    e.Namespace = ns;
    e.Encoding = encoding;
    entries_.emplace(&intf, std::move(e));
    byGUID_.emplace(intf.GUID, &intf);
    journal_.Add({"interface", intf.Name + " " + ns, unit_});
}

void TInvokableClassRegistry::RegisterDefaultSOAPAction(const TInterfaceInfo& intf,
                                                        const std::string& pattern) {
    std::lock_guard lock(mutex_);
    TInterfaceEntry& e = Entry(intf, "ação SOAP");
    if (e.SOAPActionPattern == pattern) return;
    if (!e.SOAPActionPattern.empty())
        Refuse("Registro recusado: a interface " + intf.Name + " já tem a ação SOAP \"" +
               e.SOAPActionPattern + "\", não \"" + pattern + "\".");
    e.SOAPActionPattern = pattern;
    journal_.Add({"soapaction", intf.Name + " " + pattern, unit_});
}

void TInvokableClassRegistry::RegisterInvokeOptions(const TInterfaceInfo& intf, unsigned options) {
    std::lock_guard lock(mutex_);
    TInterfaceEntry& e = Entry(intf, "opções de chamada");
    if (e.Options == options) return;
    if (e.Options != ioDefault)
        Refuse("Registro recusado: a interface " + intf.Name + " já tem outras opções de chamada.");
    e.Options = options;
    journal_.Add({"options", intf.Name + ((options & ioDocument) ? " document" : " rpc"), unit_});
}

void TInvokableClassRegistry::RegisterMethodInfo(const TInterfaceInfo& intf, const std::string& method,
                                                 const std::string& externalName,
                                                 const std::string& returnName, unsigned returnFlags) {
    std::lock_guard lock(mutex_);
    TInterfaceEntry& e = Entry(intf, "informação de método");
    if (intf.Operation(method) == nullptr)
        Refuse("Registro recusado: a interface " + intf.Name + " não declara a operação " + method + ".");
    if (const auto it = e.Methods.find(method); it != e.Methods.end()) {
        const TMethodInfo& m = it->second;
        if (m.ExternalName == externalName && m.ReturnName == returnName && m.ReturnFlags == returnFlags)
            return;
        Refuse("Registro recusado: a operação " + intf.Name + "." + method +
               " já tem outra informação de método.");
    }
    TMethodInfo m;
    m.ExternalName = externalName;
    m.ReturnName = returnName;
    m.ReturnFlags = returnFlags;
    e.Methods.emplace(method, std::move(m));
    journal_.Add({"method", intf.Name + "." + method, unit_});
}

void TInvokableClassRegistry::RegisterParamInfo(const TInterfaceInfo& intf, const std::string& method,
                                                const std::string& param, const std::string& externalName,
                                                const std::string& ns, const std::string& itemName,
                                                unsigned flags) {
    std::lock_guard lock(mutex_);
    TInterfaceEntry& e = Entry(intf, "informação de parâmetro");
    const TOperationDecl* op = intf.Operation(method);
    if (op == nullptr)
        Refuse("Registro recusado: a interface " + intf.Name + " não declara a operação " + method + ".");
    const auto mi = e.Methods.find(method);
    const bool isReturn = mi != e.Methods.end() && !mi->second.ReturnName.empty() &&
                          mi->second.ReturnName == param && op->Result != nullptr;
    if (!isReturn && op->Param(param) == nullptr)
        Refuse("Registro recusado: a operação " + intf.Name + "." + method + " não declara o parâmetro " +
               param + ".");
    TMethodInfo& m = e.Methods[method];
    TParamInfo p{externalName, ns, itemName, flags};
    if (const auto it = m.Params.find(param); it != m.Params.end()) {
        const TParamInfo& h = it->second;
        if (h.ExternalName == p.ExternalName && h.Namespace == p.Namespace && h.ItemName == p.ItemName &&
            h.Flags == p.Flags)
            return;
        Refuse("Registro recusado: o parâmetro " + intf.Name + "." + method + "." + param +
               " já tem outra informação.");
    }
    m.Params.emplace(param, std::move(p));
    journal_.Add({"param", intf.Name + "." + method + "." + param, unit_});
}

void TInvokableClassRegistry::Seal() {
    std::lock_guard lock(mutex_);
    sealed_ = true;
}

bool TInvokableClassRegistry::Sealed() const {
    std::lock_guard lock(mutex_);
    return sealed_;
}

const TInterfaceEntry* TInvokableClassRegistry::Find(const TInterfaceInfo& intf) const {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(&intf);
    return it == entries_.end() ? nullptr : &it->second;
}

std::string TInvokableClassRegistry::SOAPAction(const TInterfaceInfo& intf,
                                                const std::string& operation) const {
    const TInterfaceEntry* e = Find(intf);
    if (e == nullptr) return {};
    std::string action = e->SOAPActionPattern;
    const std::string marker = "%operationName%";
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

bool TSoapRegistries::FirstRun(const std::string& unit) {
    if (std::find(ran_.begin(), ran_.end(), unit) != ran_.end()) return false;
    ran_.push_back(unit);
    return true;
}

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
