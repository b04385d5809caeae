// The registry lookup on the session database against a local gateway: the request as received,
// the cache by age, failures that answer "no usable answer" and are never cached.
#include "kortavo/Kortavo.h"
#include "kortavo/loading/U_SEFAZ.h"
#include "platform/core/Settings.h"
#include "platform/rest/REST.h"
#include "tests/kortavo/framework/morva_fixture.h"
#include "tests/support/http/LocalHttpServer.h"

namespace kortavo::testing {
namespace {

using testsupport::LocalHttpServer;

// Set as the database clock in SetUp, so cache ages are written as fractions of a day off it:
// kHoje - 23.0 / 24 is a row 23 hours old.
constexpr double kHoje = 46375.5; // 2026-12-19 12:00

// The city name comes as "-" with code 3550308, so reading it depends on the CIDADE row that SetUp
// inserts, and the reference in xNome must be decoded. The extra text lands just before the
// closing infCad, which keeps it inside the registration.
std::string Resposta111(const std::string& cSit = "1", const std::string& extra = "") {
    return "<retConsCad><infCons><cStat>111</cStat><xMotivo>Consulta cadastro com uma ocorrencia</xMotivo>"
           "<infCad><IE>123</IE><CNPJ>11222333000181</CNPJ><UF>SP</UF><cSit>" +
           cSit +
           "</cSit><xNome>Frigor&iacute;fico A</xNome><ender><xLgr>Rua "
           "A</xLgr><nro>5</nro><xBairro>Centro</xBairro>"
           "<cMun>3550308</cMun><xMun>-</xMun><CEP>01001000</CEP></ender>" +
           extra + "</infCad></infCons></retConsCad>";
}

// Gives each test company 1, one city and a gateway row pointing at servidor. The tests call the
// lookup on a window that is created but not shown, and then read XMLCadastro, the requests
// received and the cache table.
class SefazConsultaTest : public MorvaFixture {
protected:
    // The base runs first because db and Run are used right after it. The company row goes in
    // before SET_EMPRESA selects it, and servidor already has its port because members are
    // constructed before SetUp.
    void SetUp() override {
        MorvaFixture::SetUp();
        // Short limits keep the failure tests to seconds when a gateway does not connect or
        // answer.
        rtl::Settings::Instance().Set("http.connect_timeout_ms", "2000");
        rtl::Settings::Instance().Set("http.timeout_ms", "1500");
        db->setClock(kHoje);
        // This CGC is what a request must carry as the asking company, and it differs from the
        // document looked up so that the two cannot be swapped unnoticed.
        Run("INSERT INTO MORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Emp', "
            "'99888777000166')");
        Run("INSERT INTO MORVA_FIN.CIDADE (CODIGO_CIDADE, UF, DESCRICAO, CODIGO_MUNICIPIO_IBGE) VALUES "
            "(10, 'SP', 'SAO PAULO', '3550308')");
        Run("BEGIN MORVA.PKG_MORVA.SET_EMPRESA(1); END;");
        Parametros("127.0.0.1", servidor.Port());
        sefaz = new TF_SEFAZ(nullptr);
    }
    // The settings are a process-wide singleton, so they are reset here. Otherwise the CA file or
    // the 300 ms read time-out set by one test would carry over to the next.
    void TearDown() override {
        delete sefaz;
        rtl::Settings::Instance().Reset();
        MorvaFixture::TearDown();
    }
    // Deletes before inserting so that a test can call it again halfway and point the same window
    // at another gateway. The group holds an ampersand on purpose: it has to be escaped in the
    // query string but sent as it is in the header.
    void Parametros(const std::string& host, int porta) {
        Run("DELETE FROM MORVA_NFE.PARAMETROS");
        Run("INSERT INTO MORVA_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
            "EDOC_USUARIO, "
            "EDOC_SENHA) VALUES (1, :H, :P, 'G&1', 'edoc', 'senha-edoc')",
            {{"H", host}, {"P", std::to_string(porta)}});
    }
    // Counts the rows of the whole table whatever their key or age, so zero means that nothing at
    // all was stored.
    int Cache() { return Count("SELECT COUNT(*) FROM MORVA.CACHE_CADASTRO"); }

