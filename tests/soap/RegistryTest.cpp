// The registries' rules, a row per rule: accepted (one journal entry), ignored (none) or refused
// with a message naming both parties; lookups by identity; SOAP actions; the journal of a load.
#include "tests/soap/TestContract.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace soaptest;
using namespace rtl;

// Messages and journal entries write a type's identity as "{namespace}name", so many expected
// texts below are put together from this string.
const std::string ns = kNsDados;

// A twin of Item2: same members, another class.
const TRecordInfo& ItemGemeo() {
    // Reuses Item2's own member list, so the two shapes stay equal when Item2 changes. The local
    // static gives the info one address for the whole run, which matters because lookups are
    // compared by pointer.
    static const TRecordInfo info("ItemGemeo", Creator<Item2>(), Item2::Info().Members);
    return info;
}
// Same XML name, another shape.
const TRecordInfo& Outro() {
    // A single member, typed Long, is enough to make the shape differ from Item2's while still
    // creating the same class.
    static const TRecordInfo info(
        "Outro", Creator<Item2>(),
        {Member<&Item2::FCodigo, &Item2::FCodigo_Specified>("Codigo", TypeWordInfo(TTypeWord::Long))});
    return info;
}
// Two different fields are given one XML name, Codigo, which would leave a reader unable to tell
// which field an element belongs to.
const TRecordInfo& Repetido() {
    static const TRecordInfo info(
        "Repetido", Creator<Item2>(),
        {Member<&Item2::FCodigo, &Item2::FCodigo_Specified>("Codigo", TypeWordInfo(TTypeWord::Int)),
         Member<&Item2::FNome, &Item2::FNome_Specified>("Codigo", TypeWordInfo(TTypeWord::String))});
    return info;
}
// Differs from ArrayOfItemInfo in its own name but holds the same item type, so it counts as a
// twin under a shared XML name.
const TArrayInfo& ArrayOfItemGemeo() {
    static const TArrayInfo info("ArrayOfItem2", Item2::Info());
    return info;
}
const TArrayInfo& ArrayOfOutro() {
    static const TArrayInfo info("ArrayOfOutro", TypeWordInfo(TTypeWord::String));
    return info;
}
// The repeated text is not next to its first use, so comparing neighbours alone would miss it.
const TEnumInfo& EnumRepetida() {
    static const TEnumInfo info("Repetida", {"A", "B", "A"});
    return info;
}
// The id is taken from IServicoTeste itself, so the two collide whatever that id is.
const TInterfaceInfo& OutraComMesmoId() {
    static const TInterfaceInfo info{"IOutra", IServicoTeste().GUID, {}};
    return info;
}

enum class Outcome { Accepted, Ignored, Refused };

// One rule: before prepares the registries and may be null, act makes the single registration
// under test. Keep act to one registration, since an accepted row must add exactly one journal
// entry. Names is read only for refused rows.
struct Row {
    const char* name;
    std::function<void(TSoapRegistries&)> before;
    std::function<void(TSoapRegistries&)> act;
    Outcome outcome;
    std::vector<std::string> names; // the refusal's message names each
};

// Has the signature of both before and act, which lets ClassRepeated use it for each and so
// register exactly the same thing twice.
void Item2Registered(TSoapRegistries& r) {
    r.Remotable.RegisterXSClass(Item2::Info(), ns, "Item2", "Item");
}
void ServiceRegistered(TSoapRegistries& r) {
    r.Invokable.RegisterInterface(IServicoTeste(), kNsServico, "utf-8");
}

