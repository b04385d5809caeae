// Local stand-ins for outside HTTP services in the tests: the scripted server (shared with the
// host's demonstration), a raw-socket responder for the faults a real server cannot make, and
// certificates made on the spot.
#pragma once

#include "platform/localhttp/LocalHttpServer.h"

#include <atomic>
#include <string>
#include <thread>

namespace testsupport {

using localhttp::LocalHttpServer;
using localhttp::RecordedRequest;
using localhttp::ScriptedReply;

// PEM texts made with OpenSSL for one test run; nothing is checked in.
struct TestCertificates {
    std::string CAFile;     // the authority a client trusts
    std::string ServerCert; // signed by it, for 127.0.0.1 and localhost
    std::string ServerKey;
    std::string OtherHostCert;  // signed by it, for another host name only
    std::string SelfSignedCert; // signed by nobody the client trusts (same key)
    // Writes them under a fresh folder of the temporary directory, removed by the destructor.
    TestCertificates();
    ~TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

private:
    std::string folder_;
};

// Accepts connections on 127.0.0.1, reads the request head and body, writes the given bytes as they
// stand and closes; or never answers at all (closeAfter false keeps the socket open until stopped).
class RawResponder {
public:
    explicit RawResponder(std::string rawAnswer, bool closeAfter = true);
    ~RawResponder();
    RawResponder(const RawResponder&) = delete;
    RawResponder& operator=(const RawResponder&) = delete;
    int Port() const { return port_; }
    std::string Url(const std::string& path = "/") const;

private:
    void Serve();
    std::string answer_;
    bool closeAfter_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A port on 127.0.0.1 that nobody listens on (bound, then closed).
int UnusedPort();

} // namespace testsupport