    LocalHttpServer servidor;
    TF_SEFAZ* sefaz = nullptr;
};

// Follows one lookup from the request line to the decoded fields, the address caption and the
// cache row.
TEST_F(SefazConsultaTest, TheRequestArrivesWholeWithHeadersAndBasicAuthentication) {
    servidor.Reply({200, "text/xml", Resposta111(), 0});
    // The document carries characters that would break an unescaped query: the ampersand would
    // start a new parameter and the hash would cut the rest off. They must arrive as %2F, %26 and
    // %23.
    EXPECT_EQ(sefaz->ConsultaCNPJ(1, "11.222.333/0001-81&x#y", "SP"), kCadastroHabilitado);
    const auto pedido = servidor.Requests().at(0);
    EXPECT_EQ(pedido.Method, "GET");
    EXPECT_EQ(pedido.Path, "/ManagerAPIWeb/nfe/conscad?grupo=G%261&cnpj=99888777000166"
                           "&CNPJConsCad=11.222.333%2F0001-81%26x%23y&UF=SP");
    EXPECT_EQ(pedido.Header("encode"), "true");
    EXPECT_EQ(pedido.Header("cnpj"), "99888777000166");
    // The same group that travels as G%261 in the path is expected unescaped here.
    EXPECT_EQ(pedido.Header("grupo"), "G&1");
    EXPECT_EQ(pedido.Header("Authorization"), "Basic " + rtl::Base64Encode("edoc:senha-edoc"));
    EXPECT_EQ(sefaz->XMLCadastro.Nome, "Frigorífico A");
    EXPECT_EQ(sefaz->XMLCadastro.Cidade, "SAO PAULO");
    // The answer holds 01001000; the hyphen is added when the field is read.
    EXPECT_EQ(sefaz->XMLCadastro.CEP, "01001-000");
    // The XML is kept as received, with its references still undecoded, unlike Nome above.
    EXPECT_EQ(sefaz->XMLCadastro.XML, Resposta111());
    // The lookup itself fills the caption, even though the window was never shown: street, number,
    // district, then city and state.
    EXPECT_EQ(sefaz->R_endereco1->Caption(), "Rua A 5 Centro SAO PAULO-SP");
    EXPECT_EQ(Cache(), 1);
}

// A host that already names https is used with that scheme, so the lookup has to reach the TLS
// server.
TEST_F(SefazConsultaTest, AHostWithItsSchemeKeepsIt) {
    testsupport::TestCertificates certs;
    LocalHttpServer seguro(certs.ServerCert, certs.ServerKey);
    seguro.Reply({200, "text/xml", Resposta111("0"), 0});
    // The test certificate is only accepted once its own authority is configured; without this
    // line the lookup would end as a transport failure.
    rtl::Settings::Instance().Set("http.ca_file", certs.CAFile);
    Parametros("https://127.0.0.1", seguro.Port());
    EXPECT_EQ(sefaz->ConsultaCNPJ(1, "1", "SP"), kCadastroNaoHabilitado);
    EXPECT_EQ(seguro.Requests().size(), 1u);
    // The plain server from the fixture is still running, so an empty list shows that the request
    // went to the new host and port alone.
    EXPECT_TRUE(servidor.Requests().empty());
}

// The stored answers have cSit 0 and the gateway's has cSit 1, so the returned code alone tells
// which source was used. Rows A, B and C are 23, 25 and 72 hours old.
TEST_F(SefazConsultaTest, TheCacheServesForADayAndIsPurgedOnWrite) {
    const std::string antiga = Resposta111("0");
    Run("INSERT INTO MORVA.CACHE_CADASTRO (CNPJ, UF, XML, DATA) VALUES ('A', 'SP', :X, :D)",
        {{"X", antiga}, {"D", server::Value(server::Date{kHoje - 23.0 / 24})}});
    Run("INSERT INTO MORVA.CACHE_CADASTRO (CNPJ, UF, XML, DATA) VALUES ('B', 'SP', :X, :D)",
        {{"X", antiga}, {"D", server::Value(server::Date{kHoje - 25.0 / 24})}});
    Run("INSERT INTO MORVA.CACHE_CADASTRO (CNPJ, UF, XML, DATA) VALUES ('C', 'SP', :X, :D)",
        {{"X", antiga}, {"D", server::Value(server::Date{kHoje - 3})}});
    servidor.Reply({200, "text/xml", Resposta111("1"), 0});
    EXPECT_EQ(sefaz->ConsultaCNPJ(1, "A", "SP"), kCadastroNaoHabilitado); // 23 hours: from the cache
    EXPECT_TRUE(servidor.Requests().empty());
    EXPECT_EQ(sefaz->ConsultaCNPJ(1, "B", "SP"), kCadastroHabilitado); // 25 hours: asked again
    EXPECT_EQ(servidor.Requests().size(), 1u);
    // The stale row of the same key now holds the new answer, so later lookups of B read the
    // enabled registration.
    EXPECT_EQ(Scalar("SELECT XML FROM MORVA.CACHE_CADASTRO WHERE CNPJ = 'B'").asText(), Resposta111("1"));
    // C was not looked up; it went because writing B's answer also clears expired rows.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MORVA.CACHE_CADASTRO WHERE CNPJ = 'C'"), 0); // purged
    // A, still under a day old, survives the purge and stands beside the renewed B.
    EXPECT_EQ(Cache(), 2);
}

// An answer too long for the cache must still give its result; only the storing is skipped.
TEST_F(SefazConsultaTest, LongAnswersAreReadButNotCached) {
    std::string longa = Resposta111("1", "<xFant>");
    // Pads right after the seven characters of the opening tag. The 8 taken off leaves room for
    // the closing tag added next, so the text is 3993 characters here and 4001 after it.
    longa.insert(longa.find("<xFant>") + 7, 4001 - longa.size() - 8, 'x');
    longa.insert(longa.find("</infCad>"), "</xFant>");
    // Guards the padding sum: the sizes are unsigned, so a base answer longer than 3993 characters
    // would wrap the count instead of giving a negative one.
    ASSERT_EQ(longa.size(), 4001u);
    servidor.Reply({200, "text/xml", longa, 0});
    EXPECT_EQ(sefaz->ConsultaCNPJ(1, "A", "SP"), kCadastroHabilitado);
    EXPECT_EQ(Cache(), 0);
}

// Each case is one scripted reply and one lookup with the same key. An unusable answer leaves
// SituacaoRetorno empty and puts an explanation in MotivoRetorno, which is how it differs from a
// status sent by the authority.
TEST_F(SefazConsultaTest, FailuresAreNoUsableAnswerAndNeverCached) {
    struct Caso {
        const char* nome;
        int status;
        std::string corpo;
    };
    // The order matters at the end: the check after the loop reads the reason left by the last
    // case, so 503 has to stay last.
    for (const Caso& c : {Caso{"sem cStat", 200, "<retConsCad><xMotivo>x</xMotivo></retConsCad>"},
                          Caso{"html", 200, "<html><body>Erro</body></html>"},
                          Caso{"excecao", 200, "EspdManNFeException|UF sem servico de consulta;"},
                          Caso{"401", 401, "negado"}, Caso{"texto", 200, "servico fora do ar"},
                          Caso{"404", 404, "nada"}, Caso{"500", 500, "erro"}, Caso{"503", 503, "fora"}}) {
        servidor.Reply({c.status, "text/xml", c.corpo, 0});
        EXPECT_EQ(sefaz->ConsultaCNPJ(1, "A", "SP"), kCadastroSemResposta) << c.nome;
        EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "") << c.nome;
        EXPECT_FALSE(sefaz->XMLCadastro.MotivoRetorno.empty()) << c.nome;
        // The reason is text meant for the user, so the gateway password must not show up in it.
        EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno.find("senha-edoc"), std::string::npos);
    }
    EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno, "Erro HTTP 503 do eDoc.");
    EXPECT_EQ(Cache(), 0);
    // From a gateway exception only the message is kept: the class name before the bar and the
    // closing semicolon are dropped.
    servidor.Reply({200, "text/xml", "EspdManNFeException|UF sem servico de consulta;", 0});
    sefaz->ConsultaCNPJ(1, "A", "SP");
    EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno, "UF sem servico de consulta");

    // Nothing listens on this port, so the connection itself fails, which must give the same
    // result as a bad answer.
    Parametros("127.0.0.1", testsupport::UnusedPort());
    EXPECT_EQ(sefaz->ConsultaCNPJ(1, "A", "SP"), kCadastroSemResposta);
    // With no parameter row there is no gateway to ask; the lookup reports this through its result
    // and reason too.
    Run("DELETE FROM MORVA_NFE.PARAMETROS");
    EXPECT_EQ(sefaz->ConsultaCNPJ(1, "A", "SP"), kCadastroSemResposta);
    EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno, "Parametros NFE não configurado para a empresa");
    EXPECT_EQ(Cache(), 0);
}

