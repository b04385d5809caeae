// The cargo contract's registrations: the journal of a load in its order, the registered set against
// the operations' closure, counts per namespace, descriptors and names letter for letter.
#include "platform/core/Settings.h"
#include "tests/kortavo/contracts/CargasFixture.h"

#include <algorithm>
#include <functional>

namespace {

using namespace cargastest;
using kortavo::WSCargas::ICargas;

// Pins what a load of the WSCargas unit leaves behind: the sequence of its journal, the types the
// Remotable registry resolves by namespace and XML name, and the parameter data the Invokable
// registry holds for ICargas. The Cargas tests read the fixture's registros and entradas, parse
// type entries with Le and look the result up again, so journal, registries and static descriptors
// are held against one another. The CargasConfiguradas tests change process-wide settings before
// loading into registries of their own, and their teardown must restore both the settings and the
// descriptor texts.
TEST_F(Cargas, JournalHoldsTheInterfaceThenTheTypesInTheirOrder) {
    const auto& intf = ICargas::Info();
    ASSERT_EQ(intf.Operations.size(), 101u);
    // One cursor runs through the whole journal: three heading entries, then a block per
    // operation, then the types. It is never set back, so an entry too many or too few shifts the
    // comparisons that follow.
    std::size_t i = 0;
    ASSERT_GE(entradas.size(), 3u);
    EXPECT_EQ(entradas[i++].Kind, "interface");
    EXPECT_EQ(entradas[i].Kind, "soapaction");
    EXPECT_EQ(entradas[i++].Identity, "ICargas http://tempuri.org/ICargas/%operationName%");
    EXPECT_EQ(entradas[i++].Identity, "ICargas document");
    for (const auto& op : intf.Operations) {
        ASSERT_LT(i, entradas.size());
        EXPECT_EQ(entradas[i].Kind, "method");
        EXPECT_EQ(entradas[i++].Identity, "ICargas." + op.Name);
        // Consumes the parameter entries the operation has, however many there are, since some
        // declared parameters are registered without an entry of their own. The test on the Result
        // name keeps the return entry out of the loop, for the check below it.
        while (i < entradas.size() && entradas[i].Kind == "param" &&
               entradas[i].Identity != "ICargas." + op.Name + "." + op.Name + "Result") {
            // Cuts the interface and operation off the identity: "ICargas.AverbarCarga.forma"
            // leaves "forma", which the operation must declare. Only the declaration is checked
            // here, not the order among the parameters.
            const std::string p = entradas[i].Identity.substr(("ICargas." + op.Name + ".").size());
            EXPECT_NE(op.Param(p), nullptr) << entradas[i].Identity;
            ++i;
        }
        ASSERT_LT(i, entradas.size());
        EXPECT_EQ(entradas[i++].Identity, "ICargas." + op.Name + "." + op.Name + "Result");
    }
    std::map<std::string, int> porTipo;
    // Whatever the cursor has not consumed must be types. The three counts add up to the total,
    // 468 + 180 + 117 = 765, so an entry of a further kind would break at least one of the
    // expectations.
    for (std::size_t k = i; k < entradas.size(); ++k)
        ++porTipo[entradas[k].Kind];
    EXPECT_EQ(entradas.size() - i, 765u);
    // Two class entries for each of the 234 records. The 180 type entries are the 89 arrays and 91
    // enumerations that the closure test counts.
    EXPECT_EQ(porTipo["class"], 468);
    EXPECT_EQ(porTipo["type"], 180);
    EXPECT_EQ(porTipo["itemname"], 117);
    for (const auto& e : entradas)
        EXPECT_EQ(e.Unit, "WSCargas");
}

// Walks the journal with a small state: the name of the record last opened, and whether item names
// may still follow it. A record has two class entries under one namespace and XML name, the record
// itself and then its element class.
TEST_F(Cargas, EachRecordComesBeforeItsElementClassAndItsItemNamesRightAfterIt) {
    std::map<std::string, int> porIdentidade;
    std::string ultimoRegistro;
    bool depoisDoRegistro = false;
    for (const auto& e : entradas) {
        if (e.Kind == "class") {
            const auto r = Le(e);
            // Counts the class entries of one identity. Namespace and XML name are joined because
            // the XML name alone repeats across namespaces, as Pedido does.
            const int n = ++porIdentidade[r.Namespace + "|" + r.Xml];
            const auto& t = Registro(r.Namespace, r.Xml);
            if (n == 1) {
                // The registry must resolve the identity to the class that came first, even though
                // the element class was registered later under the same pair.
                EXPECT_EQ(t.Name, r.Name) << "the record is the first class of its identity";
                EXPECT_EQ(t.ElementOf, nullptr);
            } else {
                EXPECT_EQ(n, 2) << e.Identity;
            }
            // An element class clears the name and the flag, so an item name placed after it fails
            // instead of being credited to the record before it.
            ultimoRegistro = n == 1 ? r.Name : std::string();
            depoisDoRegistro = n == 1;
        } else if (e.Kind == "itemname") {
            // The flag stays set through this branch, so several item names may follow one record.
            // What ends their run is an element class or an entry of another kind.
            EXPECT_TRUE(depoisDoRegistro) << e.Identity;
            EXPECT_TRUE(e.Identity.starts_with(ultimoRegistro + "."))
                << e.Identity << " after " << ultimoRegistro;
        } else {
            depoisDoRegistro = false;
        }
    }
    // 234 identities with two entries each account for the 468 class entries of the journal test.
    EXPECT_EQ(porIdentidade.size(), 234u);
    for (const auto& [id, n] : porIdentidade)
        EXPECT_EQ(n, 2) << id;
}

// A unit takes effect once per registries, so loading it a second time into the same ones must
// leave the journal at its former length.
TEST_F(Cargas, RunningTheUnitAgainAddsNothing) {
    rtl::RegisterContracts(registros, {kortavo::WSCargas::Unidade()});
    EXPECT_EQ(registros.Journal().Entries().size(), entradas.size());
}

// Every record, array and enumeration reachable from the operations over members and array items.
struct Fecho {
    // Holds the result and also marks what was visited, which is what ends the recursion.
    std::set<const rtl::TTypeInfo*> Tipos;
    void Visita(const rtl::TTypeInfo* t) {
        // Words are dropped before the insert, so the set stays comparable with the class and type
        // entries. A failed insert means the type was already walked; without that return, records
        // that refer to each other would recurse without end.
        if (t->Kind == rtl::TTypeKind::Word || !Tipos.insert(t).second) return;
        // The casts here and below are unchecked and rely on Kind naming the actual descriptor
        // type.
        if (t->Kind == rtl::TTypeKind::Array) Visita(static_cast<const rtl::TArrayInfo*>(t)->Item);
        if (t->Kind == rtl::TTypeKind::Record)
            for (const auto& m : static_cast<const rtl::TRecordInfo*>(t)->Members)
                Visita(m.Type());
    }
};

// Equality of the two sets works both ways: a reachable type that was not registered fails, and so
// does a registered type that no operation reaches.
TEST_F(Cargas, TheRegisteredSetIsTheClosureOfTheOperations) {
    Fecho fecho;
    for (const auto& op : ICargas::Info().Operations) {
        for (const auto& p : op.Params)
            fecho.Visita(p.Type);
        fecho.Visita(op.Result);
    }
    std::set<const rtl::TTypeInfo*> registrados;
    std::map<rtl::TTypeKind, int> porTipo;
    for (const auto& e : entradas) {
        if (e.Kind != "class" && e.Kind != "type") continue;
        const auto r = Le(e);
        // Compares descriptor addresses, not names, so the registry has to return the very object
        // the operations point to.
        const auto* t = registros.Remotable.Find(r.Namespace, r.Xml);
        ASSERT_NE(t, nullptr) << e.Identity;
        // The record's two class entries resolve to one descriptor. Only the first insert
        // succeeds, so 468 class entries count as 234 records.
        if (registrados.insert(t).second) ++porTipo[t->Kind];
    }
    EXPECT_EQ(registrados, fecho.Tipos);
    EXPECT_EQ(porTipo[rtl::TTypeKind::Record], 234);
    EXPECT_EQ(porTipo[rtl::TTypeKind::Array], 89);
    EXPECT_EQ(porTipo[rtl::TTypeKind::Enumeration], 91);
}

// Splits the totals of the closure test by namespace. The expected columns, with the two rows
// added after the table, sum to 234 records, 89 arrays and 91 enumerations; a type that moves
// between namespaces changes two rows and no total.
TEST_F(Cargas, CountsPerNamespace) {
    // Kept out of the table because it already carries kBase, which the loop over the table puts
    // before each path. Its last segment is the part the setting wscargas.rest_cliente replaces.
    const std::string rest = std::string(kBase) + "Dominio.ObjetosDeValor.WebService.Rest.Cliente";
    struct Linha {
        std::string Caminho;
        int Registros, Arrays, Enumeracoes;
    };
    const std::vector<Linha> esperado = {
        {"Dominio.ObjetosDeValor", 5, 1, 0},
        {"Dominio.ObjetosDeValor.CTe", 1, 1, 0},
        {"Dominio.ObjetosDeValor.Embarcador.Carga", 33, 16, 0},
        {"Dominio.ObjetosDeValor.Embarcador.Carga.MontagemCarga", 1, 1, 0},
        {"Dominio.ObjetosDeValor.Embarcador.ConfiguracaoContabil", 2, 1, 0},
        {"Dominio.ObjetosDeValor.Embarcador.CTe", 30, 17, 0},
        {"Dominio.ObjetosDeValor.Embarcador.Documentos", 2, 2, 0},
        {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", 0, 1, 70},
        {"Dominio.ObjetosDeValor.Embarcador.Filial", 1, 0, 0},
        {"Dominio.ObjetosDeValor.Embarcador.Financeiro", 3, 0, 0},
        {"Dominio.ObjetosDeValor.Embarcador.Frete", 4, 1, 0},
        {"Dominio.ObjetosDeValor.Embarcador.Frota", 8, 2, 0},
        {"Dominio.ObjetosDeValor.Embarcador.ICMS", 1, 0, 0},
        {"Dominio.ObjetosDeValor.Embarcador.ISS", 1, 0, 0},
        {"Dominio.ObjetosDeValor.Embarcador.Localidade", 4, 0, 0},
        {"Dominio.ObjetosDeValor.Embarcador.Logistica", 2, 1, 0},
        {"Dominio.ObjetosDeValor.Embarcador.NFe", 5, 3, 0},
        {"Dominio.ObjetosDeValor.Embarcador.Pedido", 12, 5, 0},
        {"Dominio.ObjetosDeValor.Embarcador.Pessoas", 6, 1, 0},
        {"Dominio.ObjetosDeValor.Embarcador.Produtos", 1, 0, 0},
        {"Dominio.ObjetosDeValor.Embarcador.Usuarios", 1, 0, 0},
        {"Dominio.ObjetosDeValor.Enumerador", 0, 0, 1},
        {"Dominio.Enumeradores", 0, 0, 20},
        {"Dominio.ObjetosDeValor.WebService", 5, 0, 0},
        {"Dominio.ObjetosDeValor.WebService.Carga", 40, 12, 0},
        {"Dominio.ObjetosDeValor.WebService.Carga.Agrupamento", 3, 2, 0},
        {"Dominio.ObjetosDeValor.WebService.Carga.Resumo", 3, 2, 0},
        {"Dominio.ObjetosDeValor.WebService.CargaCancelamento", 5, 3, 0},
        {"Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira", 3, 2, 0},
        {"Dominio.ObjetosDeValor.WebService.CTe", 4, 4, 0},
        {"Dominio.ObjetosDeValor.WebService.GestaoPatio", 1, 1, 0},
        {"Dominio.ObjetosDeValor.WebService.Pedido", 4, 3, 0},
        {"Dominio.ObjetosDeValor.WebService.Rest", 3, 2, 0},
        {"RUD.WebService", 38, 0, 0},
    };
    std::map<std::string, std::array<int, 3>> contado;
    std::set<std::string> vistos;
    for (const auto& e : entradas) {
        if (e.Kind != "class" && e.Kind != "type") continue;
        const auto r = Le(e);
        // Skips the element class, which repeats its record's identity, so a record is counted
        // once.
        if (!vistos.insert(r.Namespace + "|" + r.Xml).second) continue;
        const auto kind = registros.Remotable.Find(r.Namespace, r.Xml)->Kind;
        // Slot 0 holds records, slot 1 arrays and slot 2 the remaining kind, enumerations. A
        // namespace seen for the first time starts at three zeros, because operator[]
        // value-initializes the array.
        contado[r.Namespace][kind == rtl::TTypeKind::Record ? 0 : kind == rtl::TTypeKind::Array ? 1 : 2]++;
    }
    std::map<std::string, std::array<int, 3>> quer;
    for (const auto& l : esperado)
        quer[kBase + l.Caminho] = {l.Registros, l.Arrays, l.Enumeracoes};
    quer[rest] = {2, 2, 0};
    quer[kArrays] = {0, 3, 0};
    // Whole maps are compared, so a namespace missing from either side fails as a wrong number
    // does. The table's 34 rows and the two added ones give the 36 checked next.
    EXPECT_EQ(contado, quer);
    EXPECT_EQ(contado.size(), 36u) << "35 data-contract namespaces and the arrays namespace";
}

// One XML name may stand for several classes, told apart by namespace alone: Pedido resolves to
// Pedido5, Pedido6, Pedido7 or Pedido8. The numbered suffix belongs to the class name and is not
// part of the XML name.
TEST_F(Cargas, NamesResolveOnlyWithTheirNamespace) {
    struct Caso {
        std::string Xml, Caminho, Classe;
    };
    const std::string rest = "Dominio.ObjetosDeValor.WebService.Rest.Cliente";
    const std::vector<Caso> casos = {
        {"Pedido", "Dominio.ObjetosDeValor.WebService.Carga", "Pedido7"},
        {"Pedido", rest, "Pedido5"},
        {"Pedido", "Dominio.ObjetosDeValor.WebService.Carga.Resumo", "Pedido6"},
        {"Pedido", "Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira", "Pedido8"},
        {"ArrayOfPedido", "Dominio.ObjetosDeValor.WebService.Carga", "ArrayOfPedido"},
        {"ArrayOfPedido", rest, "ArrayOfPedido2"},
        {"ArrayOfPedido", "Dominio.ObjetosDeValor.WebService.Carga.Resumo", "ArrayOfPedido3"},
        {"ArrayOfPedido", "Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira", "ArrayOfPedido4"},
        {"Motorista", "Dominio.ObjetosDeValor.WebService.Rest", "Motorista4"},
        {"Motorista", "Dominio.ObjetosDeValor", "Motorista5"},
        {"Motorista", "Dominio.ObjetosDeValor.Embarcador.Carga", "Motorista6"},
        {"UnidadeMedida", "Dominio.Enumeradores", "UnidadeMedida2"},
        {"UnidadeMedida", "Dominio.ObjetosDeValor.Embarcador.CTe", "UnidadeMedida3"},
        {"ArrayOfDiaSemana", "Dominio.ObjetosDeValor.Embarcador.Enumeradores", "ArrayOfDiaSemana"},
    };
    for (const auto& c : casos) {
        const auto* t = registros.Remotable.Find(kBase + c.Caminho, c.Xml);
        ASSERT_NE(t, nullptr) << c.Caminho << " " << c.Xml;
        EXPECT_EQ(t->Name, c.Classe);
    }
    // Pedido exists in four of the namespaces above, yet a lookup under another one must give null
    // and not fall back to a match by name.
    EXPECT_EQ(
        registros.Remotable.Find(kBase + std::string("Dominio.ObjetosDeValor.Embarcador.Pessoas"), "Pedido"),
        nullptr);
}

// Gives the size as int, the value type of the expected map it is compared in.
int MembrosDe(const rtl::TRecordInfo& r) {
    return static_cast<int>(r.Members.size());
}

TEST_F(Cargas, MemberCountsOfTheTypesOtherContractsUse) {
    const std::map<std::string, int> esperado = {
        {"Agrupador2", 7},         {"AlteracaoPedido2", 17}, {"Booking2", 8},    {"Carga4", 13},
        {"Carregamento3", 14},     {"Cliente2", 46},         {"Pedido7", 88},    {"Pessoa2", 43},
        {"Veiculo4", 54},          {"Viagem2", 16},          {"Stage2", 14},     {"Porto2", 13},
        {"RetornoOfboolean2", 5},  {"PaginacaoOfint2", 2},   {"Protocolos4", 6}, {"Protocolos3", 1},
        {"ValePedagio2", 8},       {"TerminalPorto2", 12},   {"Schedule2", 9},   {"Volume2", 7},
        {"CargaIntegracao2", 269},
    };
    // Collects only the names expected. A type that is no longer registered leaves its key out and
    // fails the map comparison, where a lookup per name would need a check of its own.
    std::map<std::string, int> visto;
    for (const auto* r : Registros())
        if (esperado.count(r->Name)) visto[r->Name] = MembrosDe(*r);
    EXPECT_EQ(visto, esperado);
}

// Classifies the 269 members by type and checks their nillable flag on the way. The counts by type
// sum to that same 269, the size the member count test expects, so no member goes unclassified.
TEST_F(Cargas, CargaIntegracaoByTypeAndItsNillableExceptions) {
    const auto& ci = kortavo::WSCargas::CargaIntegracao2::Info();
    std::map<std::string, int> porTipo;
    std::vector<std::string> enumeracoesNaoNulas;
    int arraysDeRegistros = 0, objetos = 0;
    for (const auto& m : ci.Members) {
        EXPECT_TRUE(m.Optional()) << m.Name;
        const auto* t = m.Type();
        const bool nulo = (m.Flags & rtl::mfNillable) != 0;
        switch (t->Kind) {
        case rtl::TTypeKind::Word:
            porTipo[static_cast<const rtl::TWordInfo*>(t)->XSName]++;
            // Among the words, strings must be nillable and the others not, with the boolean
            // ExecaoCab as the single exception. The branch goes by Name, while the count above
            // goes by XSName.
            if (t->Name == "string") {
                EXPECT_TRUE(nulo) << m.Name;
            } else if (t->Name == "boolean") {
                EXPECT_EQ(nulo, m.Name == "ExecaoCab") << m.Name;
            } else {
                EXPECT_FALSE(nulo) << m.Name;
            }
            // Decimals count as objects along with records: 24 + 61 = 85. The large-records test
            // expects the same 85 for this type.
            if (t->Name == "decimal") ++objetos;
            break;
        case rtl::TTypeKind::Enumeration:
            porTipo["enumeration"]++;
            // Gathers the enumerations that are not nillable in member order. The vector
            // comparison at the end therefore checks their sequence as well as their names: 5 of
            // the 16.
            if (!nulo) enumeracoesNaoNulas.push_back(std::string(m.Name));
            break;
        case rtl::TTypeKind::Record:
            porTipo["record"]++;
            ++objetos;
            EXPECT_TRUE(nulo) << m.Name;
            break;
        case rtl::TTypeKind::Array:
            porTipo["array"]++;
            // Counts only arrays whose items are records, 7 of the 11; the other four hold words,
            // enumerations or arrays.
            if (static_cast<const rtl::TArrayInfo*>(t)->Item->Kind == rtl::TTypeKind::Record)
                ++arraysDeRegistros;
            EXPECT_TRUE(nulo) << m.Name;
            break;
        }
    }
    const std::map<std::string, int> esperado = {{"string", 106}, {"int", 21},     {"long", 1},
                                                 {"decimal", 24}, {"boolean", 29}, {"enumeration", 16},
                                                 {"record", 61},  {"array", 11}};
    EXPECT_EQ(porTipo, esperado);
    EXPECT_EQ(enumeracoesNaoNulas,
              (std::vector<std::string>{"IndicativoColetaEntrega", "SituacaoCarga", "TipoPagamento",
                                        "TipoRateioProdutos", "TipoTomador"}));
    EXPECT_EQ(objetos, 85);
    EXPECT_EQ(arraysDeRegistros, 7);
}

// Repeats the counting of objects and record arrays on four large records. CargaIntegracao2 is the
// common point with the previous test, at 85 and 7.
TEST_F(Cargas, OwnedObjectsOfTheLargeRecords) {
    struct Caso {
        const rtl::TRecordInfo& Info;
        int Objetos, Arrays;
    };
    namespace W = kortavo::WSCargas;
    const std::vector<Caso> casos = {{W::CTe3::Info(), 25, 11},
                                     {W::CTe4::Info(), 37, 6},
                                     {W::Pedido7::Info(), 32, 4},
                                     {W::CargaIntegracao2::Info(), 85, 7}};
    for (const auto& c : casos) {
        int objetos = 0, arrays = 0;
        for (const auto& m : c.Info.Members) {
            const auto* t = m.Type();
            // The words dateTime and decimal count as objects beside the records; other words and
            // the enumerations do not.
            if (t->Kind == rtl::TTypeKind::Record || t->Name == "dateTime" || t->Name == "decimal") ++objetos;
            if (t->Kind == rtl::TTypeKind::Array &&
                static_cast<const rtl::TArrayInfo*>(t)->Item->Kind == rtl::TTypeKind::Record)
                ++arrays;
        }
        EXPECT_EQ(objetos, c.Objetos) << c.Info.Name;
        EXPECT_EQ(arrays, c.Arrays) << c.Info.Name;
    }
}

TEST_F(Cargas, ItemNamesAreTheXmlNamesOfTheElementTypes) {
    // The 117 entries are checked in two ways: a few are spelled out in full, then all are
    // recomputed from the descriptors.
    const auto itens = DoTipo("itemname");
    ASSERT_EQ(itens.size(), 117u);
    // The samples span kinds of item: records as in Reboques, an enumeration as in
    // DiasRestricaoEntrega, and plain words such as int and string.
    const std::vector<std::string> amostra = {
        "Veiculo4.Reboques = Veiculo",
        "CargaIntegracao2.DiasRestricaoEntrega = DiaSemana",
        "Cliente2.Cidades = anyType",
        "AgrupamentoCarga2.ProtocoloCargasAgrupadas = int",
        "Pedido6.NFSe = Documento",
        "RetornoOfArrayOfstringuHEDJ7Dj2.Objeto = string",
        "Motorista6.ListaDadosBancarios = DadosBancarios",
        "PaginacaoOfProtocolosoGuvdyq52.Itens = Protocolos",
    };
    for (const auto& s : amostra)
        EXPECT_TRUE(std::any_of(itens.begin(), itens.end(), [&](const auto& e) { return e.Identity == s; }))
            << s;
    for (const auto& e : itens) {
        const auto r = Le(e);
        // For an item name entry, Xml holds the class and member, and Name the item.
        // "Veiculo4.Reboques = Veiculo" splits at the dot into class Veiculo4 and member Reboques,
        // with Veiculo as the name to compare.
        const auto dot = r.Xml.find('.');
        const std::string classe = r.Xml.substr(0, dot), membro = r.Xml.substr(dot + 1);
        const rtl::TRecordInfo* rec = nullptr;
        for (const auto* x : Registros())
            if (x->Name == classe) rec = x;
        // Stops the test here, because the lines below dereference the record and then its member.
        ASSERT_NE(rec, nullptr) << e.Identity;
        const auto* m = rec->Member(membro);
        ASSERT_NE(m, nullptr);
        // The name registered for the member and the XML name of the array's item type must both
        // equal the journal's. The second lookup casts the member's type to an array without a
        // check, so it relies on item names being registered for array members only.
        EXPECT_EQ(registros.Remotable.ItemName(*rec, *m), r.Name);
        EXPECT_EQ(registros.Remotable.XMLName(*static_cast<const rtl::TArrayInfo*>(m->Type())->Item), r.Name);
    }
}

// Texts are compared byte for byte at fixed positions, so a change of one letter, of its case or
// of the order fails.
TEST_F(Cargas, EnumerationTextsLetterForLetter) {
    namespace D = kortavo::WSCargas::descritores;
    const auto& ti = D::TipoIntegracao();
    ASSERT_EQ(ti.Texts.size(), 117u);
    EXPECT_EQ(ti.Texts[39], "Autotrac");
    // Positions 40 and 112 can be replaced through settings, and the texts sit in shared
    // descriptors. These expectations hold only for a load with default settings, hence the reload
    // in the teardown of CargasConfiguradas.
    EXPECT_EQ(ti.Texts[40], "ClienteFourKites");
    EXPECT_EQ(ti.Texts[41], "Digibee");
    EXPECT_EQ(ti.Texts[111], "Protheus");
    EXPECT_EQ(ti.Texts[112], "Cliente");
    EXPECT_EQ(ti.Texts[113], "NSTech");
    EXPECT_EQ(ti.Texts[20], "DizevUvoviroruvCIOT");
    // The literal is split on purpose: a hex escape takes in all the hex digits that follow, so an
    // "a" directly after \xa7 would become part of the escape. The two bytes are the UTF-8 form of
    // the cedilla.
    EXPECT_EQ(D::TipoContaBanco().Texts[2], "Poupan\xc3\xa7"
                                            "a");
    EXPECT_EQ(D::TipoEmbarcacao().Texts[50], "Lan\xc3\xa7"
                                             "amentoDeLinhas");
    EXPECT_EQ(D::ModalidadePagamentoFrete().Texts[1], "A_Pagar");
    EXPECT_EQ(D::UnidadeMedida2().Texts.back(), "M3_ST");
    EXPECT_EQ(D::TipoSeguro().Texts[4], "Emitente_CTE");
    EXPECT_EQ(D::TipoSeguro().Texts[5], "Tomador_Servico");
    EXPECT_EQ(D::ParametroRateioFormula().Texts[0], "todos");
    EXPECT_EQ(D::ParametroRateioFormula().Texts[4], "ValorMercadoria");
    EXPECT_EQ(D::SituacaoFilial().Texts[0], "SemSitaucao");
    EXPECT_EQ(D::TipoCalculoCargaFracionada().Texts[2], "MetroCubito");
    EXPECT_EQ(D::TipoComercial().Texts[8], "SupervisorDorode");
    EXPECT_EQ(D::TipoPropostaMultimodal().Texts[6], "TAkePayCabotagem");
    // The enumerator's value is the index of its text, 41 here as in Texts[41] above, so inserting
    // a value on one side alone would pair values with the wrong texts.
    EXPECT_EQ(static_cast<int>(kortavo::WSCargas::TipoIntegracao::Digibee), 41);
    EXPECT_EQ(registros.Remotable.XMLName(D::UnidadeMedida2()), "UnidadeMedida");
}

TEST_F(Cargas, MemberAndOperationNamesLetterForLetter) {
    namespace W = kortavo::WSCargas;
    // Finds a member by exact name and gives its position in declaration order, or -1 when there
    // is none.
    auto indice = [](const rtl::TRecordInfo& r, const std::string& nome) {
        for (std::size_t i = 0; i < r.Members.size(); ++i)
            if (r.Members[i].Name == nome) return static_cast<int>(i);
        return -1;
    };
    struct Caso {
        const rtl::TRecordInfo& Info;
        // Depois names the member that must stand immediately before Membro.
        std::string Membro, Depois;
    };
    const std::vector<Caso> casos = {
        {W::CargaCancelamento4::Info(), "UsuarioDivedivodired", "UsuarioERP"},
        {W::Produto3::Info(), "CodigocEAN", "CodigoProduto"},
    };
    for (const auto& c : casos) {
        const int i = indice(c.Info, c.Membro);
        // At least 1, not 0: this rejects both an absent member and one in first place, and so
        // keeps the index i - 1 below in range.
        ASSERT_GE(i, 1) << c.Membro;
        EXPECT_EQ(c.Info.Members[static_cast<std::size_t>(i) - 1].Name, c.Depois) << c.Membro;
    }
    const auto& m6 = W::Motorista6::Info();
    EXPECT_EQ(m6.Members.back().Name, "tipoMotorista");
    const std::vector<std::pair<const rtl::TRecordInfo*, std::string>> presentes = {
        {&W::CTe4::Info(), "InticativoRetencaoIss"},
        {&W::BookingPortageRoutingInformation2::Info(), "PortOfoadingLocation"},
        {&W::BookingStatus2::Info(), "StatusMaritme"},
    };
    // Presence is enough for these names, so position 0 is accepted.
    for (const auto& [r, nome] : presentes)
        EXPECT_GE(indice(*r, nome), 0) << r->Name << "." << nome;
    EXPECT_NE(registros.Remotable.Find(kBase + std::string("Dominio.ObjetosDeValor.WebService.Carga"),
                                       "BookingStatusMaritme"),
              nullptr);
    const auto& intf = ICargas::Info();
    for (const char* op :
         {"AtualizarPLPeObejtoPostalCorreios", "BuscaTiposDeOperacao", "InformarSinitroAvariaCarga"})
        EXPECT_NE(intf.Operation(op), nullptr) << op;
    EXPECT_NE(intf.Operation("AverbarCarga")->Param("numeroOrgemServico"), nullptr);
    EXPECT_NE(intf.Operation("EncerrarCarga")->Param("protocoloIntegracaoCarga"), nullptr);
}

TEST_F(Cargas, ParameterInformation) {
    const auto* entry = registros.Invokable.Find(ICargas::Info());
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->Document());
    EXPECT_EQ(entry->Encoding, "utf-8");
    const auto& av = *entry->Method("AverbarCarga");
    ASSERT_TRUE(av.Params.count("forma"));
    EXPECT_EQ(av.Params.at("forma").Namespace, kBase + std::string("Dominio.Enumeradores"));
    EXPECT_EQ(av.Params.at("forma").Flags, rtl::mfNone);
    // A declared parameter may have no registration at all. Code that reads Params has to test for
    // the name first, since at() throws on a missing key.
    EXPECT_FALSE(av.Params.count("novoValorMercadoria"));
    EXPECT_FALSE(av.Params.count("codigoBooking"));
    EXPECT_EQ(av.Params.at("numeroBooking").Flags, rtl::mfNillable);
    EXPECT_EQ(av.Params.at("numeroBooking").Namespace, "");
    const auto& at = *entry->Method("AtualizarFaixaTemperatura");
    // Registration goes by operation and not by parameter name: the same two names are nillable
    // here and have no entry under CriarFaixaTemperatura.
    EXPECT_EQ(at.Params.at("faixaInicial").Flags, rtl::mfNillable);
    EXPECT_EQ(at.Params.at("faixaFinal").Flags, rtl::mfNillable);
    const auto& cr = *entry->Method("CriarFaixaTemperatura");
    EXPECT_FALSE(cr.Params.count("faixaInicial"));
    EXPECT_FALSE(cr.Params.count("faixaFinal"));
    const auto& v2 = *entry->Method("BuscarCargasPorTransportadorV2");
    EXPECT_EQ(v2.Params.at("naoRetornarCargasComplementares").Flags, rtl::mfNillable);
    const auto& ag = *entry->Method("AgruparCargas");
    // An array of words belongs to the shared arrays namespace and names its items after the word,
    // here int.
    EXPECT_EQ(ag.Params.at("ProtocoloCargas").Namespace, kArrays);
    EXPECT_EQ(ag.Params.at("ProtocoloCargas").ItemName, "int");
    const auto& ge = *entry->Method("GerarEncaixeRetira");
    EXPECT_EQ(ge.Params.at("carregamentoIntegracao").Namespace,
              kBase + std::string("Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira"));
    for (const auto& op : ICargas::Info().Operations) {
        const auto& m = *entry->Method(op.Name);
        EXPECT_EQ(m.ExternalName, "");
        EXPECT_EQ(m.ReturnName, op.Name + "Result");
        // The return is described twice: the method's ReturnFlags carry optional and nillable
        // together, while its entry among the parameters carries nillable alone.
        EXPECT_EQ(m.ReturnFlags, rtl::mfOptional | rtl::mfNillable);
        const auto& r = m.Params.at(op.Name + "Result");
        EXPECT_EQ(r.Namespace, kBase + std::string("RUD.WebService"));
        EXPECT_EQ(r.Flags, rtl::mfNillable);
        // Record, array and enumeration parameters carry their type's namespace.
        for (const auto& p : op.Params) {
            // Words are left out because they may have no entry, as seen with novoValorMercadoria.
            // For the other kinds an entry is required, and its namespace must be the one the type
            // is registered under.
            if (p.Type->Kind == rtl::TTypeKind::Word) continue;
            ASSERT_TRUE(m.Params.count(p.Name)) << op.Name << "." << p.Name;
            EXPECT_EQ(m.Params.at(p.Name).Namespace, registros.Remotable.IdentityOf(*p.Type)->Namespace)
                << op.Name << "." << p.Name;
        }
    }
    // The journal keeps the action as a pattern; the lookup puts the operation's name in place of
    // %operationName%.
    EXPECT_EQ(registros.Invokable.SOAPAction(ICargas::Info(), "FecharCarga"),
              "http://tempuri.org/ICargas/FecharCarga");
}

// Keeps the tests that alter settings apart from the Cargas fixture, so that its expectations are
// never met with changed values.
class CargasConfiguradas : public ::testing::Test {
protected:
    // Runs even when a test ends early on a failed ASSERT. The order matters: loading writes the
    // texts from the settings into the shared descriptors, so a reload before Reset would write
    // the customer's texts again. The registries it fills are discarded.
    ~CargasConfiguradas() override {
        rtl::Settings::Instance().Reset();
        rtl::TSoapRegistries limpo;
        RegistraCargas(limpo); // the enumeration texts back to their defaults
    }
};

TEST_F(CargasConfiguradas, NamespacesAndCustomerTextsComeFromSettings) {
    auto& s = rtl::Settings::Instance();
    // The settings have to be in place before the load, which is when they are applied.
    s.Set("wscargas.target_namespace", "urn:alvo/");
    s.Set("wscargas.datacontract_base", "urn:base/");
    s.Set("wscargas.rest_cliente", "Fulano");
    s.Set("wscargas.tipointegracao_40", "FulanoFourKites");
    s.Set("wscargas.tipointegracao_112", "Fulano");
    rtl::TSoapRegistries r;
    RegistraCargas(r);
    EXPECT_EQ(r.Invokable.SOAPAction(ICargas::Info(), "FecharCarga"), "urn:alvo/ICargas/FecharCarga");
    // The lookup joins the changed base with the changed last segment. The class found is still
    // Pedido5, as with the defaults, so only the namespace has moved.
    const auto* p = r.Remotable.Find("urn:base/Dominio.ObjetosDeValor.WebService.Rest.Fulano", "Pedido");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Name, "Pedido5");
    // Read from the descriptor and not from r: the texts belong to the process, which is why they
    // outlive this test's registries.
    EXPECT_EQ(kortavo::WSCargas::descritores::TipoIntegracao().Texts[40], "FulanoFourKites");
    EXPECT_EQ(kortavo::WSCargas::descritores::TipoIntegracao().Texts[112], "Fulano");
}

// Two values with one text could not be told apart when read, so the load must throw, and its
// message must name the setting at fault.
TEST_F(CargasConfiguradas, ATextEqualToAnotherValueIsRefusedNamingTheSetting) {
    rtl::Settings::Instance().Set("wscargas.tipointegracao_112", "Ravex");
    rtl::TSoapRegistries r;
    try {
        RegistraCargas(r);
        // Reached only if the load did not throw. FAIL records the failure and returns, so the
        // handler below does not mistake it for the expected error.
        FAIL() << "accepted";
    } catch (const rtl::ERegistrationError& e) {
        EXPECT_NE(std::string(e.what()).find("wscargas.tipointegracao_112"), std::string::npos) << e.what();
    }
}

} // namespace
