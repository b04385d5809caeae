// The postal-code lookup's Consulta against the stand-in service: the request as sent, the address
// read into Dados, the city and postal-code tables completed, and every failure of the service
// answering 9 with nothing written.
#include "kortavo/contracts/Contratos.h"
#include "tests/kortavo/loading/cep_fixture.h"

#include <functional>
#include <memory>

namespace kortavo::testing {
namespace {

using testsupport::EnderecoCEP;
using testsupport::ServicoCEPLocal;

// Checks what TF_CEP::Consulta returns, leaves in Dados and writes to the CIDADE and CEP tables,
// with a local service answering its SOAP calls. The result is 0 for a found code, -1 for a
// malformed or unknown one and 9 for a failure. The window is made when Janela() is first called,
// so a test can change settings, rows or scripted replies before that. The failure cases are a
// table of functions: each one breaks the service in its own way, then one shared test body makes
// the same lookup and the same checks.
class CEPConsultaTest : public CEPFixture {
protected:
    // Later calls return the same window, so two lookups in one test share one Dados.
    TF_CEP* Janela() {
        if (!cep) cep.reset(new TF_CEP(nullptr));
        return cep.get();
    }
    // Made without an owner, so this pointer frees it; that happens with the test object, after
    // TearDown has reset the settings.
    std::unique_ptr<TF_CEP> cep;
    // Kept in the fixture because a case's prepara returns before Consulta runs; a responder local
    // to prepara would be gone by the time of the call.
    std::unique_ptr<testsupport::RawResponder> bruto;
};

TEST_F(CEPConsultaTest, TheUnitRegistersTheContractAtLoad) {
    // Asserted rather than expected, since the lines below dereference it.
    ASSERT_NE(RegistrosSOAP, nullptr);
    std::vector<std::string> linhas;
    // Other units write to the same journal, so its entries are filtered by unit; their order is
    // kept, and the comparison below therefore checks the order of registration too.
    for (const auto& e : RegistrosSOAP->Journal().Entries())
        if (e.Unit == "WS_CEP") linhas.push_back(e.Kind + " " + e.Identity);
    EXPECT_EQ(linhas, (std::vector<std::string>{
                          "interface IQDLCep urn:U_QDL-IQDLCep",
                          "soapaction IQDLCep urn:U_QDL-IQDLCep#%operationName%",
                          "class {urn:ActionWebService}CepStruct = CepStruct",
                          "type {urn:ActionWebService}CepStructArray = CepStructArray",
                      }));
    EXPECT_EQ(WS_CEP::IQDLCep::Info().Operations.size(), 9u);
    EXPECT_EQ(RegistrosSOAP->Journal().Entries().back().Unit, "WS_CEP") << "after the eleven contracts";
}

TEST_F(CEPConsultaTest, TheRequestIsTheEncodedCallWithTheEightDigits) {
    // Taken before the lookup and compared with what Consulta sends as pInfo, so the session text
    // has to be the same in both calls.
    const std::string info = InformacaoSessao();
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(info.rfind("SR:", 0), 0u) << info;
    EXPECT_NE(info.find(" UC:MORVA"), std::string::npos) << info;
    ASSERT_EQ(Janela()->Consulta("01001-000"), 0);
    const auto pedidos = servico.Requests();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].Method, "POST");
    EXPECT_EQ(pedidos[0].Path, "/WS/ConsultaCepWS.dll/soap/IQDLCep");
    EXPECT_EQ(pedidos[0].Header("SOAPAction"), "\"urn:U_QDL-IQDLCep#ConsultaCep\"");
    EXPECT_EQ(pedidos[0].Header("Content-Type"), "text/xml; charset=utf-8");
    // The whole body is compared, so the order of namespaces, attributes and parameters counts.
    // The hyphen of 01001-000 is gone in cep. The session text is spliced in as it is, which holds
    // while it has no character that XML escapes.
    EXPECT_EQ(
        pedidos[0].Body,
        R"(<?xml version="1.0" encoding="utf-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" )"
        R"(xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" )"
        R"(xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/" )"
        R"(SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/" xmlns:NS1="urn:U_QDL-IQDLCep">)"
        R"(<SOAP-ENV:Body><NS1:ConsultaCep><pHashAut xsi:type="xsd:string">chave-de-teste</pHashAut>)"
        R"(<cep xsi:type="xsd:string">01001000</cep><pInfo xsi:type="xsd:string">)" +
            info + R"(</pInfo></NS1:ConsultaCep></SOAP-ENV:Body></SOAP-ENV:Envelope>)");
}

