// The CT-e contract after the cargo and NF-e contracts: its registered set against the operations' closure,
// its journal, its parameter rules, its identities and letter-for-letter texts, the requests it writes (seen
// by a local endpoint) and the round trip of its own records.
#include "kortavo/contracts/WSCTe.h"
#include "tests/kortavo/contracts/FiscaisConferencias.h"

namespace {

using namespace fiscaistest;
using kortavo::WSCTe::ICTe;
namespace T = kortavo::WSCTe;
namespace N = kortavo::WSNFe;
namespace C = kortavo::WSCargas;

class CTe : public Fiscal {
protected:
    // After this load the journal holds the cargo and NF-e units before WSCTe, so a type already
    // registered by them counts as shared here and not as the CT-e's own.
    void SetUp() override { Carrega("WSCTe"); }
};

// Splits the closure in two and checks both sides. The full counts must equal own plus shared: 36
// + 83 = 119 records, 10 + 52 = 62 enumerations, 10 + 38 = 48 arrays. A type that moves from one
// side to the other leaves the totals unchanged, so the separate counts are what reveal it.
TEST_F(CTe, TheRegisteredSetIsTheClosureOfTheOperations) {
    const auto todos = Todos();
    // A fatal assertion inside a helper returns from that helper only; the wrapper stops the test
    // here, before the counts below are taken from a closure that is already wrong.
    ASSERT_NO_FATAL_FAILURE(ConfereFecho(todos, ICTe::Info(), 42, {119, 62, 48, 0}));

    const auto proprios = Proprios();
    ConfereContagem(Conta(proprios), {36, 10, 10, 0});
    // The difference is taken by descriptor address, which works as a type has one descriptor
    // object however many contracts use it.
    std::set<const rtl::TTypeInfo*> compartilhados;
    for (const auto* t : todos)
        if (!proprios.count(t)) compartilhados.insert(t);
    auto n = Conta(compartilhados);
    EXPECT_EQ(n[rtl::TTypeKind::Record], 83);
    EXPECT_EQ(n[rtl::TTypeKind::Enumeration], 52);
    EXPECT_EQ(n[rtl::TTypeKind::Array], 38);
    const auto antes = Registrados(registros, DaUnidade(entradas, "WSCargas"));
    const auto daNFe = Registrados(registros, DaUnidade(entradas, "WSNFe"));
    // A shared type must come from at least one earlier unit, and an own type from neither.
    // Together the two loops show that the CT-e unit repeats nothing already registered and
    // borrows nothing unregistered.
    for (const auto* t : compartilhados)
        EXPECT_TRUE(antes.count(t) || daNFe.count(t)) << t->Name;
    for (const auto* t : proprios)
        EXPECT_FALSE(antes.count(t) || daNFe.count(t)) << t->Name;
}

TEST_F(CTe, JournalHoldsTheInterfaceThenOnlyItsOwnTypes) {
    ConfereDiario(proprias, ICTe::Info(), 72, 20, 12);
    std::vector<std::string> ordem;
    // Runs of entries from one unit collapse to a single name. A unit whose entries resumed after
    // another's would appear twice (A A B A gives A, B, A), so the comparison below proves both
    // the load order and that each unit's entries are contiguous.
    for (const auto& e : entradas)
        if (ordem.empty() || ordem.back() != e.Unit) ordem.push_back(e.Unit);
    EXPECT_EQ(ordem, (std::vector<std::string>{"WSCargas", "WSNFe", "WSCTe"}));
    // Registering the units again over filled registries must add no entry: the journal keeps the
    // length it had after the first load.
    rtl::RegisterContracts(registros, Ate("WSCTe"));
    EXPECT_EQ(registros.Journal().Entries().size(), entradas.size());
}

TEST_F(CTe, ParameterInformation) {
    const std::string enumeradores = Base("Dominio.ObjetosDeValor.Embarcador.Enumeradores");
    const std::string cteEmb = Base("Dominio.ObjetosDeValor.Embarcador.CTe");
    const std::string cteWS = Base("Dominio.ObjetosDeValor.WebService.CTe");
    const unsigned nil = rtl::mfNillable, nada = rtl::mfNone;
    // The last field is the expected flags: the enumeration tipoDocumentoRetorno carries none,
    // while the array chavesCTe is nillable. The text before it is an array's item name (string,
    // CTe, TokenCte) and stays empty for parameters registered without one. Some parameters appear
    // under two operations because the information belongs to the pair of operation and parameter,
    // not to the name alone.
    const std::vector<CasoParametro> casos = {
        {"BuscarCTes", "tipoDocumentoRetorno", true, enumeradores, "", nada},
        {"BuscarCTePorProtocolo", "tipoDocumentoRetorno", true, enumeradores, "", nada},
        {"BuscarCTes", "protocolo", true, Base("Dominio.ObjetosDeValor.WebService.Carga"), "", nil},
        {"BuscarCTes", "inicio", false, "", "", nada},
        {"EnviarArquivoXMLCTe", "arquivo", true, kMensagem, "", nada},
        {"AnularCTe", "valorCTeSustituicao", false, "", "", nada},
        {"AnularCTe", "observacaoCTeSustituicao", true, "", "", nil},
        {"AnularCTe", "dataEventoDesacordo", true, "", "", nil},
        {"QuitarTituloCTe", "valorAcrescimo", false, "", "", nada},
        {"QuitarTituloCTe", "valorDesconto", false, "", "", nada},
        {"BuscarCTesComplementaresAguardandoIntegracao", "codificarUTF8", true, "", "", nil},
        {"BuscarTitulosPorPeriodo", "dataInicial", true, "", "", nil},
        {"VerificarSituacaoCTe", "chavesCTe", true, kArrays, "string", nil},
        {"IntegrarDadosCTesAnteriores", "Ctes", true, cteEmb, "CTe", nil},
        {"IntegrarCTesAnteriores", "TokensXMLCtes", true, cteEmb, "TokenCte", nil},
        {"RetornarIntegracaoPagamento", "retornoIntegracaoPagamento", true,
         Base("Dominio.ObjetosDeValor.Embarcador.Escrituracao"), "", nil},
        {"GerarCCe", "camposCCe", true, cteWS, "", nil},
        {"GerarCCe", "protocoloCTe", false, "", "", nada},
        {"EnviarCTeAnterior", "cte", true, cteEmb, "", nil},
        {"EnviarDadosAverbacao", "dadosAverbacao", true, cteEmb, "", nil},
        {"IntegrarDadosCTeAnteriores", "dadosCtes", true, cteWS, "", nil},
        {"RealizarAnulacaoGerencial", "requestAnulacao", true, cteWS, "", nil},
    };
    ConfereParametros(registros, ICTe::Info(), casos);
    const auto* entry = registros.Invokable.Find(ICTe::Info());
    // The loop takes its operations from the interface descriptor, so one added later is checked
    // too. Each must have an empty ExternalName, which means it registers no second name beside
    // its own.
    for (const auto& op : ICTe::Info().Operations)
        EXPECT_EQ(entry->Method(op.Name)->ExternalName, "") << op.Name;
    EXPECT_EQ(registros.Invokable.SOAPAction(ICTe::Info(), "EnviarCTe"), "http://tempuri.org/ICTe/EnviarCTe");
}

// Gives the descriptor of what a return wrapper carries. The wrapper must have an Objeto member,
// since the lookup's result is dereferenced at once. The pointer is meant for comparison by
// address with an Info() or a descriptor function.
const rtl::TTypeInfo* Objeto(const rtl::TRecordInfo& w) {
    return w.Member("Objeto")->Type();
}

TEST_F(CTe, IdentitiesByNamespaceAndXmlName) {
    // Both wrappers carry something whose XML name is CTe, but one holds the Embarcador type and
    // the other the WebService type. The operations' results are checked as well, since exchanging
    // the two wrappers would read an answer into the wrong class.
    EXPECT_EQ(Objeto(T::RetornoOfCTe_S2VakUsz2::Info()), &C::CTe3::Info());
    EXPECT_EQ(Objeto(T::RetornoOfCTepIzbOyUQ2::Info()), &C::CTe4::Info());
    EXPECT_EQ(ICTe::Info().Operation("BuscarCTePorChave")->Result, &T::RetornoOfCTe_S2VakUsz2::Info());
    EXPECT_EQ(ICTe::Info().Operation("BuscarCTePorProtocolo")->Result, &T::RetornoOfCTepIzbOyUQ2::Info());
    struct Caso {
        std::string Caminho, Xml;
        const rtl::TTypeInfo* Tipo;
    };
    // Several XML names occur under two namespaces (CTe, CTeComplementar, ArrayOfPedido,
    // UnidadeMedida, CentroResultado) and must find a different descriptor under each. A lookup by
    // XML name alone could not satisfy both rows of such a pair.
    const std::vector<Caso> casos = {
        {"Dominio.ObjetosDeValor.Embarcador.CTe", "CTe", &C::CTe3::Info()},
        {"Dominio.ObjetosDeValor.WebService.CTe", "CTe", &C::CTe4::Info()},
        {"Dominio.ObjetosDeValor.Embarcador.CTe", "CTeComplementar", &C::CTeComplementar2::Info()},
        {"Dominio.ObjetosDeValor.WebService.CTe", "CTeComplementar", &T::CTeComplementar3::Info()},
        {"Dominio.ObjetosDeValor.WebService.Ocorrencia", "Pedido", &T::Pedido2::Info()},
        {"Dominio.ObjetosDeValor.WebService.Ocorrencia", "ArrayOfPedido", &T::descritores::ArrayOfPedido()},
        {"Dominio.ObjetosDeValor.WebService.Carga", "ArrayOfPedido", &C::descritores::ArrayOfPedido()},
        {"Dominio.Enumeradores", "UnidadeMedida", &C::descritores::UnidadeMedida2()},
        {"Dominio.ObjetosDeValor.Embarcador.CTe", "UnidadeMedida", &C::UnidadeMedida3::Info()},
        {"Dominio.ObjetosDeValor.Embarcador.Financeiro", "CentroResultado", &C::CentroResultado3::Info()},
        {"Dominio.ObjetosDeValor.Embarcador.ConfiguracaoContabil", "CentroResultado",
         &C::CentroResultado4::Info()},
        {"Dominio.Enumeradores", "IntegradoraAverbacao", &T::descritores::IntegradoraAverbacao()},
        {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "SeguradoraAverbacao",
         &T::descritores::SeguradoraAverbacao()},
        {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoDocumentoRetorno",
         &T::descritores::TipoDocumentoRetorno()},
        {"Dominio.ObjetosDeValor.Embarcador.CTe", "ArrayOfTokenCte", &T::descritores::ArrayOfTokenCte()},
        {"RUD.WebService", "RetornoOfArrayOfDadosAverbacao_S2VakUsz",
         &T::RetornoOfArrayOfDadosAverbacao_S2VakUsz2::Info()},
        {"{message}", "StreamBody", &N::descritores::StreamBody()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Acha(c.Caminho, c.Xml), c.Tipo) << c.Caminho << " " << c.Xml;
    EXPECT_NE(&T::Pedido2::Info(), &C::Pedido7::Info());
    // The element class of CTeComplementar3 bears the XML name, in this contract's namespace.
    EXPECT_EQ(T::CTeComplementar::Info().ElementOf, &T::CTeComplementar3::Info());
    EXPECT_EQ(T::CTeComplementar::Info().Name, "CTeComplementar");
    // The two insurer enumerations differ in their third value.
    const auto& integradora = T::descritores::IntegradoraAverbacao().Texts;
    const auto& seguradora = T::descritores::SeguradoraAverbacao().Texts;
    // The sizes are asserted first because the loop and the lines after it index both lists up to
    // 5.
    ASSERT_EQ(integradora.size(), 6u);
    ASSERT_EQ(seguradora.size(), 6u);
    // The expected result is itself a condition: the texts must be equal at 0, 1, 3, 4 and 5 and
    // must differ at 2. Merging the two enumerations into one would fail at index 2.
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(integradora[i] == seguradora[i], i != 2) << i;
    EXPECT_EQ(integradora[2], "Quorum");
    EXPECT_EQ(seguradora[2], "Bradesco");
    // The member's name matches the other enumeration, yet its type is IntegradoraAverbacao. Value
    // 2 in this record therefore stands for Quorum, while the same value in ApoliceSeguro2, whose
    // member has the same name, stands for Bradesco.
    EXPECT_EQ(T::DadosAverbacao2::Info().Member("SeguradoraAverbacao")->Type(),
              &T::descritores::IntegradoraAverbacao());
    EXPECT_EQ(T::ApoliceSeguro2::Info().Member("SeguradoraAverbacao")->Type(),
              &T::descritores::SeguradoraAverbacao());
    // Texts and names letter for letter.
    EXPECT_EQ(T::descritores::SituacaoFatura().Texts[0], "EmAntamento");
    EXPECT_EQ(T::descritores::StatusTitulo().Texts[2], "Atrazada");
    EXPECT_EQ(T::descritores::TipoDocumentoRetorno().Texts,
              (std::vector<std::string>{"Nenhum", "PDF", "XML", "Todos"}));
    EXPECT_NE(T::RetornoIntegracaoPagamento2::Info().Member("ProtolocoIntegracao"), nullptr);
    EXPECT_NE(T::DadosAverbacao2::Info().Member("NummeroBooking"), nullptr);
    // Pins the end of the member list as well as the lower-case initial of the name.
    EXPECT_EQ(T::DadosAverbacao2::Info().Members.back().Name, "tentativasIntegracao");
    // Flags are compared whole, so an extra flag fails as surely as a missing one. Percentual may
    // be left out or sent as nil; IOF may only be left out.
    EXPECT_EQ(T::DadosAverbacao2::Info().Member("Percentual")->Flags, rtl::mfOptional | rtl::mfNillable);
    EXPECT_EQ(T::DadosAverbacao2::Info().Member("IOF")->Flags, rtl::mfOptional);
    EXPECT_EQ(T::ApoliceSeguro2::Info().Member("FimVigencia")->Flags, rtl::mfOptional);
    EXPECT_NE(T::RequestAnulacaoGerencial2::Info().Member("ChaveCte"), nullptr);
    EXPECT_NE(T::SituacaoCTe2::Info().Member("ChaveCTe"), nullptr);
    // An item name does not tell the type: the member's array does.
    const auto& pagina = T::PaginacaoOfCTepIzbOyUQ2::Info();
    const auto& dados = T::DadosCTes2::Info();
    EXPECT_EQ(registros.Remotable.ItemName(pagina, *pagina.Member("Itens")), "CTe");
    EXPECT_EQ(registros.Remotable.ItemName(dados, *dados.Member("ListaCte")), "CTe");
    // Both item elements are named CTe, but the arrays hold CTe4 and CTe3. The cast is unchecked
    // and relies on both members being declared with an array type.
    EXPECT_EQ(static_cast<const rtl::TArrayInfo*>(pagina.Member("Itens")->Type())->Item, &C::CTe4::Info());
    EXPECT_EQ(static_cast<const rtl::TArrayInfo*>(dados.Member("ListaCte")->Type())->Item, &C::CTe3::Info());
    // The trailing 2 belongs to the class name only and must not reach the XML name.
    EXPECT_EQ(registros.Remotable.XMLName(T::RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU2::Info()),
              "RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU");
}

TEST_F(CTe, RequestsSendTheParametersInEachOperationsOwnOrder) {
    struct Caso {
        std::string Operacao;
        rtl::TSoapArgs Args;
    };
    // The cases are pushed one at a time and their arguments moved out later, because an argument
    // may own an object and the elements of an initializer list could only be copied.
    std::vector<Caso> casos;
    casos.push_back(
        {"BuscarTitulosPorPeriodo",
         Argumentos(
             {{"inicio", 0}, {"limite", 50}, {"dataInicial", "2024-01-01"}, {"dataFinal", "2024-01-31"}})});
    casos.push_back({"BuscarCTesPorPeriodo", Argumentos({{"dataInicial", "2024-01-01"},
                                                         {"dataFinal", "2024-01-31"},
                                                         {"tipoDocumentoRetorno", 3},
                                                         {"inicio", 0},
                                                         {"limite", 50},
                                                         {"codigoTipoOperacao", "OP"},
                                                         {"situacao", "A"}})});
    // An argument given by name alone has no value; it keeps its place in the order all the same.
    casos.push_back(
        {"BuscarCTesTk",
         Argumentos(
             {{"protocolo"}, {"tipoDocumentoRetorno", 0}, {"token", "tk"}, {"inicio", 0}, {"limite", 10}})});
    casos.push_back({"AnularCTe", Argumentos({{"protocoloCTe", 9},
                                              {"dataEventoDesacordo", "2024-02-01"},
                                              {"valorCTeSustituicao"},
                                              {"cnpjTomador", "11"},
                                              {"observacaoCTeAnulacao", "a"},
                                              {"observacaoCTeSustituicao", "s"}})});
    for (auto& c : casos) {
        SCOPED_TRACE(c.Operacao);
        // The arguments are spent by this call, which is why the loop variable is not const;
        // afterwards only the operation's name is used from the case.
        const auto chamada = Chama(registros, ICTe::Info(), c.Operacao, std::move(c.Args));
        const auto& corpo = chamada.Pedido.Body;
        ConfereOrdem(corpo, ICTe::Info(), c.Operacao);
        EXPECT_NE(chamada.Pedido.Header("SOAPAction").find("ICTe/" + c.Operacao), std::string::npos);
        if (c.Operacao == "AnularCTe") {
            // This argument was given without a value and its element must still be written. The
            // search starts at the colon because the prefix is the writer's choice.
            EXPECT_NE(corpo.find(":valorCTeSustituicao"), std::string::npos) << corpo;
            EXPECT_NE(corpo.find(":observacaoCTeSustituicao>s</"), std::string::npos) << corpo;
        }
        if (c.Operacao == "BuscarCTesPorPeriodo") {
            // The enumeration as its value's text, under its type's namespace.
            const std::string p = Prefixo(corpo, Base("Dominio.ObjetosDeValor.Embarcador.Enumeradores"));
            ASSERT_FALSE(p.empty()) << corpo;
            EXPECT_NE(corpo.find("<" + p + ":tipoDocumentoRetorno>Todos</" + p + ":tipoDocumentoRetorno>"),
                      std::string::npos)
                << corpo;
        }
    }
}

TEST_F(CTe, EveryOwnRecordFilledWritesAndReadsBackEqualAndFreesEachObjectOnce) {
    // The 36 is the number of own records counted in the closure test; the two change together.
    IdaEVoltaDosProprios(Proprios(), "WSCTe", 36u);
}

TEST_F(CTe, FreeingAComplementaryCTeFreesItsOccurrenceAndItsOrdersOnce) {
    idavolta::Liberacoes liberados;
    {
        // Declared first in the block, so it is destroyed last and still observes the objects
        // freed when c and f go out of scope.
        rtl::TRemotable::ObserverScope escopo(liberados);
        auto o = std::make_unique<T::Ocorrencia2>();
        T::ArrayOfPedido pedidos;
        for (int i = 0; i < 2; ++i)
            pedidos.push_back(std::make_unique<T::Pedido2>());
        // Each setter takes over what is moved into it, so once the tree is built only c and f own
        // anything and their destruction must release all the rest.
        o->SetPedidos(std::move(pedidos));
        auto c = std::make_unique<T::CTeComplementar3>();
        c->SetOcorrencia(std::move(o));
        c->SetCTe(std::make_unique<C::CTe4>());
        auto f = std::make_unique<T::FaturasCTe2>();
        T::ArrayOfFaturas faturas;
        faturas.push_back(std::make_unique<T::Faturas2>());
        f->SetFaturas(std::move(faturas));
        f->SetDesconto(rtl::TXSDecimal::FromXS("1.5"));
        f->SetEmpresa(std::make_unique<C::Empresa3>());
    }
    // Read after the block has closed, when the frees are done. A repeat would mean two owners for
    // one object; a total under 5 + 4 = 9 would mean one was never released.
    EXPECT_EQ(liberados.repetidos, 0);
    // The complementary CT-e, its CT-e, the occurrence and its two orders; the invoice data, its grouped
    // invoice, its discount and its company.
    EXPECT_EQ(liberados.vistos.size(), 9u);
}

} // namespace
