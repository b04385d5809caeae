// Local stand-ins for outside HTTP services: a scripted cpp-httplib server on 127.0.0.1 (plain or
// TLS, port picked by the system, every request kept), a raw-socket responder for the faults a real
// server cannot make, and certificates made on the spot.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

struct RecordedRequest {
    std::string Method;
    std::string Path; // with the query as sent
    std::vector<std::pair<std::string, std::string>> Headers;
    std::string Body;
    std::string Header(const std::string& name) const; // first of that name (any case), "" if none
};

struct ScriptedReply {
    int Status = 200;
    std::string ContentType = "text/xml; charset=utf-8";
    std::string Body;
    int DelayMs = 0; // waits before answering (time-outs)
};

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

class LocalHttpServer {
public:
    // Plain HTTP; with cert and key files, HTTPS.
    LocalHttpServer();
    LocalHttpServer(const std::string& certFile, const std::string& keyFile);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int Port() const { return port_; }
    // "http://127.0.0.1:<port><path>" (https for a TLS server).
    std::string Url(const std::string& path = "/") const;

    // Replies in order; once they run out, the last one repeats (a 500 when none was given).
    void Reply(ScriptedReply reply);
    // A reply computed from the request, for endpoints that answer by operation.
    void Handle(std::function<ScriptedReply(const RecordedRequest&)> handler);

    std::vector<RecordedRequest> Requests() const;

private:
    void Start();
    ScriptedReply Next(const RecordedRequest& request);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
    bool tls_ = false;
    mutable std::mutex mutex_;
    std::deque<ScriptedReply> replies_;
    ScriptedReply last_{500, "text/plain", "no reply scripted", 0};
    std::function<ScriptedReply(const RecordedRequest&)> handler_;
    std::vector<RecordedRequest> requests_;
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