// Each row gets fresh registries, so rows do not depend on each other or on their order. In the
// registration calls the name before the last is the type's own and the last is its XML name; with
// one name given, it serves as both.
const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"ClassFirstTime", nullptr, Item2Registered, Outcome::Accepted, {}},
        {"ClassRepeated", Item2Registered, Item2Registered, Outcome::Ignored, {}},
        {"ClassUnderSecondIdentity",
         Item2Registered,
         [](TSoapRegistries& r) { r.Remotable.RegisterXSClass(Item2::Info(), ns, "Item2", "Item3"); },
         Outcome::Refused,
         {"Item2", "{" + ns + "}Item", "{" + ns + "}Item3"}},
        {"OtherTypeUnderHeldIdentity",
         Item2Registered,
         [](TSoapRegistries& r) { r.Remotable.RegisterXSClass(Outro(), ns, "Outro", "Item"); },
         Outcome::Refused,
         {"Outro", "Item2", "{" + ns + "}Item"}},
        {"ElementClassUnderItsRecordsIdentity",
         Item2Registered,
         [](TSoapRegistries& r) { r.Remotable.RegisterXSClass(Item::Info(), ns, "Item"); },
         Outcome::Accepted,
         {}},
        {"TwinOfSameShape",
         Item2Registered,
         [](TSoapRegistries& r) { r.Remotable.RegisterXSClass(ItemGemeo(), ns, "ItemGemeo", "Item"); },
         Outcome::Accepted,
         {}},
        {"TwinArray",
         [](TSoapRegistries& r) { r.Remotable.RegisterXSInfo(ArrayOfItemInfo(), ns, "ArrayOfItem"); },
         [](TSoapRegistries& r) {
             // The type's own name is new but the XML name and the item type match the array
             // already held, so the entry is accepted, just as for twin records.
             r.Remotable.RegisterXSInfo(ArrayOfItemGemeo(), ns, "ArrayOfItem2", "ArrayOfItem");
         },
         Outcome::Accepted,
         {}},
        {"ArrayOfAnotherShapeUnderHeldIdentity",
         [](TSoapRegistries& r) { r.Remotable.RegisterXSInfo(ArrayOfItemInfo(), ns, "ArrayOfItem"); },
         [](TSoapRegistries& r) {
             // Same XML name as the array held, but its items are strings, so the two could not
             // stand for one XML type.
             r.Remotable.RegisterXSInfo(ArrayOfOutro(), ns, "ArrayOfOutro", "ArrayOfItem");
         },
         Outcome::Refused,
         {"ArrayOfOutro", "ArrayOfItem"}},
        {"EnumerationUnderAnArraysIdentity",
         [](TSoapRegistries& r) { r.Remotable.RegisterXSInfo(ArrayOfItemInfo(), ns, "ArrayOfItem"); },
         [](TSoapRegistries& r) { r.Remotable.RegisterXSInfo(TipoContaInfo(), ns, "ArrayOfItem"); },
         Outcome::Refused,
         {"TipoConta", "ArrayOfItem"}},
        {"DuplicateMemberNames",
         nullptr,
         [](TSoapRegistries& r) { r.Remotable.RegisterXSClass(Repetido(), ns, "Repetido"); },
         Outcome::Refused,
         {"Repetido", "Codigo"}},
        {"DuplicateEnumerationTexts",
         nullptr,
         [](TSoapRegistries& r) { r.Remotable.RegisterXSInfo(EnumRepetida(), ns, "Repetida"); },
         Outcome::Refused,
         {"Repetida", "\"A\""}},
        {"ItemNameBeforeItsType",
         nullptr,
         [](TSoapRegistries& r) {
             // Pacote2 is not registered yet, and the call passes without an exception and without
             // effect. A unit therefore has to register the class first, or its item name is lost
             // silently.
             r.Remotable.RegisterExternalPropName(Pacote2::Info(), "Itens", "[ArrayItemName=\"Item\"]");
         },
         Outcome::Ignored,
         {}},
        {"ItemNameAfterItsType",
         [](TSoapRegistries& r) { r.Remotable.RegisterXSClass(Pacote2::Info(), ns, "Pacote2", "Pacote"); },
         [](TSoapRegistries& r) {
             r.Remotable.RegisterExternalPropName(Pacote2::Info(), "Itens", "[ArrayItemName=\"Item\"]");
         },
         Outcome::Accepted,
         {}},
        {"ItemNameForANonArrayMember",
         [](TSoapRegistries& r) { r.Remotable.RegisterXSClass(Pacote2::Info(), ns, "Pacote2", "Pacote"); },
         [](TSoapRegistries& r) {
             // Principal holds one Item2 and not an array, so there are no items to name. The
             // message gives the member as Class.Member.
             r.Remotable.RegisterExternalPropName(Pacote2::Info(), "Principal", "[ArrayItemName=\"Item\"]");
         },
         Outcome::Refused,
         {"Pacote2.Principal"}},
        {"SecondDifferentItemName",
         [](TSoapRegistries& r) {
             r.Remotable.RegisterXSClass(Pacote2::Info(), ns, "Pacote2", "Pacote");
             // This one belongs to the preparation: the journal is counted after before has run,
             // so only the later attempt is measured.
             r.Remotable.RegisterExternalPropName(Pacote2::Info(), "Itens", "[ArrayItemName=\"Item\"]");
         },
         [](TSoapRegistries& r) {
             // Unlike a repeated equal name, which is ignored, a differing one is a conflict, and
             // the message must quote the name held and the name offered.
             r.Remotable.RegisterExternalPropName(Pacote2::Info(), "Itens", "[ArrayItemName=\"Coisa\"]");
         },
         Outcome::Refused,
         {"Pacote2.Itens", "\"Item\"", "\"Coisa\""}},
        {"SameItemNameAgain",
         [](TSoapRegistries& r) {
             r.Remotable.RegisterXSClass(Pacote2::Info(), ns, "Pacote2", "Pacote");
             r.Remotable.RegisterExternalPropName(Pacote2::Info(), "Itens", "[ArrayItemName=\"Item\"]");
         },
         [](TSoapRegistries& r) {
             r.Remotable.RegisterExternalPropName(Pacote2::Info(), "Itens", "[ArrayItemName=\"Item\"]");
         },
         Outcome::Ignored,
         {}},
        {"InterfaceRepeated", ServiceRegistered, ServiceRegistered, Outcome::Ignored, {}},
        {"TwoInterfacesWithOneId",
         ServiceRegistered,
         [](TSoapRegistries& r) { r.Invokable.RegisterInterface(OutraComMesmoId(), "urn:outra", "utf-8"); },
         Outcome::Refused,
         {"IOutra", "IServicoTeste", IServicoTeste().GUID}},
        {"MethodInfoForAnUndeclaredOperation",
         ServiceRegistered,
         [](TSoapRegistries& r) { r.Invokable.RegisterMethodInfo(IServicoTeste(), "Inexistente", "", "R"); },
         Outcome::Refused,
         {"IServicoTeste", "Inexistente"}},
        {"ParamInfoForAnUndeclaredParameter",
         ServiceRegistered,
         [](TSoapRegistries& r) {
             // Contar declares inicio and limite; a name that is not among them is refused with
             // the operation and the parameter in the message.
             r.Invokable.RegisterParamInfo(IServicoTeste(), "Contar", "fim", "", kNsServico);
         },
         Outcome::Refused,
         {"IServicoTeste.Contar", "fim"}},
        {"ParamInfoForADeclaredParameter",
         ServiceRegistered,
         [](TSoapRegistries& r) {
             r.Invokable.RegisterParamInfo(IServicoTeste(), "Contar", "inicio", "", kNsServico);
         },
         Outcome::Accepted,
         {}},
        {"ActionForAnUnregisteredInterface",
         nullptr,
         [](TSoapRegistries& r) {
             // Nothing has registered IEncodado, so there is no entry to attach the action to; the
             // interface must come first.
             r.Invokable.RegisterDefaultSOAPAction(IEncodado(), "urn:x#%operationName%");
         },
         Outcome::Refused,
         {"IEncodado"}},
        {"AnythingAfterSealing",
         [](TSoapRegistries& r) { r.Seal(); },
         Item2Registered,
         Outcome::Refused,
         {"Item2", "fechados"}},
        {"InterfaceAfterSealing",
         [](TSoapRegistries& r) { r.Seal(); },
         ServiceRegistered,
         Outcome::Refused,
         {"IServicoTeste", "fechados"}},
    };
    return rows;
}

