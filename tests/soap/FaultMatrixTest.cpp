// Every way a call can fail, each a clear error of its kind naming operation and address: no value,
// out arguments untouched, nothing leaked.
#include "tests/soap/SoapHarness.h"

#include <functional>
#include <memory>

namespace {

using namespace soaptest;
using rtl::TSoapArgs;
using rtl::TSoapValue;

enum class Kind { Connect, Timeout, Truncated, TooLarge, Certificate, Fault, Status, Shape };

struct Row {
    const char* name;
    std::string operation;
    std::function<void(testsupport::LocalHttpServer&)> script; // on the harness' plain server
    Kind kind;
    std::string detail; // a text the error carries (fault text, status, bad text)
};

std::string Response(const std::string& op, const std::string& inner) {
    return Envelope("<" + op + "Response xmlns=\"http://tempuri.org/\">" + inner + "</" + op + "Response>");
}

std::string Fault() {
    return Envelope("<s:Fault><faultcode>s:Client</faultcode><faultstring>Protocolo inexistente</faultstring>"
                    "<detail><erro>42</erro></detail></s:Fault>");
}

void Reply(testsupport::LocalHttpServer& s, int status, const std::string& type, const std::string& body) {
    s.Reply({status, type, body, 0});
}

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"FaultUnder500", "Trocar", [](auto& s) { Reply(s, 500, "text/xml", Fault()); }, Kind::Fault,
         "Protocolo inexistente"},
        {"FaultUnder200", "Trocar", [](auto& s) { Reply(s, 200, "text/xml; charset=utf-8", Fault()); },
         Kind::Fault, "Protocolo inexistente"},
        {"NotFoundWithoutFault", "Trocar", [](auto& s) { Reply(s, 404, "text/html", "<html>404</html>"); },
         Kind::Status, "404"},
        {"UnavailableWithoutFault", "Trocar", [](auto& s) { Reply(s, 503, "text/plain", "fora do ar"); },
         Kind::Status, "503"},
        {"ServerErrorWithoutFault", "Trocar", [](auto& s) { Reply(s, 500, "text/xml", "<erro/>"); },
         Kind::Status, "500"},
        {"HtmlUnder200", "Trocar",
         [](auto& s) { Reply(s, 200, "text/html", "<html><body>ok</body></html>"); }, Kind::Shape,
         "text/html"},
        {"NotXmlUnder200", "Trocar", [](auto& s) { Reply(s, 200, "text/xml", "isto não é xml <"); },
         Kind::Shape, ""},
        {"AnotherOperationsAnswer", "Trocar",
         [](auto& s) { Reply(s, 200, "text/xml", Response("Contar", "<ContarResult>1</ContarResult>")); },
         Kind::Shape, "ContarResponse"},
        {"OutParameterMissing", "Trocar",
         [](auto& s) { Reply(s, 200, "text/xml", Response("Trocar", "<texto>novo</texto>")); }, Kind::Shape,
         ""},
        {"IntNotOfItsType", "Trocar",
         [](auto& s) {
             Reply(s, 200, "text/xml", Response("Trocar", "<texto>a</texto><contagem>12a</contagem>"));
         },
         Kind::Shape, "12a"},
        {"BooleanNotOfItsType", "Logico",
         [](auto& s) { Reply(s, 200, "text/xml", Response("Logico", "<LogicoResult>sim</LogicoResult>")); },
         Kind::Shape, "sim"},
        {"UnsignedByteNotOfItsType", "Octeto",
         [](auto& s) { Reply(s, 200, "text/xml", Response("Octeto", "<OctetoResult>300</OctetoResult>")); },
         Kind::Shape, "300"},
        {"DateTimeNotOfItsType", "Momento",
         [](auto& s) {
             Reply(s, 200, "text/xml",
                   Response("Momento", "<MomentoResult>2024-02-30T00:00:00</MomentoResult>"));
         },
         Kind::Shape, "2024-02-30T00:00:00"},
        {"UnknownEnumerationText", "Conta",
         [](auto& s) { Reply(s, 200, "text/xml", Response("Conta", "<ContaResult>Salario</ContaResult>")); },
         Kind::Shape, "Salario"},
        {"OversizeBody", "Trocar",
         [](auto& s) {
             rtl::Settings::Instance().Set("http.max_response_bytes", "4096");
             Reply(s, 200, "text/xml", Response("Trocar", "<texto>" + std::string(8000, 'x') + "</texto>"));
         },
         Kind::TooLarge, ""},
        {"TimeOut", "Trocar",
         [](auto& s) {
             rtl::Settings::Instance().Set("http.timeout_ms", "300");
             s.Reply({200, "text/xml", Response("Trocar", "<texto>a</texto><contagem>1</contagem>"), 1500});
         },
         Kind::Timeout, ""},
    };
    return rows;
}