TEST_F(CEPConsultaTest, AFoundCodeFillsDadosAndInsertsItsCityAndCode) {
    ASSERT_EQ(Janela()->Consulta("01001-000"), 0);
    const TDadosCEP& d = Janela()->Dados;
    EXPECT_EQ(d.CEP, "01001-000");
    EXPECT_EQ(d.CodigoMunicipio, "3550308");
    EXPECT_EQ(d.Endereco, "PRACA DA SE");
    EXPECT_EQ(d.UF, "SP");
    EXPECT_EQ(d.Municipio, "SAO PAULO");
    EXPECT_EQ(d.Bairro, "SE");
    // Only a lower bound is set for the new number; the checks below compare the stored rows with
    // whatever number Dados received.
    EXPECT_GE(d.IDCidade, 100000);
    const auto cidade = Run("SELECT ID_CIDADE, CODIGO, CODIGO_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE "
                            "FROM MORVA_FIN.CIDADE");
    // Asserted because rows[0] is read next; a lookup that inserted nothing would otherwise read
    // past the end.
    ASSERT_EQ(cidade.result.rows.size(), 1u);
    const auto linha = cidade.result.rows[0];
    // One number fills all three key columns of a new city: ID_CIDADE, CODIGO and CODIGO_CIDADE.
    EXPECT_EQ(linha[0].asInteger(), static_cast<long long>(d.IDCidade));
    EXPECT_EQ(linha[1].asInteger(), static_cast<long long>(d.IDCidade));
    EXPECT_EQ(linha[2].asInteger(), static_cast<long long>(d.IDCidade));
    EXPECT_EQ(linha[3].asText(), "SAO PAULO");
    EXPECT_EQ(linha[4].asText(), "SP");
    EXPECT_EQ(linha[5].asText(), "3550308");
    // This local hides the fixture's window of the same name until the end of the test.
    const auto cep = Run("SELECT CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO FROM MORVA_FIN.CEP");
    ASSERT_EQ(cep.result.rows.size(), 1u);
    // The service answers 01001000; the table stores the hyphenated form, as Dados does.
    EXPECT_EQ(cep.result.rows[0][0].asText(), "01001-000");
    EXPECT_EQ(cep.result.rows[0][1].asText(), "PRACA DA SE");
    EXPECT_EQ(cep.result.rows[0][2].asInteger(), static_cast<long long>(d.IDCidade));
    EXPECT_EQ(cep.result.rows[0][3].asText(), "SE");
}

TEST_F(CEPConsultaTest, MalformedCodesMakeNoCall) {
    // The list rules out partial checks: 0100-10000 has eight digits but its hyphen comes after
    // the fourth, 010010-00 has it after the sixth, and 01001-00' has the right length and hyphen
    // but ends in a quote.
    for (const std::string codigo : {"01001000", "0100-10000", "010010-00", "01001-00", "01001-0000", "",
                                     "0a001-000", "01001 000", "01001-00'"}) {
        SCOPED_TRACE(codigo);
        EXPECT_EQ(Janela()->Consulta(codigo), -1);
    }
    // An unknown code gives -1 as well, so the empty request list is what shows that these were
    // turned down before any call.
    EXPECT_TRUE(servico.Requests().empty());
}

