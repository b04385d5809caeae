// The libcurl transport against local servers: the request as sent, the answer as received, every
// way of getting no whole answer, certificates, and addresses without their secrets.
#include "platform/core/Settings.h"
#include "platform/http/Http.h"
#include "tests/support/http/LocalHttpServer.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using rtl::EHttpError;
using rtl::TCurlTransport;
using rtl::THttpOptions;
using rtl::THttpRequest;
using testsupport::LocalHttpServer;
using testsupport::RawResponder;

THttpOptions Quick() {
    THttpOptions o;
    o.ConnectTimeoutMs = 2000;
    o.TimeoutMs = 2000;
    return o;
}

THttpRequest Post(const std::string& url, std::string body = "<a/>") {
    THttpRequest r;
    r.URL = url;
    r.Headers = {{"Content-Type", "text/xml; charset=utf-8"}, {"SOAPAction", "\"urn:x#Op\""}};
    r.Body = std::move(body);
    return r;
}

EHttpError::TKind KindOf(TCurlTransport& t, const THttpRequest& r) {
    try {
        t.Send(r);
    } catch (const EHttpError& e) {
        return e.Kind();
    }
    ADD_FAILURE() << "no error";
    return EHttpError::hkOther;
}

TEST(HttpTransport, SendsMethodHeadersAndBodyAndReadsTheAnswer) {
    LocalHttpServer server;
    server.Reply({201, "application/json", "{\"ok\":true}", 0});
    TCurlTransport t(Quick());
    const auto answer = t.Send(Post(server.Url("/svc?x=1"), "<corpo>ção</corpo>"));
    EXPECT_EQ(answer.Status, 201);
    EXPECT_EQ(answer.Body, "{\"ok\":true}");
    EXPECT_EQ(rtl::MediaType(answer.ContentType), "application/json");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Method, "POST");
    EXPECT_EQ(requests[0].Path, "/svc?x=1");
    EXPECT_EQ(requests[0].Body, "<corpo>ção</corpo>");
    EXPECT_EQ(requests[0].Header("soapaction"), "\"urn:x#Op\"");
    EXPECT_EQ(requests[0].Header("Content-Type"), "text/xml; charset=utf-8");
}

TEST(HttpTransport, AnyStatusIsAnAnswer) {
    LocalHttpServer server;
    server.Reply({503, "text/html", "<html>fora</html>", 0});
    TCurlTransport t(Quick());
    THttpRequest get;
    get.Method = "GET";
    get.URL = server.Url("/");
    EXPECT_EQ(t.Send(get).Status, 503);
    EXPECT_EQ(server.Requests().at(0).Method, "GET");
}

TEST(HttpTransport, RefusedConnection) {
    TCurlTransport t(Quick());
    const std::string url = "http://127.0.0.1:" + std::to_string(testsupport::UnusedPort()) + "/s";
    EXPECT_EQ(KindOf(t, Post(url)), EHttpError::hkConnect);
}

TEST(HttpTransport, TimeOut) {
    RawResponder silent("", false);
    THttpOptions o = Quick();
    o.TimeoutMs = 300;
    TCurlTransport t(o);
    EXPECT_EQ(KindOf(t, Post(silent.Url())), EHttpError::hkTimeout);
}

TEST(HttpTransport, BodyCutShortOfItsLength) {
    RawResponder cut("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 100\r\n\r\n<a>curto");
    TCurlTransport t(Quick());
    EXPECT_EQ(KindOf(t, Post(cut.Url())), EHttpError::hkTruncated);
}

TEST(HttpTransport, OversizeBody) {
    LocalHttpServer server;
    server.Reply({200, "text/xml", std::string(5000, 'x'), 0});
    THttpOptions o = Quick();
    o.MaxResponseBytes = 1000;
    TCurlTransport t(o);
    EXPECT_EQ(KindOf(t, Post(server.Url())), EHttpError::hkTooLarge);
}

TEST(HttpTransport, MessagesNameTheAddressWithoutSecrets) {
    TCurlTransport t(Quick());
    const std::string url =
        "http://usuario:segredo@127.0.0.1:" + std::to_string(testsupport::UnusedPort()) + "/svc?token=abc#x";
    try {
        t.Send(Post(url));
        FAIL();
    } catch (const EHttpError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("127.0.0.1"), std::string::npos) << m;
        EXPECT_EQ(m.find("segredo"), std::string::npos) << m;
        EXPECT_EQ(m.find("usuario"), std::string::npos) << m;
        EXPECT_EQ(m.find("token"), std::string::npos) << m;
    }
}

TEST(HttpTransport, SafeAddress) {
    struct Case {
        const char* url;
        const char* safe;
    };
    for (const Case& c : std::vector<Case>{
             {"https://u:p@host:8443/a/b?q=1#f", "https://host:8443/a/b"},
             {"http://host/path", "http://host/path"},
             {"http://host?x", "http://host"},
             {"host:80/p", "host:80/p"},
         })
        EXPECT_EQ(rtl::SafeAddress(c.url), c.safe) << c.url;
}

TEST(HttpTransport, OptionsFromSettings) {
    auto& s = rtl::Settings::Instance();
    s.Set("http.ca_file", "/tmp/ca.pem");
    s.Set("http.connect_timeout_ms", "1500");
    s.Set("http.timeout_ms", "4500");
    const THttpOptions o = THttpOptions::FromSettings();
    EXPECT_EQ(o.CAFile, "/tmp/ca.pem");
    EXPECT_EQ(o.ConnectTimeoutMs, 1500);
    EXPECT_EQ(o.TimeoutMs, 4500);
    s.Set("http.timeout_ms", "0");
    EXPECT_THROW(THttpOptions::FromSettings(), rtl::Exception);
    s.Reset();
}

// One set of certificates for the suite: making keys is the slow part.
class HttpTls : public ::testing::Test {
protected:
    static void SetUpTestSuite() { shared = std::make_unique<testsupport::TestCertificates>(); }
    static void TearDownTestSuite() { shared.reset(); }
    static inline std::unique_ptr<testsupport::TestCertificates> shared;
    const testsupport::TestCertificates& certs = *shared;
    THttpOptions Trusting() {
        THttpOptions o = Quick();
        o.CAFile = certs.CAFile;
        return o;
    }
};

TEST_F(HttpTls, TrustedCertificateForThisHost) {
    LocalHttpServer server(certs.ServerCert, certs.ServerKey);
    server.Reply({200, "text/xml", "<ok/>", 0});
    TCurlTransport t(Trusting());
    EXPECT_EQ(t.Send(Post(server.Url())).Body, "<ok/>");
}

TEST_F(HttpTls, UntrustedCertificate) {
    LocalHttpServer server(certs.SelfSignedCert, certs.ServerKey);
    TCurlTransport t(Trusting());
    EXPECT_EQ(KindOf(t, Post(server.Url())), EHttpError::hkCertificate);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpTls, CertificateForAnotherHost) {
    LocalHttpServer server(certs.OtherHostCert, certs.ServerKey);
    TCurlTransport t(Trusting());
    EXPECT_EQ(KindOf(t, Post(server.Url())), EHttpError::hkCertificate);
    EXPECT_TRUE(server.Requests().empty());
}

} // namespace