// Faults of the transport: a truncated body, certificates nobody trusts or made for another host,
// and a gateway that never answers (the lookup's own read time-out, shortened here).
TEST_F(SefazConsultaTest, TransportFaultsAreNoUsableAnswerAndNeverCached) {
    testsupport::TestCertificates certs;
    // Trusts the test authority, so the certificate cases below fail because of the certificate
    // presented and not for want of a CA file.
    rtl::Settings::Instance().Set("http.ca_file", certs.CAFile);
    // Runs one lookup and checks the full failure contract. It is called after each change of
    // gateway and counts the cache every time, so the case that wrongly stored something is the
    // one reported.
    const auto Falha = [&](const std::string& caso) {
        EXPECT_EQ(sefaz->ConsultaCNPJ(1, "A", "SP"), kCadastroSemResposta) << caso;
        EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "") << caso;
        EXPECT_FALSE(sefaz->XMLCadastro.MotivoRetorno.empty()) << caso;
        EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno.find("senha-edoc"), std::string::npos) << caso;
        EXPECT_EQ(Cache(), 0) << caso;
    };
    // Promises 400 bytes and sends 30. The part that arrives already holds a complete cStat 111,
    // so a reader that took partial bodies would see a status here.
    testsupport::RawResponder curto(
        "HTTP/1.1 200 OK\r\nContent-Length: 400\r\n\r\n<retConsCad><cStat>111</cStat>");
    Parametros("127.0.0.1", curto.Port());
    Falha("truncado");
    for (const std::string* cert : {&certs.SelfSignedCert, &certs.OtherHostCert}) {
        LocalHttpServer tls(*cert, certs.ServerKey);
        tls.Reply({200, "text/xml", Resposta111(), 0});
        Parametros("https://127.0.0.1", tls.Port());
        Falha(*cert);
        // The handshake must fail before anything is sent, so the server never sees the request or
        // its credentials.
        EXPECT_TRUE(tls.Requests().empty());
    }
    testsupport::RawResponder mudo("", false);
    Parametros("127.0.0.1", mudo.Port());
    // Set only now, so that just the silent gateway is cut off after 300 ms.
    rtl::Settings::Instance().Set("sefaz.read_timeout_ms", "300");
    Falha("sem resposta");
}