TEST_F(CEPConsultaTest, AnUnknownCodeGivesMinusOneAndEmptiesDados) {
    // Fills Dados first, so that the empty fields below are the work of the second lookup and not
    // the state of a new window.
    ASSERT_EQ(Janela()->Consulta("01001-000"), 0);
    EXPECT_EQ(Janela()->Consulta("99999-999"), -1);
    EXPECT_EQ(Janela()->Dados.IDCidade, 0);
    EXPECT_EQ(Janela()->Dados.CEP, "");
    EXPECT_EQ(Janela()->Dados.Municipio, "");
    // Both lookups reached the service, so this -1 comes from its answer and not from the check of
    // the format.
    EXPECT_EQ(servico.Requests().size(), 2u);
    EXPECT_EQ(ServicoCEPLocal::Parametro(servico.Requests()[1].Body, "cep"), "99999999");
}

// A city already known under its state and name is reused, whatever its capitals; a code already
// stored is not inserted twice.
TEST_F(CEPConsultaTest, CitiesAreReusedWithoutRegardToCaseAndACodeIsInsertedOnce) {
    // Differs from the service's SAO PAULO in capitals alone, so the lookup has to take city 7.
    Run("INSERT INTO MORVA_FIN.CIDADE (CODIGO_CIDADE, ID_CIDADE, CODIGO, DESCRICAO, UF) VALUES "
        "(7, 7, 7, 'Sao Paulo', 'SP')");
    // The same name in another state: matching by name without UF could pick city 8.
    Run("INSERT INTO MORVA_FIN.CIDADE (CODIGO_CIDADE, ID_CIDADE, CODIGO, DESCRICAO, UF) VALUES "
        "(8, 8, 8, 'SAO PAULO', 'RJ')");
    // The first round inserts the postal code and the second finds it stored; both have to settle
    // on city 7.
    for (int vez = 0; vez < 2; ++vez) {
        ASSERT_EQ(Janela()->Consulta("01001-000"), 0);
        EXPECT_EQ(Janela()->Dados.IDCidade, 7);
    }
    // Still the two cities inserted above: none was added in either round.
    EXPECT_EQ(Cidades(), 2);
    EXPECT_EQ(Ceps(), 1);
    EXPECT_EQ(Scalar("SELECT CODIGO_CIDADE FROM MORVA_FIN.CEP").asInteger(), 7);
}

TEST_F(CEPConsultaTest, AStoredCodeIsKeptWhileItsNewCityIsInserted) {
    // The stored street is PRACA while the service answers PRACA DA SE, so overwriting the row
    // would show in the last check.
    Run("INSERT INTO MORVA_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO) VALUES ('01001-000', 'PRACA', 1, "
        "'X')");
    ASSERT_EQ(Janela()->Consulta("01001-000"), 0);
    // The city is added although the code's row already exists: the two tables are completed
    // independently of each other.
    EXPECT_EQ(Cidades(), 1);
    EXPECT_EQ(Ceps(), 1);
    EXPECT_EQ(Scalar("SELECT LOGRADOURO FROM MORVA_FIN.CEP").asText(), "PRACA");
}

TEST_F(CEPConsultaTest, OnlyTheFirstAddressOfTheAnswerCounts) {
    // The second address lies in another city, so using it would show as another Municipio or as a
    // second city row.
    servico.Conhece("01001000", {Se(), Candelaria()});
    ASSERT_EQ(Janela()->Consulta("01001-000"), 0);
    EXPECT_EQ(Janela()->Dados.Municipio, "SAO PAULO");
    EXPECT_EQ(Cidades(), 1);
}

