// The libcurl transport: one easy handle per call, the answer gathered up to its size limit.
#include "platform/http/Http.h"

#include "platform/core/Settings.h"

#include <algorithm>
#include <cctype>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace rtl {

namespace {

// Sends one HTTP request through libcurl and ends in either a whole answer or an EHttpError. The
// options come from the settings or from the caller; building a transport checks the time-outs and
// starts libcurl. Each Send then makes its own easy handle, lets the two callbacks fill a Gathered
// on its stack, and moves the result into the response only once the transfer has succeeded. Calls
// therefore share nothing but the options, and error messages name the target through SafeAddress.
long SettingNumber(const char* key, long def) {
    const std::string text = Settings::Instance().Get(key, "");
    if (text.empty()) return def;
    try {
        std::size_t used = 0;
        const long value = std::stol(text, &used);
        // "30s" parses as 30 with used at 2 of 3 characters, so it ends in the throw below, as do
        // "0" and the numbers stol itself rejects.
        if (used == text.size() && value > 0) return value;
    } catch (const std::exception&) {
    }
    throw Exception("Valor inválido na configuração " + std::string(key) + ".");
}

// libcurl must be initialised before the first easy handle; call_once keeps that to a single run
// even when several threads build transports.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Gathered {
    std::string body;
    THttpHeaders headers;
    std::size_t limit = 0;
    bool tooLarge = false;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* g = static_cast<Gathered*>(user);
    const std::size_t n = size * count;
    // Checked before appending, so the body never outgrows the limit: with a limit of 10 and 8
    // bytes held, 2 more fit and 3 abort. The flag later tells Failure that the write error was
    // raised here.
    if (g->body.size() + n > g->limit) {
        g->tooLarge = true;
        return 0; // aborts the transfer
    }
    g->body.append(data, n);
    return n;
}

std::string TrimText(std::string_view s) {
    // isspace is undefined for negative values, which accented bytes give where char is signed,
    // hence the cast.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return std::string(s);
}

// Any return other than n would abort the transfer, so lines without a colon, such as the blank
// one that ends the headers, are skipped but still accepted. Only the first colon splits: "X-Time:
// 10:20" keeps "10:20" as its value.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* g = static_cast<Gathered*>(user);
    const std::size_t n = size * count;
    const std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
        g->headers.clear(); // a new answer (after 100 Continue) starts afresh
        return n;
    }
    const auto colon = line.find(':');
    if (colon != std::string_view::npos)
        g->headers.emplace_back(TrimText(line.substr(0, colon)), TrimText(line.substr(colon + 1)));
    return n;
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// Sorts libcurl's codes into the kinds callers can tell apart. A time-out while connecting also
// arrives as CURLE_OPERATION_TIMEDOUT, so it counts as hkTimeout, not hkConnect.
EHttpError Failure(CURLcode code, const Gathered& g, const std::string& address) {
    switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return {EHttpError::hkConnect, "Não foi possível conectar a " + address + "."};
    case CURLE_OPERATION_TIMEDOUT:
        return {EHttpError::hkTimeout, "Tempo esgotado aguardando " + address + "."};
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
        return {EHttpError::hkCertificate, "Certificado do servidor recusado em " + address + "."};
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return {EHttpError::hkTruncated, "Resposta incompleta de " + address + "."};
    case CURLE_WRITE_ERROR:
        if (g.tooLarge) return {EHttpError::hkTooLarge, "Resposta grande demais de " + address + "."};
        break;
    default:
        break;
    }
    return {EHttpError::hkOther,
            "Falha na comunicação com " + address + ": " + curl_easy_strerror(code) + "."};
}

} // namespace

