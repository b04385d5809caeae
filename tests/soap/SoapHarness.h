// A local endpoint and a client on the tests' contract: replies scripted, requests kept.
#pragma once

#include "platform/core/Settings.h"
#include "tests/soap/TestContract.h"
#include "tests/support/http/LocalHttpServer.h"

#include <gtest/gtest.h>
#include <string>

namespace soaptest {

// Gives SOAP tests a client wired to a local HTTP server. The constructor registers the test
// contract, seals the registries and points rio at the server. A test scripts a reply with Answer,
// which wraps the body in an envelope, calls through rio, then reads the last request body with
// Sent.
inline std::string Envelope(const std::string& body) {
    return R"(<?xml version="1.0" encoding="utf-8"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" )"
           R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">)"
           R"(<s:Body>)" +
           body + "</s:Body></s:Envelope>";
}

class SoapTest : public ::testing::Test {
protected:
    SoapTest() : rio(registries) {
        RegistraContrato(registries);
        registries.Seal();
        rtl::Settings::Instance().Set("http.connect_timeout_ms", "2000");
        rtl::Settings::Instance().Set("http.timeout_ms", "3000");
        rio.SetURL(server.Url("/servico.svc"));
    }
    // Settings is one shared instance, so without the reset these timeouts would carry over into
    // later tests.
    ~SoapTest() override { rtl::Settings::Instance().Reset(); }

    void Answer(const std::string& body, int status = 200) {
        server.Reply({status, "text/xml; charset=utf-8", Envelope(body), 0});
    }
    std::string Sent() const {
        const auto r = server.Requests();
        return r.empty() ? std::string() : r.back().Body;
    }

    // Declared before rio, which is constructed from it and destroyed ahead of it.
    rtl::TSoapRegistries registries;
    testsupport::LocalHttpServer server;
    rtl::THTTPRIO rio;
};

} // namespace soaptest