// A status announcing registrations it does not bring is malformed: no usable answer, not cached,
// and such a row already in the cache is not taken from it.
TEST_F(SefazConsultaTest, AStatusWithoutTheRegistrationItAnnouncesIsMalformed) {
    // The statuses 111 and 112 both promise registration data. The second case has an infCad but
    // no cSit, so the registration's state cannot be told.
    const std::vector<std::pair<const char*, std::string>> casos = {
        {"111 without infCad",
         "<retConsCad><infCons><cStat>111</cStat><xMotivo>uma</xMotivo></infCons></retConsCad>"},
        {"111 without cSit", "<retConsCad><infCons><cStat>111</cStat><xMotivo>uma</xMotivo><infCad><IE>1</IE>"
                             "</infCad></infCons></retConsCad>"},
        {"112 without infCad",
         "<retConsCad><infCons><cStat>112</cStat><xMotivo>varias</xMotivo></infCons></retConsCad>"},
    };
    for (const auto& [nome, corpo] : casos) {
        servidor.Reply({200, "text/xml", corpo, 0});
        EXPECT_EQ(sefaz->ConsultaCNPJ(1, "A", "SP"), kCadastroSemResposta) << nome;
        EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "") << nome;
        EXPECT_FALSE(sefaz->XMLCadastro.MotivoRetorno.empty()) << nome;
        EXPECT_EQ(Cache(), 0) << nome;
    }
    // Stores the first malformed answer under the key about to be asked for, as if it had been
    // cached earlier.
    Run("INSERT INTO MORVA.CACHE_CADASTRO (CNPJ, UF, XML) VALUES ('A', 'SP', :X)", {{"X", casos[0].second}});
    servidor.Reply({200, "text/xml", Resposta111("1"), 0});
    // Compared as a difference because the server has already counted the requests of the loop
    // above.
    const std::size_t antes = servidor.Requests().size();
    EXPECT_EQ(sefaz->ConsultaCNPJ(1, "A", "SP"), kCadastroHabilitado);
    EXPECT_EQ(servidor.Requests().size(), antes + 1);
}