// Each default of the struct serves as the fallback for its own setting; a malformed number throws
// instead of quietly keeping the default.
THttpOptions THttpOptions::FromSettings() {
    THttpOptions o;
    o.CAFile = Settings::Instance().Get("http.ca_file", "");
    o.ConnectTimeoutMs = SettingNumber("http.connect_timeout_ms", o.ConnectTimeoutMs);
    o.TimeoutMs = SettingNumber("http.timeout_ms", o.TimeoutMs);
    o.MaxResponseBytes = static_cast<std::size_t>(
        SettingNumber("http.max_response_bytes", static_cast<long>(o.MaxResponseBytes)));
    return o;
}

TCurlTransport::TCurlTransport(THttpOptions options) : options_(std::move(options)) {
    // Options handed in directly have not passed through SettingNumber, so they are checked again
    // here.
    if (options_.ConnectTimeoutMs <= 0 || options_.TimeoutMs <= 0)
        throw Exception("Os tempos de espera HTTP precisam ser positivos.");
    GlobalInit();
}

THttpResponse TCurlTransport::Send(const THttpRequest& request) {
    const std::string address = SafeAddress(request.URL);
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) throw EHttpError(EHttpError::hkOther, "Falha ao preparar a chamada a " + address + ".");
    CURL* c = curl.get();
    Gathered g;
    g.limit = options_.MaxResponseBytes;
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    for (const auto& [name, value] : request.Headers) {
        // libcurl takes "Name:" as an order to drop that header; "Name;" is its form for sending
        // one with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        curl_slist* next = curl_slist_append(headers.get(), line.c_str());
        if (next == nullptr)
            throw EHttpError(EHttpError::hkOther, "Falha ao preparar a chamada a " + address + ".");
        // The append returns the head of the list, the same pointer once the list has begun, so
        // ownership is let go first; otherwise reset would free the list just extended. On null
        // the old list is still owned and the throw frees it.
        headers.release();
        headers.reset(next);
    }
    curl_easy_setopt(c, CURLOPT_URL, request.URL.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // A 302 thus comes back to the caller as an ordinary answer, with its status and headers.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.CAFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, options_.CAFile.c_str());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, options_.ConnectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, options_.TimeoutMs);
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.Method.c_str());
    if (request.Method == "GET") {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else if (request.Method != "HEAD" && !(request.Method == "DELETE" && request.Body.empty())) {
        // libcurl keeps this pointer without copying, so request.Body must stay unchanged until
        // the transfer ends. The explicit size lets a body with zero bytes in it go out whole.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.Body.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.Body.size()));
    }
    if (headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &g);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &g);
    const CURLcode code = curl_easy_perform(c);
    if (code != CURLE_OK) throw Failure(code, g, address);
    THttpResponse response;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.Status);
    const char* type = nullptr;
    // The string belongs to the handle, so it is copied into the response before the handle is
    // freed.
    curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type);
    if (type != nullptr) response.ContentType = type;
    response.Headers = std::move(g.headers);
    response.Body = std::move(g.body);
    return response;
}

std::string SafeAddress(std::string_view url) {
    std::string scheme;
    const auto sep = url.find("://");
    if (sep != std::string_view::npos) {
        scheme = std::string(url.substr(0, sep + 3));
        url.remove_prefix(sep + 3);
    }
    const auto end = url.find_first_of("?#");
    url = url.substr(0, end);
    const auto slash = url.find('/');
    std::string_view authority = url.substr(0, slash);
    const std::string_view path = slash == std::string_view::npos ? std::string_view() : url.substr(slash);
    const auto at = authority.rfind('@');
    if (at != std::string_view::npos) authority.remove_prefix(at + 1);
    return scheme + std::string(authority) + std::string(path);
}

// "Text/XML; charset=utf-8" gives "text/xml"; without a semicolon the whole value is taken, and an
// empty one stays empty.
std::string MediaType(std::string_view contentType) {
    const std::string base = TrimText(contentType.substr(0, contentType.find(';')));
    std::string lower(base.size(), ' ');
    std::transform(base.begin(), base.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return lower;
}

} // namespace rtl
