// The REST components and the plain GET client against local servers: what goes on the wire,
// bodies only where a method carries one, authenticators, and failures without an answer.
#include "platform/rest/REST.h"

#include "platform/core/Settings.h"
#include "tests/support/http/LocalHttpServer.h"

#include <gtest/gtest.h>

namespace {

using namespace rtl;
using testsupport::LocalHttpServer;
using testsupport::RawResponder;

// Drives HTTP clients against local servers, then compares what each server recorded with what the
// caller set. The tests that open connections first shorten the timeouts through the shared
// Settings instance, and a guard object takes those values back when the test ends. Calls are made
// one at a time, so the last recorded request belongs to the call that has just returned. URL
// joining and text encoding are checked without a server.
struct QuickSettings {
    QuickSettings() {
        Settings::Instance().Set("http.connect_timeout_ms", "2000");
        Settings::Instance().Set("http.timeout_ms", "1500");
    }
    // Settings is one instance shared by the whole process, so values left behind would reach
    // later tests. The destructor also runs when an exception leaves the test, and it covers
    // http.ca_file, which one test sets further on.
    ~QuickSettings() { Settings::Instance().Reset(); }
};

// The request holds the addresses of its sibling members, so a copied Call would still point into
// the original. Build it in place and keep it alive until the response has been read.
struct Call {
    TRESTClient client;
    TRESTRequest request;
    TRESTResponse response;
    explicit Call(const std::string& base) {
        client.BaseURL = base;
        request.Client = &client;
        request.Response = &response;
    }
};

TEST(RESTRequest, MethodsSendABodyOnlyWhereTheyCarryOne) {
    QuickSettings quick;
    LocalHttpServer server;
    server.Reply({200, "application/json", "{\"id\":\"1\"}", 0});
    // The keys are given out of alphabetical order, so a body written from a sorted container
    // would fail the comparison below.
    const TJSONObject body = {{"b", "2"}, {"a", "1"}};
    struct Case {
        TRESTRequestMethod method;
        const char* name;
        bool body;
    };
    for (const Case& c :
         {Case{TRESTRequestMethod::rmPOST, "POST", true}, Case{TRESTRequestMethod::rmPUT, "PUT", true},
          Case{TRESTRequestMethod::rmPATCH, "PATCH", true}, Case{TRESTRequestMethod::rmGET, "GET", false},
          Case{TRESTRequestMethod::rmDELETE, "DELETE", false}}) {
        Call call(server.Url("/api"));
        call.request.Method = c.method;
        call.request.Resource = "links/abc";
        // The body is added for GET and DELETE too, so an empty body at the server shows that
        // Execute left it out, not that there was none to send.
        call.request.AddBody(body);
        call.request.Execute();
        EXPECT_EQ(call.response.StatusCode, 200);
        EXPECT_EQ(call.response.Content, "{\"id\":\"1\"}");
        const auto seen = server.Requests().back();
        EXPECT_EQ(seen.Method, c.name);
        EXPECT_EQ(seen.Path, "/api/links/abc");
        if (c.body) {
            EXPECT_EQ(seen.Body, "{\"b\":\"2\",\"a\":\"1\"}") << c.name; // member order kept
            EXPECT_EQ(seen.Header("Content-Type"), "application/json") << c.name;
        } else {
            EXPECT_EQ(seen.Body, "") << c.name;
            EXPECT_EQ(seen.Header("Content-Type"), "") << c.name;
        }
    }
    // One recorded request for each of the five cases. The single reply set at the start answers
    // all of them.
    EXPECT_EQ(server.Requests().size(), 5u);
}

TEST(RESTRequest, JoinsBaseAndResourceWithOneSlash) {
    TRESTClient client;
    TRESTRequest request;
    request.Client = &client;
    struct Case {
        const char* base;
        const char* resource;
        const char* url;
    };
    for (const Case& c : {Case{"http://h/x", "r", "http://h/x/r"}, Case{"http://h/x/", "r", "http://h/x/r"},
                          Case{"http://h/x/", "/r", "http://h/x/r"}, Case{"http://h/x", "", "http://h/x"},
                          Case{"http://h/x", "r/1/void?amount=5", "http://h/x/r/1/void?amount=5"}}) {
        client.BaseURL = c.base;
        request.Resource = c.resource;
        EXPECT_EQ(request.FullURL(), c.url) << c.base << " + " << c.resource;
    }
}

TEST(RESTRequest, AuthenticatorsAddTheirHeader) {
    QuickSettings quick;
    LocalHttpServer server;
    server.Reply({200, "application/json", "{}", 0});
    // The client is given only the address of an authenticator, so both are declared before the
    // call and are destroyed after it.
    THTTPBasicAuthenticator basic;
    basic.Username = "usuario";
    basic.Password = "s3nh@";
    TOAuth2Authenticator bearer;
    bearer.AccessToken = "tok-123";
    Call call(server.Url("/"));
    call.client.Authenticator = &basic;
    call.request.Execute();
    EXPECT_EQ(server.Requests().back().Header("Authorization"), "Basic " + Base64Encode("usuario:s3nh@"));
    // Swapping the pointer on the same client is enough: the next Execute builds its header from
    // the new authenticator.
    call.client.Authenticator = &bearer;
    call.request.Execute();
    EXPECT_EQ(server.Requests().back().Header("Authorization"), "Bearer tok-123");
}

TEST(RESTRequest, AnyStatusIsAnAnswerAndNothingIsResent) {
    QuickSettings quick;
    LocalHttpServer server;
    for (const int status : {302, 401, 404, 415, 500, 503}) {
        server.Reply({status, "text/html", "<html>x</html>", 0});
        Call call(server.Url("/"));
        call.request.Method = TRESTRequestMethod::rmPOST;
        call.request.Execute();
        EXPECT_EQ(call.response.StatusCode, status);
        EXPECT_EQ(call.response.Content, "<html>x</html>");
    }
    // Six statuses and six requests. A second try after the 401 or the 503 would raise the count,
    // and repeating a POST could carry out its action twice.
    EXPECT_EQ(server.Requests().size(), 6u);
}

TEST(RESTRequest, RefusedTellsNothingWasSentAndOtherFailuresDoNot) {
    QuickSettings quick;
    auto failure = [](const std::string& url) -> std::pair<bool, std::string> {
        Call call(url);
        call.request.Method = TRESTRequestMethod::rmPOST;
        try {
            call.request.Execute();
        } catch (const ERESTClientError& e) {
            return {e.Refused(), e.Message()};
        }
        // The false returned below would satisfy EXPECT_FALSE by itself, so this line is what
        // fails the test when no exception comes.
        ADD_FAILURE() << "no error for " << url;
        return {false, ""};
    };
    EXPECT_TRUE(failure("http://127.0.0.1:" + std::to_string(testsupport::UnusedPort()) + "/").first);
    RawResponder silent("", false);
    EXPECT_FALSE(failure(silent.Url("/")).first);
    // The header announces 50 bytes and only 6 follow. The 200 has arrived by then, yet the cut
    // body still counts as a failure, and the request was clearly sent.
    RawResponder shortBody("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n{\"id\":");
    EXPECT_FALSE(failure(shortBody.Url("/")).first);
    testsupport::TestCertificates certs;
    LocalHttpServer other(certs.OtherHostCert, certs.ServerKey);
    Settings::Instance().Set("http.ca_file", certs.CAFile);
    EXPECT_FALSE(failure(other.Url("/")).first);
    // The server saw no request, yet Refused() is false here as well. A false value therefore does
    // not prove that the request arrived.
    EXPECT_TRUE(other.Requests().empty());
}

TEST(IdHTTP, GetsWithHeadersAndBasicAuthenticationAndRaisesOnErrorStatus) {
    QuickSettings quick;
    LocalHttpServer server;
    // Replies are used up in the order they were added: the first Get receives the 200, the second
    // the 404.
    server.Reply({200, "text/xml", "<retConsCad/>", 0});
    server.Reply({404, "text/plain", "nada", 0});
    TIdHTTP http;
    http.Request.CustomHeaders = {{"encode", "true"}, {"grupo", "G1"}};
    http.Request.BasicAuthentication = true;
    http.Request.Username = "u";
    http.Request.Password = "p";
    http.ReadTimeout = 1000;
    // Left bare, the & would begin another parameter and the # would begin a fragment. Encoded,
    // the value stays whole as 12%263%234.
    EXPECT_EQ(http.Get(server.Url("/q?cnpj=" + URLEncodeParam("12&3#4"))), "<retConsCad/>");
    const auto seen = server.Requests().back();
    EXPECT_EQ(seen.Method, "GET");
    EXPECT_EQ(seen.Path, "/q?cnpj=12%263%234");
    EXPECT_EQ(seen.Header("grupo"), "G1");
    EXPECT_EQ(seen.Header("encode"), "true");
    EXPECT_EQ(seen.Header("Authorization"), "Basic " + Base64Encode("u:p"));
    try {
        http.Get(server.Url("/q"));
        ADD_FAILURE() << "no error";
    } catch (const EIdHTTPProtocolException& e) {
        EXPECT_EQ(e.ErrorCode(), 404);
        EXPECT_EQ(e.ErrorMessage(), "nada");
    }
}

TEST(RESTHelpers, EncodesValuesAndBase64) {
    EXPECT_EQ(URLEncodeParam("aZ09-._~"), "aZ09-._~");
    // A blank becomes %20 and not a plus sign. The é takes two bytes in UTF-8, C3 and A9, and each
    // byte gets its own escape.
    EXPECT_EQ(URLEncodeParam("a b&c#d/é"), "a%20b%26c%23d%2F%C3%A9");
    EXPECT_EQ(Base64Encode(""), "");
    // These three inputs cover the padding cases: one leftover byte ends in two equal signs, two
    // leftover bytes in one, and a full group of three in none.
    EXPECT_EQ(Base64Encode("f"), "Zg==");
    EXPECT_EQ(Base64Encode("fo"), "Zm8=");
    EXPECT_EQ(Base64Encode("foo"), "Zm9v");
    EXPECT_EQ(Base64Encode("Aladdin:open sesame"), "QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
}

} // namespace