// Here the authority did answer, so its status and reason are passed on, while the result sets it
// apart from both a registration and a failure.
TEST_F(SefazConsultaTest, AnotherAuthorityStatusIsMinusOne) {
    servidor.Reply({200, "text/xml",
                    "<retConsCad><cStat>259</cStat><xMotivo>Nao contribuinte</xMotivo></retConsCad>", 0});
    EXPECT_EQ(sefaz->ConsultaCNPJ(1, "A", "SP"), kCadastroOutraSituacao);
    EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "259");
    EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno, "Nao contribuinte");
}

// The customer is stored with punctuation in both numbers and the lookup uses bare digits, so the
// match only works when punctuation is ignored: 22.2 has to equal 222.
TEST_F(SefazConsultaTest, SeveralRegistrationsStopAtTheCustomersNumber) {
    Run("INSERT INTO MORVA_FIN.CLIENTE (CODIGO_CLIENTE, CGC, INSCRICAO_ESTADUAL) VALUES (1, "
        "'11.222.333/0001-81', "
        "'22.2')");
    // The third registration is enabled. A walk that ran past the customer's 222 would return
    // kCadastroHabilitado with the name C, so the expected result and name B prove where it
    // stopped.
    const std::string corpo =
        "<retConsCad><cStat>112</cStat><xMotivo>varias</xMotivo>"
        "<infCad><IE>111</IE><cSit>0</cSit><xNome>A</xNome></infCad>"
        "<infCad><IE>222</IE><cSit>0</cSit><xNome>B</xNome><UF>SP</UF><ender><CEP>12345-678</CEP>"
        "<cMun>3550308</cMun></ender></infCad>"
        "<infCad><IE>333</IE><cSit>1</cSit><xNome>C</xNome></infCad></retConsCad>";
    servidor.Reply({200, "text/xml", corpo, 0});
    EXPECT_EQ(sefaz->ConsultaCNPJ(1, "11222333000181", "SP"), kCadastroNaoHabilitado);
    EXPECT_EQ(sefaz->XMLCadastro.Nome, "B");
    EXPECT_EQ(sefaz->XMLCadastro.CEP, "12345-678");
    // This registration brings no xMun at all, so the name is found through its code in CIDADE.
    EXPECT_EQ(sefaz->XMLCadastro.Cidade, "SAO PAULO");
    EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "112");
}

} // namespace
} // namespace kortavo::testing
