// A small HTTP server on 127.0.0.1 that stands in for an outside service: plain or TLS, on a port the
// system picks, every request kept, answered from a script or computed by a handler. The tests' local
// services and the host's demonstration gateway are made of it.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace localhttp {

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

} // namespace localhttp