class RegistrationRule : public ::testing::TestWithParam<Row> {};

TEST_P(RegistrationRule, AcceptedIgnoredOrRefused) {
    const Row& row = GetParam();
    TSoapRegistries r;
    if (row.before) row.before(r);
    // Counted after the preparation and before act, so the difference is due to act alone.
    const auto before = r.Journal().Entries().size();
    switch (row.outcome) {
    case Outcome::Accepted:
        row.act(r);
        EXPECT_EQ(r.Journal().Entries().size(), before + 1);
        break;
    case Outcome::Ignored:
        row.act(r);
        EXPECT_EQ(r.Journal().Entries().size(), before);
        break;
    case Outcome::Refused:
        // Caught by hand because the message is checked too; an exception of any other type
        // escapes and fails the test.
        try {
            row.act(r);
            FAIL() << "not refused";
        } catch (const ERegistrationError& e) {
            for (const auto& n : row.names)
                EXPECT_NE(std::string(e.what()).find(n), std::string::npos) << e.what();
        }
        // Shows that a registration is checked before it is recorded, so a refused one leaves no
        // trace in the journal.
        EXPECT_EQ(r.Journal().Entries().size(), before) << "a refusal adds nothing";
        break;
    }
}

// The row's name ends the test's name, as in .../ClassRepeated, so it must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Registries, RegistrationRule, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return std::string(info.param.name); });

