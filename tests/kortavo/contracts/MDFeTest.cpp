// The MDF-e contract after the cargo, NF-e and CT-e contracts: its registered set against the operations'
// closure, its journal, its parameter rules, the toll voucher it shares with the NF-e contract, the requests
// it writes (seen by a local endpoint) and the round trip of its own records.
#include "kortavo/contracts/WSMDFe.h"
#include "tests/kortavo/contracts/FiscaisConferencias.h"

namespace {

using namespace fiscaistest;
using kortavo::WSMDFe::IMDFe;
namespace M = kortavo::WSMDFe;
namespace T = kortavo::WSCTe;
namespace N = kortavo::WSNFe;
namespace C = kortavo::WSCargas;

class MDFe : public Fiscal {
protected:
    // Runs before each test, so every test starts from its own load. The journal test below shows
    // what that load brings in, and in which order: WSCargas, WSNFe, WSCTe, then WSMDFe.
    void SetUp() override { Carrega("WSMDFe"); }
};

TEST_F(MDFe, TheRegisteredSetIsTheClosureOfTheOperations) {
    const auto todos = Todos();
    // A fatal failure inside a helper only leaves the helper. The macro ends the test as well, so
    // the counts below are not taken from a set already known to be wrong.
    ASSERT_NO_FATAL_FAILURE(ConfereFecho(todos, IMDFe::Info(), 11, {47, 32, 16, 0}));

    const auto proprios = Proprios();
    // Records, enumerations and arrays come first in these counts, and own plus shared must give
    // the closure above: 10 + 36 + 1 = 47 records, 1 + 29 + 1 + 1 = 32 enumerations, 4 + 12 = 16
    // arrays.
    ConfereContagem(Conta(proprios), {10, 1, 4, 0});
    // Of the shared records, 36 are the cargo contract's and one the NF-e contract's toll voucher.
    const auto daCarga = Registrados(registros, DaUnidade(entradas, "WSCargas"));
    const auto daNFe = Registrados(registros, DaUnidade(entradas, "WSNFe"));
    const auto daCTe = Registrados(registros, DaUnidade(entradas, "WSCTe"));
    std::map<std::string, std::map<rtl::TTypeKind, int>> porUnidade;
    for (const auto* t : todos) {
        if (proprios.count(t)) continue;
        // The first unit found to hold the type gets the count, so each type is counted once. A
        // type held by none of the three falls under "?".
        const std::string u = daCarga.count(t) ? "WSCargas"
                              : daNFe.count(t) ? "WSNFe"
                              : daCTe.count(t) ? "WSCTe"
                                               : "?";
        ++porUnidade[u][t->Kind];
    }
    EXPECT_EQ(porUnidade["WSCargas"][rtl::TTypeKind::Record], 36);
    EXPECT_EQ(porUnidade["WSNFe"][rtl::TTypeKind::Record], 1);
    EXPECT_EQ(porUnidade["WSCargas"][rtl::TTypeKind::Enumeration], 29);
    EXPECT_EQ(porUnidade["WSNFe"][rtl::TTypeKind::Enumeration], 1);
    EXPECT_EQ(porUnidade["WSCTe"][rtl::TTypeKind::Enumeration], 1);
    EXPECT_EQ(porUnidade["WSCargas"][rtl::TTypeKind::Array], 12);
    EXPECT_EQ(porUnidade["WSNFe"][rtl::TTypeKind::Word], 1);
    // Uses count because indexing with "?" would insert the key. The indexed lookups above rely on
    // that same insertion: a missing unit or kind reads as 0 and fails its comparison.
    EXPECT_EQ(porUnidade.count("?"), 0u);
    // Totals alone would still match if one type took another's place, so these three shared types
    // are pinned by address.
    EXPECT_TRUE(todos.count(&N::ValePedagio2::Info()));
    EXPECT_TRUE(todos.count(&T::descritores::TipoDocumentoRetorno()));
    EXPECT_TRUE(todos.count(&N::descritores::TipoCompraValePedagio()));
}

TEST_F(MDFe, JournalHoldsTheInterfaceThenOnlyItsOwnTypes) {
    ConfereDiario(proprias, IMDFe::Info(), 20, 5, 9);
    std::vector<std::string> ordem;
    // Only neighbouring entries of one unit are folded together. A unit whose entries were split
    // by another's would appear twice in the order and fail the comparison.
    for (const auto& e : entradas)
        if (ordem.empty() || ordem.back() != e.Unit) ordem.push_back(e.Unit);
    EXPECT_EQ(ordem, (std::vector<std::string>{"WSCargas", "WSNFe", "WSCTe", "WSMDFe"}));
    // Run alone, the unit names all 21 item names: the twelve of the shared records and its nine.
    int itens = 0;
    for (const auto& e : sozinha.Journal().Entries())
        itens += e.Kind == "itemname";
    EXPECT_EQ(itens, 21);
    // Registering the same units a second time must leave the journal at its former length.
    rtl::RegisterContracts(registros, Ate("WSMDFe"));
    EXPECT_EQ(registros.Journal().Entries().size(), entradas.size());
}

TEST_F(MDFe, ParameterInformation) {
    const std::string mdfe = Base("Dominio.ObjetosDeValor.WebService.MDFe");
    const unsigned nil = rtl::mfNillable, nada = rtl::mfNone;
    // A namespace and the nillable flag are independent: the two manifest parameters have both,
    // the enumerations and the upload have a namespace without the flag, and the keys have the
    // flag without a namespace.
    const std::vector<CasoParametro> casos = {
        {"AtualizarSituacaoMDFeAquaviario", "statusMDFe", true, Base("Dominio.Enumeradores"), "", nada},
        {"AtualizarSituacaoMDFeAquaviario", "dataEvento", false, "", "", nada},
        {"AtualizarSituacaoMDFeAquaviario", "chaveMDFe", true, "", "", nil},
        {"AtualizarSituacaoMDFeAquaviario", "motivo", true, "", "", nil},
        {"BuscarMDFes", "tipoDocumentoRetorno", true, Base("Dominio.ObjetosDeValor.Embarcador.Enumeradores"),
         "", nada},
        {"BuscarMDFes", "protocoloIntegracaoCarga", false, "", "", nada},
        {"BuscarMDFesPorPeriodo", "dataInicial", true, "", "", nil},
        {"EnviarArquivoXMLMDFe", "arquivo", true, kMensagem, "", nada},
        {"SolicitarEmissaoMDFe", "mdfeManual", true, mdfe, "", nil},
        {"EnviarMDFeAquaviario", "mdfeAquaviario", true, mdfe, "", nil},
        {"ConsultaStatusMDFePorChaveCTe", "chaveCTe", true, "", "", nil},
    };
    ConfereParametros(registros, IMDFe::Info(), casos);
    // Here the action carries the interface name between the namespace and the operation.
    EXPECT_EQ(registros.Invokable.SOAPAction(IMDFe::Info(), "EnviarMDFeAquaviario"),
              "http://tempuri.org/IMDFe/EnviarMDFeAquaviario");
    // The protocol's only member in lower case.
    const auto& p = M::ProtocoloMDFeManual2::Info();
    ASSERT_EQ(p.Members.size(), 1u);
    EXPECT_EQ(p.Members[0].Name, "protocoloMDFeManual");
}

TEST_F(MDFe, IdentitiesAndTheSharedTollVoucher) {
    struct Caso {
        std::string Caminho, Xml;
        const rtl::TTypeInfo* Tipo;
    };
    // The XML name alone does not identify a type: ArrayOfValePedagio is this unit's array under
    // the MDFe path and the cargo contract's under the WebService.Carga path. Each lookup must
    // yield the exact descriptor, so addresses are compared.
    const std::vector<Caso> casos = {
        {"Dominio.ObjetosDeValor.MDFe", "ValePedagio", &N::ValePedagio2::Info()},
        {"Dominio.ObjetosDeValor.MDFe", "ArrayOfValePedagio", &M::descritores::ArrayOfValePedagio()},
        {"Dominio.ObjetosDeValor.WebService.Carga", "ArrayOfValePedagio",
         &C::descritores::ArrayOfValePedagio()},
        {"Dominio.ObjetosDeValor.Embarcador.Carga", "ArrayOfTerminalPorto",
         &M::descritores::ArrayOfTerminalPorto()},
        {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoModalMDFe", &M::descritores::TipoModalMDFe()},
        {"RUD.WebService", "RetornoOfStatusMDFeCgwIm_SdB", &M::RetornoOfStatusMDFeCgwIm_SdB2::Info()},
        {"Dominio.ObjetosDeValor.Embarcador.Frota", "Veiculo", &C::Veiculo4::Info()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Acha(c.Caminho, c.Xml), c.Tipo) << c.Caminho << " " << c.Xml;
    EXPECT_EQ(static_cast<const rtl::TArrayInfo&>(M::descritores::ArrayOfValePedagio()).Item,
              &N::ValePedagio2::Info());
    // The same member name leads to different carrier types: Empresa3 in MDFe2 but Empresa4 in
    // MDFeAquaviario2. The freeing test below builds each with its matching type.
    EXPECT_EQ(M::MDFe2::Info().Member("TransportadoraEmitente")->Type(), &C::Empresa3::Info());
    EXPECT_EQ(M::MDFeAquaviario2::Info().Member("TransportadoraEmitente")->Type(), &C::Empresa4::Info());
    EXPECT_EQ(M::MDFeManual2::Info().Member("Veiculo")->Type(), &C::Veiculo4::Info());
    // The flags are compared for equality, so an added nillable flag fails as much as a missing
    // optional one.
    EXPECT_EQ(M::RetornoOfStatusMDFeCgwIm_SdB2::Info().Member("Objeto")->Flags, rtl::mfOptional);
    EXPECT_EQ(M::MDFe2::Info().Member("DataAutorizacao")->Flags, rtl::mfOptional);
    const auto& manual = M::MDFeManual2::Info();
    // Item names are looked up by record and member, not by array type alone.
    EXPECT_EQ(registros.Remotable.ItemName(manual, *manual.Member("ListaValePedagio")), "ValePedagio");
    EXPECT_EQ(registros.Remotable.ItemName(manual, *manual.Member("Motoristas")), "Motorista");
    EXPECT_EQ(registros.Remotable.ItemName(manual, *manual.Member("ProtocolosDasCargas")), "int");
}

TEST_F(MDFe, AVoucherInAManualManifestIsWrittenAsTheNFeContractWritesIt) {
    // Builds a new voucher at each call, because each one is moved into its owner. The three made
    // in this test have equal contents and must therefore be written alike.
    auto vale = [] {
        auto v = std::make_unique<N::ValePedagio2>();
        v->SetCNPJFornecedor("11");
        v->SetTipoCompra(N::TipoCompraValePedagio::Tag);
        v->SetValorValePedagio(rtl::TXSDecimal::FromXS("12.34"));
        return v;
    };
    auto manual = std::make_unique<M::MDFeManual2>();
    M::ArrayOfValePedagio vales;
    vales.push_back(vale());
    vales.push_back(vale());
    manual->SetListaValePedagio(std::move(vales));
    rtl::TSoapArgs args;
    // The argument only borrows the manifest, so `manual` keeps ownership and must outlive the
    // call, even though the argument list itself is moved away.
    args.push_back({"mdfeManual", rtl::TSoapValue::Borrow(manual.get())});
    const auto c = Chama(registros, IMDFe::Info(), "SolicitarEmissaoMDFe", std::move(args));
    const auto& corpo = c.Pedido.Body;
    EXPECT_NE(c.Pedido.Header("SOAPAction").find("IMDFe/SolicitarEmissaoMDFe"), std::string::npos);
    // The writer picks the prefix, so it is looked up in the body by its namespace and not fixed
    // in the test.
    const std::string p = Prefixo(corpo, Base("Dominio.ObjetosDeValor.MDFe"));
    ASSERT_FALSE(p.empty()) << corpo;
    // One unbroken string fixes the member order, the enumeration written as its text, the decimal
    // as 12.34, and that nothing stands between or after the three members set.
    const std::string umVale = "<" + p + ":ValePedagio><" + p + ":CNPJFornecedor>11</" + p +
                               ":CNPJFornecedor><" + p + ":TipoCompra>Tag</" + p + ":TipoCompra><" + p +
                               ":ValorValePedagio>12.34</" + p + ":ValorValePedagio></" + p + ":ValePedagio>";
    const auto primeiro = corpo.find(umVale);
    ASSERT_NE(primeiro, std::string::npos) << corpo;
    // The search resumes past the first match, so one voucher cannot be counted as both.
    EXPECT_NE(corpo.find(umVale, primeiro + umVale.size()), std::string::npos) << corpo;

    // The NF-e contract writes the same voucher's members alike.
    rtl::TSoapRegistries nfe;
    // A separate set of registries, loaded only as far as WSNFe, so this request is written
    // without the MDF-e unit being registered.
    rtl::RegisterContracts(nfe, Ate("WSNFe"));
    auto v = vale();
    rtl::TSoapArgs a;
    // Every declared parameter gets an entry in declaration order; all but the voucher are left
    // empty.
    for (const auto& decl :
         kortavo::WSNFe::INFe::Info().Operation("IntegrarNotasFiscaisComAverbacaoeValePedagio")->Params)
        a.push_back(
            {decl.Name, decl.Name == "ValePedagio" ? rtl::TSoapValue::Borrow(v.get()) : rtl::TSoapValue()});
    const auto escrito = rtl::BuildSoapRequest(nfe, kortavo::WSNFe::INFe::Info(),
                                               "IntegrarNotasFiscaisComAverbacaoeValePedagio", a);
    const std::string q = Prefixo(escrito, Base("Dominio.ObjetosDeValor.MDFe"));
    ASSERT_FALSE(q.empty()) << escrito;
    std::string esperado = umVale;
    // Changes prefix p to q: with p "NS3" and q "NS2", "NS3:TipoCompra" becomes "NS2:TipoCompra".
    // Continuing after the replaced text lets the loop end even when both prefixes are the same.
    for (auto at = esperado.find(p + ":"); at != std::string::npos;
         at = esperado.find(p + ":", at + q.size()))
        esperado.replace(at, p.size(), q);
    EXPECT_NE(escrito.find(esperado), std::string::npos) << escrito;
}

TEST_F(MDFe, AnEnumerationParameterIsItsValuesTextAndAnUploadIsBase64) {
    // The status is given as the ordinal 0, and dataEvento is named without a value.
    auto args = Argumentos({{"chaveMDFe", "4324"},
                            {"statusMDFe", 0},
                            {"protocolo", "p"},
                            {"dataEvento"},
                            {"mensagemRetornoSefaz", "ok"},
                            {"motivo", "m"}});
    const auto c = Chama(registros, IMDFe::Info(), "AtualizarSituacaoMDFeAquaviario", std::move(args));
    const auto& corpo = c.Pedido.Body;
    ConfereOrdem(corpo, IMDFe::Info(), "AtualizarSituacaoMDFeAquaviario");
    const std::string p = Prefixo(corpo, Base("Dominio.Enumeradores"));
    ASSERT_FALSE(p.empty()) << corpo;
    // The expected text is taken from the descriptor at that same ordinal, so the test does not
    // repeat the enumeration's wording.
    const auto& texts = C::descritores::StatusMDFe().Texts;
    EXPECT_NE(corpo.find("<" + p + ":statusMDFe>" + texts[0] + "</" + p + ":statusMDFe>"), std::string::npos)
        << corpo;

    rtl::TSoapArgs upload;
    // Three bytes make exactly four base64 characters without padding: 4D 44 46 gives TURG.
    upload.push_back({"arquivo", rtl::TSoapValue(rtl::TByteDynArray{'M', 'D', 'F'})});
    const auto u = Chama(registros, IMDFe::Info(), "EnviarArquivoXMLMDFe", std::move(upload), "ok");
    const std::string m = Prefixo(u.Pedido.Body, kMensagem);
    ASSERT_FALSE(m.empty()) << u.Pedido.Body;
    EXPECT_NE(u.Pedido.Body.find("<" + m + ":arquivo>TURG</" + m + ":arquivo>"), std::string::npos)
        << u.Pedido.Body;
}

TEST_F(MDFe, EveryOwnRecordFilledWritesAndReadsBackEqualAndFreesEachObjectOnce) {
    // The 10 equals the count of own records in the closure test; a record added to the unit
    // changes both.
    IdaEVoltaDosProprios(Proprios(), "WSMDFe", 10u);
}

TEST_F(MDFe, FreeingAWaterwayManifestFreesEachTerminalOnce) {
    idavolta::Liberacoes liberados;
    {
        // Declared before the manifest, so it is destroyed after it and still observes every
        // release when the block ends. The observer itself lies outside the block to be read
        // afterwards.
        rtl::TRemotable::ObserverScope escopo(liberados);
        auto a = std::make_unique<M::MDFeAquaviario2>();
        for (int lado = 0; lado < 2; ++lado) {
            M::ArrayOfTerminalPorto t;
            t.push_back(std::make_unique<C::TerminalPorto2>());
            t.push_back(std::make_unique<C::TerminalPorto2>());
            // The first pass fills the destination and the second the origin, two new terminals
            // each, which makes the four counted below.
            if (lado == 0)
                a->SetTerminaisDestino(std::move(t));
            else
                a->SetTerminaisOrigem(std::move(t));
        }
        auto m = std::make_unique<M::MDFe2>();
        m->SetDataAutorizacao(rtl::TXSDateTime::FromXS("2024-05-01T10:00:00"));
        m->SetTransportadoraEmitente(std::make_unique<C::Empresa3>());
        // From here the waterway manifest owns the MDF-e, and through it the date and carrier, so
        // freeing `a` must reach all of them.
        a->SetMDFe(std::move(m));
        a->SetDestino(std::make_unique<C::Localidade2>());
        a->SetTransportadoraEmitente(std::make_unique<C::Empresa4>());
    }
    // Checked apart from the total because the set keeps each address once: a double release would
    // leave its size at ten and show only here.
    EXPECT_EQ(liberados.repetidos, 0);
    // The manifest, four terminals, the MDF-e with its date and carrier, the destination and the carrier.
    EXPECT_EQ(liberados.vistos.size(), 10u);
}

} // namespace
