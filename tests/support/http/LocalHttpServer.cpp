// The raw responder and the on-the-spot certificates of the tests' local services.
#include "tests/support/http/LocalHttpServer.h"

#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

// --- certificates -------------------------------------------------------------------------------

struct KeyFree {
    // OpenSSL objects need their own free functions, so these deleters let unique_ptr release them
    // even when a later step throws.
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

// EVP_RSA_gen returns null on failure; turning that into an exception means callers never hold an
// empty Key.
Key NewKey() {
    Key key(EVP_RSA_gen(2048));
    if (!key) throw std::runtime_error("key generation failed");
    return key;
}

// For a self-signed certificate issuer and cert are the same object. The context has no
// configuration database, so value must be complete in itself.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (ext == nullptr) throw std::runtime_error("certificate extension failed");
    // X509_add_ext stores a copy (-1 appends it at the end), so ext still belongs to this function
    // and is freed next.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A null issuer makes the certificate self-signed: its own name becomes the issuer name and its
// own key signs. Pass issuer and issuerKey together, as each falls back separately.
Cert NewCert(const char* commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, long serial, bool ca,
             const char* altNames) {
    Cert cert(X509_new());
    // X.509 versions count from zero: 2 means v3, the version that carries extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Offsets are in seconds from now. Starting an hour back tolerates a small clock difference;
    // the end is a day ahead.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600L * 24);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                               -1, -1, 0);
    // The subject name must be set before this point, because a self-signed certificate copies its
    // issuer name from itself.
    X509* signer = issuer != nullptr ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    AddExtension(cert.get(), signer, NID_basic_constraints, ca ? "critical,CA:TRUE" : "CA:FALSE");
    if (ca) AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    if (altNames != nullptr) AddExtension(cert.get(), signer, NID_subject_alt_name, altNames);
    // Signing comes last since the signature covers every field set above.
    if (X509_sign(cert.get(), issuerKey != nullptr ? issuerKey : key, EVP_sha256()) == 0)
        throw std::runtime_error("certificate signing failed");
    return cert;
}

void WriteCert(const std::string& path, X509* cert) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) throw std::runtime_error("cannot write " + path);
    PEM_write_X509(f, cert);
    std::fclose(f);
}

void WriteKey(const std::string& path, EVP_PKEY* key) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) throw std::runtime_error("cannot write " + path);
    // No cipher and no passphrase: the key is written unencrypted, so a server can load it without
    // a prompt.
    PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
}

} // namespace

TestCertificates::TestCertificates() {
    // mkdtemp replaces the Xs in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/morva-certs-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a certificate folder");
    folder_ = pattern;
    Key caKey = NewKey();
    Cert ca = NewCert("Morva Test CA", caKey.get(), nullptr, nullptr, 1, true, nullptr);
    // One key serves the three end certificates, so ServerKey pairs with whichever of them a
    // server loads.
    Key serverKey = NewKey();
    Cert server =
        NewCert("127.0.0.1", serverKey.get(), ca.get(), caKey.get(), 2, false, "IP:127.0.0.1,DNS:localhost");
    Cert other = NewCert("outro.exemplo.invalid", serverKey.get(), ca.get(), caKey.get(), 3, false,
                         "DNS:outro.exemplo.invalid");
    // Carries the right names but has no issuer, so here it is the chain check that fails.
    Cert self =
        NewCert("127.0.0.1", serverKey.get(), nullptr, nullptr, 4, false, "IP:127.0.0.1,DNS:localhost");
    CAFile = folder_ + "/ca.pem";
    ServerCert = folder_ + "/server.pem";
    ServerKey = folder_ + "/server.key";
    OtherHostCert = folder_ + "/other.pem";
    SelfSignedCert = folder_ + "/self.pem";
    WriteCert(CAFile, ca.get());
    WriteCert(ServerCert, server.get());
    WriteKey(ServerKey, serverKey.get());
    WriteCert(OtherHostCert, other.get());
    WriteCert(SelfSignedCert, self.get());
}

TestCertificates::~TestCertificates() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

// --- the raw responder --------------------------------------------------------------------------

namespace {

// Returns a listening descriptor that the caller must close, and puts its port in the parameter.
int ListenLocal(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, so tests running side by side do not collide.
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        throw std::runtime_error("bind on 127.0.0.1 failed");
    }
    // The chosen port is known only after bind, so it is read back from the socket.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

// Reads the head and as much body as Content-Length says, so the client sees its request taken.
void ReadRequest(int fd) {
    std::string data;
    char buf[4096];
    // npos means the head is still incomplete. Afterwards need is the whole request's size: a
    // 50-byte head with Content-Length 10 gives 50 + 4 + 10 = 64.
    std::size_t need = std::string::npos;
    while (true) {
        pollfd p{fd, POLLIN, 0};
        // Two seconds of silence end the reading without an error, and Serve then answers anyway.
        if (::poll(&p, 1, 2000) <= 0) return;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        data.append(buf, static_cast<std::size_t>(n));
        // The blank line may arrive split over two reads, so the search covers everything received
        // so far.
        const auto head = data.find("\r\n\r\n");
        if (head == std::string::npos) continue;
        if (need == std::string::npos) {
            need = head + 4;
            // Header names ignore case, hence the lowered copy. The 15 skips "content-length:",
            // and strtoul passes over blanks before the number.
            std::string lower = data.substr(0, head);
            for (auto& ch : lower)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            const auto cl = lower.find("content-length:");
            if (cl != std::string::npos) need += std::strtoul(lower.c_str() + cl + 15, nullptr, 10);
        }
        if (data.size() >= need) return;
    }
}

} // namespace

// The socket listens before the thread starts, so a client may connect as soon as the constructor
// returns; the connection waits in the backlog until Serve accepts it.
RawResponder::RawResponder(std::string rawAnswer, bool closeAfter)
    : answer_(std::move(rawAnswer)), closeAfter_(closeAfter) {
    listen_ = ListenLocal(port_);
    thread_ = std::thread([this] { Serve(); });
}

// Handles one connection at a time. The 50 ms poll bounds how long an idle loop takes to notice
// stop_.
void RawResponder::Serve() {
    while (!stop_) {
        pollfd p{listen_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept(listen_, nullptr, nullptr);
        if (fd < 0) continue;
        ReadRequest(fd);
        // MSG_NOSIGNAL turns a client that has hung up into an error return instead of a SIGPIPE
        // that would end the test process.
        if (!answer_.empty()) ::send(fd, answer_.data(), answer_.size(), MSG_NOSIGNAL);
        if (!closeAfter_)
            while (!stop_)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::close(fd);
    }
}

// The thread uses listen_ until it ends, so the order is stop, join, close.
RawResponder::~RawResponder() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(listen_);
}

// The path is appended as given and should start with a slash.
std::string RawResponder::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int UnusedPort() {
    int port = 0;
    // Binding once finds a port that was free; closing it makes later connections be refused
    // unless another process takes it.
    const int fd = ListenLocal(port);
    ::close(fd);
    return port;
}

} // namespace testsupport