// Three types share one identity here: a record, its element class and a twin. Lookup by XML name
// has to settle on one of them, while lookup by type still works for the twin.
TEST(RegistryLookup, FindGivesTheRecordTypeAndTheFirstTwin) {
    TSoapRegistries r;
    r.Remotable.RegisterXSClass(Item2::Info(), ns, "Item2", "Item");
    r.Remotable.RegisterXSClass(Item::Info(), ns, "Item");
    r.Remotable.RegisterXSClass(ItemGemeo(), ns, "ItemGemeo", "Item");
    EXPECT_EQ(r.Remotable.Find(ns, "Item"), &Item2::Info());
    // One trailing slash makes another namespace; the text is compared as it stands, with no
    // tidying.
    EXPECT_EQ(r.Remotable.Find(ns + "/", "Item"), nullptr) << "by namespace and name, never the name alone";
    EXPECT_EQ(r.Remotable.Find(ns, "Item2"), nullptr) << "never by class name";
    EXPECT_EQ(r.Remotable.IdentityOf(ItemGemeo())->Name, "Item")
        << "the twin is written under the shared name";

    // Fresh registries holding only the element class: the result is Item2's info although Item2
    // itself was not registered here, so the outcome does not hang on registration order.
    TSoapRegistries elementFirst;
    elementFirst.Remotable.RegisterXSClass(Item::Info(), ns, "Item");
    EXPECT_EQ(elementFirst.Remotable.Find(ns, "Item"), &Item2::Info())
        << "an element class resolves to its record";
}

TEST(RegistryLookup, ItemNameRegisteredElseTheItemTypesXmlName) {
    TSoapRegistries r;
    RegistraContrato(r);
    const auto& p = Pacote2::Info();
    EXPECT_EQ(r.Remotable.ItemName(p, *p.Member("Itens")), "Item");
    EXPECT_EQ(r.Remotable.ItemName(p, *p.Member("Extras")), "Item") << "the item type's XML name";
    const auto& c = Cadastro2::Info();
    // Codigos holds plain ints, so with no registered name its items take the XML Schema name of
    // the value type.
    EXPECT_EQ(r.Remotable.ItemName(c, *c.Member("Codigos")), "int");
}

struct ActionCase {
    const char* name;
    std::string pattern;
    std::string expected;
};

class SoapActions : public ::testing::TestWithParam<ActionCase> {};