class FaultMatrix : public SoapTest, public ::testing::WithParamInterface<Row> {
protected:
    // The call with the two out-capable arguments of Trocar, or none for the others.
    void Expect(const Row& row, const std::string& address) {
        TSoapArgs args;
        if (row.operation == "Trocar") {
            args.push_back({"texto", "velho"});
            args.push_back({"contagem", 77});
        }
        std::string message;
        Kind kind{};
        try {
            TSoapValue v = rio.Invoke(IServicoTeste(), row.operation, args);
            FAIL() << "no error, a value came back";
        } catch (const rtl::ERemotableException& e) {
            kind = Kind::Fault, message = e.what();
            EXPECT_EQ(e.FaultCode, "s:Client");
            EXPECT_EQ(e.FaultString, "Protocolo inexistente");
            EXPECT_EQ(e.FaultDetail, "<erro>42</erro>");
        } catch (const rtl::ESOAPHTTPException& e) {
            kind = Kind::Status, message = e.what();
            EXPECT_EQ(std::to_string(e.StatusCode), row.detail);
        } catch (const rtl::ESOAPResponseError& e) {
            kind = Kind::Shape, message = e.what();
            EXPECT_EQ(e.Operation, row.operation);
            if (!row.detail.empty()) {
                EXPECT_EQ(e.BadText, row.detail);
            }
        } catch (const rtl::EHttpError& e) {
            message = e.what();
            switch (e.Kind()) {
            case rtl::EHttpError::hkConnect:
                kind = Kind::Connect;
                break;
            case rtl::EHttpError::hkTimeout:
                kind = Kind::Timeout;
                break;
            case rtl::EHttpError::hkTruncated:
                kind = Kind::Truncated;
                break;
            case rtl::EHttpError::hkTooLarge:
                kind = Kind::TooLarge;
                break;
            case rtl::EHttpError::hkCertificate:
                kind = Kind::Certificate;
                break;
            case rtl::EHttpError::hkOther:
                ADD_FAILURE() << message;
                break;
            }
        }
        EXPECT_EQ(static_cast<int>(kind), static_cast<int>(row.kind)) << message;
        EXPECT_NE(message.find(row.operation), std::string::npos) << message;
        EXPECT_NE(message.find(address), std::string::npos) << message;
        if (!row.detail.empty()) {
            EXPECT_NE(message.find(row.detail), std::string::npos) << message;
        }
        if (row.operation == "Trocar") {
            EXPECT_EQ(*args[0].Value.Text(), "velho") << "out arguments untouched";
            EXPECT_EQ(*args[1].Value.Integer(), 77) << "out arguments untouched";
        }
    }
};

TEST_P(FaultMatrix, AClearErrorOfItsKind) {
    GetParam().script(server);
    Expect(GetParam(), "127.0.0.1:" + std::to_string(server.Port()) + "/servico.svc");
}

INSTANTIATE_TEST_SUITE_P(Soap, FaultMatrix, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return std::string(info.param.name); });

class TransportFaults : public FaultMatrix {};

TEST_F(TransportFaults, RefusedConnection) {
    const int port = testsupport::UnusedPort();
    rio.SetURL("http://usuario:senha@127.0.0.1:" + std::to_string(port) + "/servico.svc?chave=segredo");
    Expect({"RefusedConnection", "Trocar", nullptr, Kind::Connect, ""},
           "http://127.0.0.1:" + std::to_string(port) + "/servico.svc.");
}

TEST_F(TransportFaults, BodyCutShortOfItsLength) {
    testsupport::RawResponder cut("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 400\r\n\r\n"
                                  "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">");
    rio.SetURL(cut.Url("/servico.svc"));
    Expect({"Truncated", "Trocar", nullptr, Kind::Truncated, ""},
           "127.0.0.1:" + std::to_string(cut.Port()) + "/servico.svc");
}

class TlsFaults : public FaultMatrix {
protected:
    static void SetUpTestSuite() { certs = std::make_unique<testsupport::TestCertificates>(); }
    static void TearDownTestSuite() { certs.reset(); }
    static inline std::unique_ptr<testsupport::TestCertificates> certs;
    void Run(const std::string& cert) {
        rtl::Settings::Instance().Set("http.ca_file", certs->CAFile);
        testsupport::LocalHttpServer tls(cert, certs->ServerKey);
        tls.Reply({200, "text/xml", Response("Trocar", "<texto>a</texto><contagem>1</contagem>"), 0});
        rio.SetURL(tls.Url("/servico.svc"));
        Expect({"Tls", "Trocar", nullptr, Kind::Certificate, ""},
               "127.0.0.1:" + std::to_string(tls.Port()) + "/servico.svc");
        EXPECT_TRUE(tls.Requests().empty());
    }
};

TEST_F(TlsFaults, UntrustedCertificate) {
    Run(certs->SelfSignedCert);
}

TEST_F(TlsFaults, CertificateForAnotherHost) {
    Run(certs->OtherHostCert);
}

TEST_F(TlsFaults, TrustedCertificateAnswers) {
    rtl::Settings::Instance().Set("http.ca_file", certs->CAFile);
    testsupport::LocalHttpServer tls(certs->ServerCert, certs->ServerKey);
    tls.Reply({200, "text/xml", Response("Trocar", "<texto>a</texto><contagem>1</contagem>"), 0});
    rio.SetURL(tls.Url("/servico.svc"));
    TSoapArgs args;
    args.push_back({"texto", "velho"});
    args.push_back({"contagem", TSoapValue()});
    rio.Invoke(IServicoTeste(), "Trocar", args);
    EXPECT_EQ(*args[0].Value.Text(), "a");
}

} // namespace