TEST_F(CEPConsultaTest, WithoutAServerInTheSettingsNothingIsCalledAndTheAnswerIsNine) {
    rtl::Settings::Instance().Set(WS_CEP::kConfiguracaoServidor, "");
    // Consulta turns the missing setting into 9, while GetIQDLCep, called directly below, lets the
    // exception out.
    EXPECT_EQ(Janela()->Consulta("01001-000"), 9);
    EXPECT_TRUE(servico.Requests().empty());
    EXPECT_THROW(WS_CEP::GetIQDLCep(), rtl::ESOAPRequestError);
    // With the setting empty, passing true and a full description address does not help: this call
    // throws as well.
    EXPECT_THROW(WS_CEP::GetIQDLCep(true, servico.Servidor() + WS_CEP::kCaminhoDescricao),
                 rtl::ESOAPRequestError);
}

TEST_F(CEPConsultaTest, TheServerSettingMayEndInASlash) {
    rtl::Settings::Instance().Set(WS_CEP::kConfiguracaoServidor, servico.Servidor() + "/");
    // The slash at the end of the setting must not be doubled before /WS. The argument chooses the
    // path: false gives the soap one, true the wsdl one.
    EXPECT_EQ(WS_CEP::EnderecoPadrao(false), servico.Servidor() + "/WS/ConsultaCepWS.dll/soap/IQDLCep");
    EXPECT_EQ(WS_CEP::EnderecoPadrao(true), servico.Servidor() + "/WS/ConsultaCepWS.dll/wsdl/IQDLCep");
    EXPECT_EQ(Janela()->Consulta("01001-000"), 0);
}

// Every way the service can fail: 9, Dados empty, nothing written.
struct FalhaCEP {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits, as
    // GoogleTest requires of parameter names.
    const char* name;
    // The service and the responder's slot are passed in because they are protected members, which
    // these lambdas, written outside the class, could not reach through the fixture.
    std::function<void(CEPConsultaTest&, ServicoCEPLocal&, std::unique_ptr<testsupport::RawResponder>&)>
        prepara;
};

// Sent under status 500 and under 200, as a fault has to be recognised with either.
std::string Fault() {
    return R"(<?xml version="1.0" encoding="utf-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/">)"
           R"(<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>)"
           R"(<faultstring>Acesso negado</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>)";
}

const std::vector<FalhaCEP>& Falhas() {
    // Built once, at the first call. The lambdas do their work when a test calls them, so ports
    // are picked and settings changed inside the running test and not while the list is built.
    static const std::vector<FalhaCEP> falhas = {
        {"Refused",
         [](auto&, auto&, auto&) {
             // Nothing listens on this port, so the connection itself is refused.
             rtl::Settings::Instance().Set(WS_CEP::kConfiguracaoServidor,
                                           "http://127.0.0.1:" + std::to_string(testsupport::UnusedPort()));
         }},
        {"TimeOut",
         [](auto&, auto& s, auto&) {
             // The answer is a good one that comes after 1500 ms. Under the 2000 ms of SetUp it
             // would arrive in time and the lookup would succeed, hence the limit of 300.
             rtl::Settings::Instance().Set("http.timeout_ms", "300");
             s.Responde({200, "text/xml", ServicoCEPLocal::Resposta("ConsultaCep", {Se()}), 1500});
         }},
        {"TruncatedBody",
         [](auto&, auto&, auto& bruto) {
             // The header announces 900 bytes but the body is cut to at most 300, so the answer
             // ends before its stated length.
             bruto = std::make_unique<testsupport::RawResponder>(
                 "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 900\r\n\r\n" +
                 ServicoCEPLocal::Resposta("ConsultaCep", {Se()}).substr(0, 300));
             rtl::Settings::Instance().Set(WS_CEP::kConfiguracaoServidor,
                                           "http://127.0.0.1:" + std::to_string(bruto->Port()));
         }},
        {"SoapFault",
         [](auto&, auto& s, auto&) {
             s.Responde({500, "text/xml", Fault(), 0});
         }},
        {"SoapFaultUnder200",
         [](auto&, auto& s, auto&) {
             // The success status must not hide the fault in the body.
             s.Responde({200, "text/xml", Fault(), 0});
         }},
        {"NotXml",
         [](auto&, auto& s, auto&) {
             s.Responde({200, "text/xml", "isto não é xml <", 0});
         }},
        {"Html",
         [](auto&, auto& s, auto&) {
             // The markup is balanced, unlike the case above, but it is no SOAP envelope.
             s.Responde({200, "text/html", "<html>manutenção</html>", 0});
         }},
        {"Http500",
         [](auto&, auto& s, auto&) {
             s.Responde({500, "text/plain", "erro interno", 0});
         }},
        {"MissingMember",
         [](auto&, auto& s, auto&) {
             // The last argument names the member that is left out of the answer.
             s.Responde({200, "text/xml", ServicoCEPLocal::Resposta("ConsultaCep", {Se()}, "nome_munic"), 0});
         }},
        {"MunicipalityCodeNotANumber",
         [](auto&, auto& s, auto&) {
             EnderecoCEP e = Se();
             // The fourth character is the letter O where Se() has a zero, so the code keeps its
             // length but is no number.
             e.cod_munic = "355O308";
             s.Responde({200, "text/xml", ServicoCEPLocal::Resposta("ConsultaCep", {e}), 0});
         }},
        {"PostalCodeNotEightDigits",
         [](auto&, auto& s, auto&) {
             EnderecoCEP e = Se();
             // The hyphenated form is what Consulta takes from its caller; from the service it
             // counts as a malformed answer.
             e.cep = "01001-000";
             s.Responde({200, "text/xml", ServicoCEPLocal::Resposta("ConsultaCep", {e}), 0});
         }},
        {"TextWhereTheListShouldBe",
         [](auto&, auto& s, auto&) {
             std::string r = ServicoCEPLocal::Resposta("ConsultaCep", {});
             // Replacing zero characters inserts the text just before the closing tag, inside a
             // list that has no items. If the tag were not found, replace would throw and the test
             // would fail.
             r.replace(r.find("</return>"), 0, "01001000");
             s.Responde({200, "text/xml", r, 0});
         }},
    };
    return falhas;
}

