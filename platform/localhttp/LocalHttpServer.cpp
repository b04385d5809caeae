// The scripted local server: cpp-httplib on 127.0.0.1, each request kept and answered from a script
// or a handler.
#include "platform/localhttp/LocalHttpServer.h"

#include <cctype>
#include <chrono>
#include <httplib.h>
#include <stdexcept>

namespace localhttp {

namespace {

// Runs a cpp-httplib server on its own thread and answers each request from a handler or a queue
// of replies. The constructors return only once the server is listening, so Url can be used
// straight away. Each request passes through Next, which records it and picks the reply. The
// server's threads and the owner share the queue, the handler and the record, all guarded by
// mutex_.
bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

std::string RecordedRequest::Header(const std::string& name) const {
    for (const auto& [key, value] : Headers)
        if (SameText(key, name)) return value;
    return {};
}

struct LocalHttpServer::Impl {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
};

LocalHttpServer::LocalHttpServer() : impl_(std::make_unique<Impl>()) {
    impl_->server = std::make_unique<httplib::Server>();
    Start();
}

LocalHttpServer::LocalHttpServer(const std::string& certFile, const std::string& keyFile)
    : impl_(std::make_unique<Impl>()), tls_(true) {
    impl_->server = std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str());
    // Checked before Start, so a bad certificate or key fails here with no thread running yet.
    if (!impl_->server->is_valid()) throw std::runtime_error("TLS server could not load its certificate");
    Start();
}

void LocalHttpServer::Start() {
    auto& server = *impl_->server;
    // Runs on the server's threads and uses this object, so the destructor must stop them before
    // the members go.
    auto serve = [this](const httplib::Request& req, httplib::Response& res) {
        RecordedRequest r;
        r.Method = req.method;
        // The target still carries the query, which path lacks: "/a?x=1" against "/a".
        r.Path = req.target.empty() ? req.path : req.target;
        for (const auto& [key, value] : req.headers)
            r.Headers.emplace_back(key, value);
        r.Body = req.body;
        const ScriptedReply reply = Next(r);
        // Sleeps after Next has released the mutex, so a slow reply does not hold up the owner or
        // other requests.
        if (reply.DelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.DelayMs));
        res.status = reply.Status;
        res.set_content(reply.Body, reply.ContentType.c_str());
    };
    for (const char* pattern : {".*"}) {
        server.Get(pattern, serve);
        server.Post(pattern, serve);
        server.Put(pattern, serve);
        server.Delete(pattern, serve);
        server.Patch(pattern, serve);
    }
    // Binding comes before the thread starts, so port_ is set, and a failure thrown, on the
    // constructing thread.
    port_ = server.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("local server could not bind 127.0.0.1");
    impl_->thread = std::thread([&server] { server.listen_after_bind(); });
    // Waits for the listener, because a stop sent before it runs would have no effect and the
    // destructor's join would then hang.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalHttpServer::~LocalHttpServer() {
    // The stop ends the listening loop; joining first would wait forever.
    impl_->server->stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

std::string LocalHttpServer::Url(const std::string& path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpServer::Reply(ScriptedReply reply) {
    std::lock_guard lock(mutex_);
    replies_.push_back(std::move(reply));
}

// While a handler is set the queued replies stay untouched; an empty function brings the script
// back.
void LocalHttpServer::Handle(std::function<ScriptedReply(const RecordedRequest&)> handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

// Returns a copy, so the caller can read it while further requests arrive.
std::vector<RecordedRequest> LocalHttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

ScriptedReply LocalHttpServer::Next(const RecordedRequest& request) {
    std::function<ScriptedReply(const RecordedRequest&)> handler;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        handler = handler_;
        if (!handler) {
            if (!replies_.empty()) {
                // With A and B queued, three requests get A, B and B, since last_ keeps the reply
                // just taken.
                last_ = std::move(replies_.front());
                replies_.pop_front();
            }
            return last_;
        }
    }
    // Called on a copy and outside the lock, so a handler may itself use Requests or Reply without
    // deadlock; it may run on several threads at once.
    return handler(request);
}

} // namespace localhttp
