// The NF-e contract after the cargo contract: its registered set against the operations' closure,
// its journal, its parameter rules, the identities it shares and its own, the requests it writes
// (seen by a local endpoint) and the round trip of its own records.
#include "tests/kortavo/contracts/FiscaisConferencias.h"

namespace {

using namespace fiscaistest;
using kortavo::WSNFe::INFe;
namespace N = kortavo::WSNFe;
namespace C = kortavo::WSCargas;

// Tests the WSNFe contract at three levels: what registration leaves in the registries and the
// journal, what the interface and type descriptors say, and what a call writes and reads back.
// Set-up loads the unit before each test, and the tests then read the registries, the journal
// entries and the unit's own entries from the fixture. Types are compared by descriptor address,
// so two types that share an XML name still count as different. The call tests pass arguments to
// Chama and inspect the recorded request or the returned object; the last two tests follow records
// until they are freed.
class NFe : public Fiscal {
protected:
    void SetUp() override { Carrega("WSNFe"); }
};

TEST_F(NFe, TheRegisteredSetIsTheClosureOfTheOperations) {
    const auto todos = Todos();
    // The first three figures count records, enumerations and arrays, and each is the sum of the
    // two parts checked below: 15 + 72 = 87, 3 + 47 = 50 and 5 + 24 = 29. The wrapper is needed
    // because a fatal assertion inside a helper only leaves the helper; without it the rest of the
    // test would go on with a wrong set.
    ASSERT_NO_FATAL_FAILURE(ConfereFecho(todos, INFe::Info(), 34, {87, 50, 29, 0}));

    // The shared part is what the cargo contract registered; the rest the unit's own.
    const auto proprios = Proprios();
    ConfereContagem(Conta(proprios), {15, 3, 5, 1});
    std::set<const rtl::TTypeInfo*> compartilhados;
    // Whatever is in the full set but not in the unit's own set counts as shared. Membership goes
    // by pointer, not by name.
    for (const auto* t : todos)
        if (!proprios.count(t)) compartilhados.insert(t);
    const auto daCarga = Registrados(registros, DaUnidade(entradas, "WSCargas"));
    auto n = Conta(compartilhados);
    EXPECT_EQ(n[rtl::TTypeKind::Record], 72);
    EXPECT_EQ(n[rtl::TTypeKind::Enumeration], 47);
    EXPECT_EQ(n[rtl::TTypeKind::Array], 24);
    // A shared type has to be registered by the cargo unit and an own type must not be, so no
    // descriptor is claimed by both.
    for (const auto* t : compartilhados)
        EXPECT_TRUE(daCarga.count(t)) << t->Name;
    for (const auto* t : proprios)
        EXPECT_FALSE(daCarga.count(t)) << t->Name;
}

TEST_F(NFe, JournalHoldsTheInterfaceThenOnlyItsOwnTypes) {
    ConfereDiario(proprias, INFe::Info(), 30, 9, 4);
    // Right after the cargo contract's entries.
    ASSERT_FALSE(proprias.empty());
    std::size_t primeira = 0;
    // The loop has no bound of its own and relies on an entry of this unit being present, which is
    // why the emptiness check before it is a fatal one.
    while (entradas[primeira].Unit != "WSNFe")
        ++primeira;
    // Pins two unbroken blocks: each index below primeira belongs to the cargo unit and each one
    // from there on to this unit. An entry out of place, or one from a third unit, fails and
    // prints its index.
    for (std::size_t k = 0; k < entradas.size(); ++k)
        EXPECT_EQ(entradas[k].Unit, k < primeira ? "WSCargas" : "WSNFe") << k;
}

TEST_F(NFe, SharedTypesRegisteredAgainChangeNoLookup) {
    // A separate set of registries receives the cargo unit alone and serves as the reference for
    // what lookups give without this contract.
    rtl::TSoapRegistries carga;
    rtl::RegisterContracts(carga, {C::Unidade()});
    const auto daCarga = carga.Journal().Entries();
    EXPECT_EQ(DaUnidade(entradas, "WSCargas"), daCarga);
    for (const auto& e : daCarga) {
        // Only class and type entries are looked up here by namespace and XML name; the other
        // kinds of entry are passed over.
        if (e.Kind != "class" && e.Kind != "type") continue;
        const auto id = Le(e);
        EXPECT_EQ(registros.Remotable.Find(id.Namespace, id.Xml), carga.Remotable.Find(id.Namespace, id.Xml))
            << e.Identity;
    }
    // Its own identities were free before it.
    for (const auto& e : proprias) {
        if (e.Kind != "class" && e.Kind != "type") continue;
        const auto id = Le(e);
        // These registries never received this contract, so null means the name was free. A hit
        // would mean that the unit redefines a cargo identity.
        EXPECT_EQ(carga.Remotable.Find(id.Namespace, id.Xml), nullptr) << e.Identity;
    }
    // Registering again on registries that are already filled must add nothing to the journal, so
    // its length has to stay what it was.
    rtl::RegisterContracts(registros, Ate("WSNFe"));
    EXPECT_EQ(registros.Journal().Entries().size(), entradas.size());
}

TEST_F(NFe, ParameterInformation) {
    const std::string carga = Base("Dominio.ObjetosDeValor.WebService.Carga");
    const std::string nfe = Base("Dominio.ObjetosDeValor.Embarcador.NFe");
    const unsigned nil = rtl::mfNillable, nada = rtl::mfNone;
    // The namespace and the item name come before the expected flags, which stand last. In this
    // table no row with false is nillable, and of the rows with true only the four under kMensagem
    // are not. An array row also gives the name of its items, such as string under kArrays.
    const std::vector<CasoParametro> casos = {
        {"EnviarImagemCanhoto", "dataEntregaNotaCliente", true, "", "", nil},
        {"EnviarImagemCanhoto", "latitude", true, "", "", nil},
        {"EnviarImagemCanhoto", "usuario", false, "", "", nada},
        {"EnviarImagemCanhoto", "serieNota", false, "", "", nada},
        {"EnvioNFeColeta", "taraContainer", false, "", "", nada},
        {"EnvioNFeColeta", "numeroContainer", true, "", "", nil},
        {"EnvioNFeColeta", "listaLacres", true, kArrays, "string", nil},
        {"EnvioNFeColeta", "listaChaves", true, kArrays, "string", nil},
        {"EnviarStreamImagemCanhoto", "imagem", true, kMensagem, "", nada},
        {"EnviarArquivoXMLNFe", "arquivo", true, kMensagem, "", nada},
        {"EnviarStreamImagemOcorrencia", "imagem", true, kMensagem, "", nada},
        {"EnviarXMLNotaFiscal", "arquivo", true, kMensagem, "", nada},
        {"SolicitarNotasFiscais", "protocoloCarga", false, "", "", nada},
        {"BuscarCanhoto", "protocolo", false, "", "", nada},
        {"IntegrarNotasFiscaisComAverbacaoeValePedagio", "TokensXMLNotasFiscais", true, nfe, "TokenNF", nil},
        {"IntegrarNotasFiscaisComAverbacaoeValePedagio", "Averbacao", true,
         Base("Dominio.ObjetosDeValor.Embarcador.Carga"), "", nil},
        {"IntegrarNotasFiscaisComAverbacaoeValePedagio", "ValePedagio", true,
         Base("Dominio.ObjetosDeValor.MDFe"), "", nil},
        {"RemoverNotaFiscal", "notaFiscal", true, carga, "", nil},
        {"InformarNotasFiscaisPorNumeroControle", "notasFiscais", true, nfe, "NotaFiscal", nil},
        {"InformarNotasFiscaisPorNumeroControle", "NumeroControle", true, "", "", nil},
        {"VincularNotaFiscal", "listaNotasFiscaisChaves", true, nfe, "NotaFiscalChave", nil},
        {"BuscarNotasPorNumeroCarga", "numerosCarga", true, kArrays, "string", nil},
        {"IntegrarNotaFiscalPorPedido", "Pedido", true, carga, "", nil},
    };
    ConfereParametros(registros, INFe::Info(), casos);
    const auto* entry = registros.Invokable.Find(INFe::Info());
    // Goes over the whole interface and not just the operations in the table, so an operation
    // added later is held to the same rules without a new row.
    for (const auto& op : INFe::Info().Operations) {
        const auto& m = *entry->Method(op.Name);
        EXPECT_EQ(m.ExternalName, op.Name);
        // An operation of int parameters only has its return element alone.
        bool soInteiros = true;
        // An operation with no parameters leaves the flag true and is held to the single return
        // entry as well.
        for (const auto& p : op.Params)
            soInteiros = soInteiros && p.Type == &rtl::TypeWordInfo(rtl::TTypeWord::Int);
        if (soInteiros) {
            EXPECT_EQ(m.Params.size(), 1u) << op.Name;
        }
        // The byte-stream operations take exactly one parameter.
        for (const auto& p : op.Params) {
            if (p.Type == &N::descritores::StreamBody()) {
                EXPECT_EQ(op.Params.size(), 1u) << op.Name;
            }
        }
    }
    EXPECT_EQ(registros.Invokable.SOAPAction(INFe::Info(), "BuscarCanhoto"),
              "http://tempuri.org/INFe/BuscarCanhoto");
}

TEST_F(NFe, IdentitiesByNamespaceAndXmlName) {
    // The toll voucher of the MDF-e data contract is another type than the cargo contract's.
    EXPECT_NE(&N::ValePedagio2::Info(), &C::ValePedagio2::Info());
    // One XML name gives two descriptors because the namespace is part of the key. The checks that
    // follow make sure the operation's parameter points at this unit's type and that the cargo one
    // stays outside this contract's set.
    EXPECT_EQ(Acha("Dominio.ObjetosDeValor.MDFe", "ValePedagio"), &N::ValePedagio2::Info());
    EXPECT_EQ(Acha("Dominio.ObjetosDeValor.WebService.Carga", "ValePedagio"), &C::ValePedagio2::Info());
    EXPECT_EQ(
        INFe::Info().Operation("IntegrarNotasFiscaisComAverbacaoeValePedagio")->Param("ValePedagio")->Type,
        &N::ValePedagio2::Info());
    EXPECT_FALSE(Todos().count(&C::ValePedagio2::Info()));
    struct Caso {
        std::string Caminho, Xml;
        const rtl::TTypeInfo* Tipo;
    };
    // The digit that ends many of the C++ names is not part of the XML name: NotaFiscal4 and
    // NotaFiscal5 are both NotaFiscal and are told apart by namespace alone.
    const std::vector<Caso> casos = {
        {"Dominio.ObjetosDeValor.WebService.Carga", "NotaFiscal", &C::NotaFiscal4::Info()},
        {"Dominio.ObjetosDeValor.Embarcador.NFe", "NotaFiscal", &C::NotaFiscal5::Info()},
        {"Dominio.ObjetosDeValor.WebService.Carga", "ArrayOfNotaFiscal",
         &C::descritores::ArrayOfNotaFiscal()},
        {"Dominio.ObjetosDeValor.Embarcador.NFe", "ArrayOfNotaFiscal", &C::descritores::ArrayOfNotaFiscal2()},
        {"Dominio.ObjetosDeValor.Embarcador.Pessoas", "Empresa", &C::Empresa3::Info()},
        {"Dominio.ObjetosDeValor", "Empresa", &C::Empresa4::Info()},
        {"Dominio.Enumeradores", "TipoCompraValePedagio", &N::descritores::TipoCompraValePedagio()},
        {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "StatusNfe", &N::descritores::StatusNfe()},
        {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoNotaFiscalIntegrada",
         &N::descritores::TipoNotaFiscalIntegrada()},
        {"Dominio.ObjetosDeValor.WebService.NFe", "ArrayOfDadosNotaFiscal",
         &N::descritores::ArrayOfDadosNotaFiscal()},
        {"Dominio.ObjetosDeValor.Embarcador.NFe", "ArrayOfTokenNF", &N::descritores::ArrayOfTokenNF()},
        {"Dominio.ObjetosDeValor.Embarcador.NFe", "ArrayOfCanhoto", &N::descritores::ArrayOfCanhoto()},
        {"RUD.WebService", "PaginacaoOfDadosNotaFiscalgj5B5PAD",
         &N::PaginacaoOfDadosNotaFiscalgj5B5PAD2::Info()},
        {"RUD.WebService", "RetornoOfPaginacaoOfCanhotoAvulso6G1AQy_Sx51p1vPsU",
         &N::RetornoOfPaginacaoOfCanhotoAvulso6G1AQy_Sx51p1vPsU2::Info()},
        {"{message}", "StreamBody", &N::descritores::StreamBody()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Acha(c.Caminho, c.Xml), c.Tipo) << c.Caminho << " " << c.Xml;
    // Empresa is found under two other namespaces above; under this one the lookup must give null
    // and not fall back to either of them.
    EXPECT_EQ(Acha("Dominio.ObjetosDeValor.WebService.Carga", "Empresa"), nullptr);
    EXPECT_EQ(N::descritores::TipoCompraValePedagio().Texts,
              (std::vector<std::string>{"Nenhum", "Cartao", "Tag", "Cupom"}));
    EXPECT_EQ(N::descritores::StreamBody().Word, rtl::TTypeWord::Base64Binary);
    // Flags of the toll voucher: the enumeration nillable, the int and the decimal not.
    const auto& vp = N::ValePedagio2::Info();
    EXPECT_EQ(vp.Member("TipoCompra")->Flags, rtl::mfOptional | rtl::mfNillable);
    EXPECT_EQ(vp.Member("QuantidadeEixos")->Flags, rtl::mfOptional);
    EXPECT_EQ(vp.Member("ValorValePedagio")->Flags, rtl::mfOptional);
    // The items of a page go under the element name registered for its list member: CanhotoAvulso
    // here, although the C++ item class is CanhotoAvulso2.
    EXPECT_EQ(registros.Remotable.ItemName(N::PaginacaoOfCanhotoAvulso6G1AQy_Sx2::Info(),
                                           *N::PaginacaoOfCanhotoAvulso6G1AQy_Sx2::Info().Member("Itens")),
              "CanhotoAvulso");
    EXPECT_EQ(registros.Remotable.ItemName(N::PaginacaoOfNotaFiscal6G1AQy_Sx2::Info(),
                                           *N::PaginacaoOfNotaFiscal6G1AQy_Sx2::Info().Member("Itens")),
              "NotaFiscal");
}

TEST_F(NFe, AnUploadSendsTheByteStreamAsBase64InTheMessageNamespace) {
    rtl::TSoapArgs args;
    args.push_back({"arquivo", rtl::TSoapValue(rtl::TByteDynArray{'<', 'N', 'F', 'e', '>', 0xC3, 0xA7})});
    auto c = Chama(registros, INFe::Info(), "EnviarArquivoXMLNFe", std::move(args), "recebido");
    // TakeObject hands the object over, so c cannot be const here, and resultado has to outlive w,
    // which only points to the object it owns.
    auto resultado = c.Resultado.TakeObject();
    ASSERT_TRUE(resultado);
    const auto* w = dynamic_cast<const C::RetornoOfstring2*>(resultado.get());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Objeto(), "recebido");
    EXPECT_TRUE(w->Status());
    const auto& corpo = c.Pedido.Body;
    EXPECT_NE(c.Pedido.Header("SOAPAction").find("http://tempuri.org/INFe/EnviarArquivoXMLNFe"),
              std::string::npos)
        << c.Pedido.Header("SOAPAction");
    // The operation's element under its own name, as with an empty external name.
    const std::string alvo = Prefixo(corpo, "http://tempuri.org/");
    // The prefix is read from the request itself. An empty one would turn the search below into a
    // name starting with a colon, so the test stops here and prints the body.
    ASSERT_FALSE(alvo.empty()) << corpo;
    EXPECT_NE(corpo.find("<" + alvo + ":EnviarArquivoXMLNFe>"), std::string::npos) << corpo;
    // The bytes in base64, under the prefix bound to the message namespace.
    const std::string mensagem = Prefixo(corpo, kMensagem);
    ASSERT_FALSE(mensagem.empty()) << corpo;
    // In groups of three bytes, 3C 4E 46 gives PE5G and 65 3E C3 gives ZT7D; the A7 left over
    // gives pw==, hence the two padding signs. The two bytes above the ASCII range show that the
    // content is encoded as it was given.
    EXPECT_NE(corpo.find("<" + mensagem + ":arquivo>PE5GZT7Dpw==</" + mensagem + ":arquivo>"),
              std::string::npos)
        << corpo;
}

TEST_F(NFe, ParametersGoInTheirOrderAndANilDateWithoutNamespace) {
    auto args = Argumentos({{"latitude", "-29.1"},
                            {"longitude", "-51.2"},
                            {"usuario", 7},
                            {"canhoto", 8},
                            {"tokenImagem", "tk"},
                            {"dataEntregaNotaCliente"},
                            {"chaveNFe", "4324"},
                            {"numeroNota", 10},
                            {"serieNota", 1},
                            {"cnpjCpfEmissor", "11"}});
    const auto c = Chama(registros, INFe::Info(), "EnviarImagemCanhoto", std::move(args));
    const auto& corpo = c.Pedido.Body;
    ConfereOrdem(corpo, INFe::Info(), "EnviarImagemCanhoto");
    const std::string alvo = Prefixo(corpo, "http://tempuri.org/");
    // The argument listed above with a name and no value is still written, as an empty element
    // marked nil, and is not left out of the request.
    EXPECT_NE(corpo.find("<" + alvo + ":dataEntregaNotaCliente xsi:nil=\"true\"/>"), std::string::npos)
        << corpo;
    EXPECT_NE(corpo.find("<" + alvo + ":usuario>7</" + alvo + ":usuario>"), std::string::npos) << corpo;
}

TEST_F(NFe, EveryOwnRecordFilledWritesAndReadsBackEqualAndFreesEachObjectOnce) {
    // The 15 is also the record count expected of the unit's own types in the first test, so the
    // two figures change together.
    IdaEVoltaDosProprios(Proprios(), "WSNFe", 15u);
}

TEST_F(NFe, FreeingAWrapperFreesItsPageItsItemsAndWhatTheyOwnOnce) {
    idavolta::Liberacoes liberados;
    {
        // Has to come before the objects: locals are destroyed in reverse order, so the wrapper,
        // the token and the voucher are freed while the observer is still in place. The tally
        // itself lives outside the block because it is read after it.
        rtl::TRemotable::ObserverScope escopo(liberados);
        auto pagina = std::make_unique<N::PaginacaoOfCanhotoAvulso6G1AQy_Sx2>();
        N::ArrayOfCanhotoAvulso itens;
        for (int i = 0; i < 3; ++i) {
            auto c = std::make_unique<N::CanhotoAvulso2>();
            c->SetDestinatario(std::make_unique<C::Pessoa2>());
            c->SetNumero(i);
            itens.push_back(std::move(c));
        }
        // Ownership moves up one level at a time, from recipient to receipt, list, page and
        // wrapper. When the block ends, only w, token and vale still own anything.
        pagina->SetItens(std::move(itens));
        auto w = std::make_unique<N::RetornoOfPaginacaoOfCanhotoAvulso6G1AQy_Sx51p1vPsU2>();
        w->SetObjeto(std::move(pagina));
        auto token = std::make_unique<N::TokenNF2>();
        token->SetAverbacaoNF(std::make_unique<C::Averbacao2>());
        auto vale = std::make_unique<N::ValePedagio2>();
        vale->SetValorValePedagio(rtl::TXSDecimal::FromXS("10.50"));
    }
    // The total checked next is 1 + 1 + 3 + 3 for the wrapper's tree, 2 for the token and 2 for
    // the voucher, which makes 12. The decimal value counts as an object of its own.
    EXPECT_EQ(liberados.repetidos, 0);
    // The wrapper, its page, three receipts and their recipients; the token and its endorsement; the
    // voucher and its value.
    EXPECT_EQ(liberados.vistos.size(), 12u);
}

} // namespace