class CEPFalhas : public CEPConsultaTest, public ::testing::WithParamInterface<FalhaCEP> {};

TEST_P(CEPFalhas, ConsultaAnswersNineAndWritesNothing) {
    // Runs after SetUp and before Janela() makes the window, so it overrides the good settings in
    // time.
    GetParam().prepara(*this, servico, bruto);
    // The service knows this code, so without the prepared failure the result would be 0.
    EXPECT_EQ(Janela()->Consulta("01001-000"), 9);
    EXPECT_EQ(Janela()->Dados.IDCidade, 0);
    EXPECT_EQ(Janela()->Dados.CEP, "");
    EXPECT_EQ(Cidades(), 0);
    EXPECT_EQ(Ceps(), 0);
}

// The last argument names each test after its case, so a failing one can be told from the report.
INSTANTIATE_TEST_SUITE_P(CEP, CEPFalhas, ::testing::ValuesIn(Falhas()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CEPConsultaTest, AFailingStatementGivesNineAndKeepsWhatWasInserted) {
    // A new city takes its number from this sequence, so the first lookup fails before anything is
    // written.
    Run("DROP SEQUENCE MORVA_FIN.SQ_CIDADE");
    EXPECT_EQ(Janela()->Consulta("01001-000"), 9);
    EXPECT_EQ(Cidades(), 0);
    Run("CREATE SEQUENCE MORVA_FIN.SQ_CIDADE START WITH 500");
    Run("CREATE TABLE MORVA.TMP_X (A NUMBER)"); // a schema change, so the next statements are translated anew
    // Now the city can be inserted and the statement on the CEP table fails after it, which shows
    // that the earlier insert is not rolled back.
    Run("DROP TABLE MORVA_FIN.CEP");
    EXPECT_EQ(Janela()->Consulta("01001-000"), 9);
    EXPECT_EQ(Cidades(), 1) << "the city inserted before the failure stays";
}

} // namespace
} // namespace kortavo::testing