// The placeholder %operationName% becomes Contar and the rest of the pattern stays as written,
// slash or hash included. The interface is registered under a namespace that appears in none of
// the results, which shows that the action comes from the pattern only.
TEST_P(SoapActions, PlainSubstitution) {
    TSoapRegistries r;
    r.Invokable.RegisterInterface(IServicoTeste(), "urn:qualquer", "utf-8");
    // With an empty pattern no action is registered at all, so that case covers an interface
    // without a default action.
    if (!GetParam().pattern.empty())
        r.Invokable.RegisterDefaultSOAPAction(IServicoTeste(), GetParam().pattern);
    EXPECT_EQ(r.Invokable.SOAPAction(IServicoTeste(), "Contar"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Registries, SoapActions,
    ::testing::Values(
        ActionCase{"SlashEndedNamespace", "http://tempuri.org/%operationName%", "http://tempuri.org/Contar"},
        ActionCase{"SlashEndedNamespaceAndInterface", "http://tempuri.org/ICargas/%operationName%",
                   "http://tempuri.org/ICargas/Contar"},
        ActionCase{"NamespaceWithoutSlash", "http://monitor.example/ws/sivira.asmx/%operationName%",
                   "http://monitor.example/ws/sivira.asmx/Contar"},
        ActionCase{"UrnWithHash", "urn:x#%operationName%", "urn:x#Contar"}, ActionCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The interface precedes its action because an action for an unknown interface is refused. With
// UnidadeB this gives four effective registrations, since the class repeated there adds nothing.
void UnidadeA(TSoapRegistries& r) {
    r.Invokable.RegisterInterface(IServicoTeste(), kNsServico, "utf-8");
    r.Invokable.RegisterDefaultSOAPAction(IServicoTeste(), kNsServico + "%operationName%");
    r.Remotable.RegisterXSClass(Item2::Info(), ns, "Item2", "Item");
}
void UnidadeB(TSoapRegistries& r) {
    r.Remotable.RegisterXSClass(Item2::Info(), ns, "Item2", "Item"); // the same identity: changes nothing
    r.Remotable.RegisterXSInfo(ArrayOfItemInfo(), ns, "ArrayOfItem");
}

TEST(RegistryJournal, EachRegistrationThatTookEffectInOrderWithItsUnit) {
    TSoapRegistries r;
    // UnidadeA is listed twice; its second turn must add no entry, which lets a unit be named by
    // more than one list.
    RegisterContracts(r, {{"UnidadeA", UnidadeA}, {"UnidadeB", UnidadeB}, {"UnidadeA", UnidadeA}});
    // The entries hold the kind, the text and the unit that was running. Item2 is credited to
    // UnidadeA, the first to register it, though UnidadeB registers it as well.
    const std::vector<TJournalEntry> expected = {
        {"interface", "IServicoTeste " + kNsServico, "UnidadeA"},
        {"soapaction", "IServicoTeste " + kNsServico + "%operationName%", "UnidadeA"},
        {"class", "{" + ns + "}Item = Item2", "UnidadeA"},
        {"type", "{" + ns + "}ArrayOfItem = ArrayOfItem", "UnidadeB"},
    };
    EXPECT_EQ(r.Journal().Entries(), expected);
    // RegisterContracts seals both registries when the list is done, so even a type not seen
    // before is refused afterwards.
    EXPECT_TRUE(r.Remotable.Sealed());
    EXPECT_TRUE(r.Invokable.Sealed());
    EXPECT_THROW(r.Remotable.RegisterXSInfo(ArrayOfintInfo(), kNsArrays, "ArrayOfint"), ERegistrationError);
}

} // namespace

namespace {

// The type infos are shared statics, but what was registered is kept per registries object:
// filling the first must not make the second treat its own registrations as repeats.
TEST(RegistryJournal, FreshRegistriesOfTheSameListKeepTheSameJournal) {
    rtl::TSoapRegistries first, second;
    const std::vector<rtl::TContractUnit> units = {{"UnidadeA", UnidadeA}, {"UnidadeB", UnidadeB}};
    rtl::RegisterContracts(first, units);
    rtl::RegisterContracts(second, units);
    EXPECT_EQ(first.Journal().Entries(), second.Journal().Entries());
    EXPECT_EQ(second.Remotable.Find(soaptest::kNsDados, "Item"), &soaptest::Item2::Info());
}

} // namespace
