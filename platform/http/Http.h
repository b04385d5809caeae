// The one HTTP transport of the outside-service clients (SOAP and REST): a small request/answer
// interface, its libcurl implementation and the settings it takes (certificates, time-outs).
#pragma once

#include "platform/core/SysUtils.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rtl {

using THttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct THttpRequest {
    std::string Method = "POST"; // "GET", "POST", "PUT", "DELETE", ...
    std::string URL;
    THttpHeaders Headers; // sent as given; no header is ever logged or echoed in a message
    std::string Body;
};

struct THttpResponse {
    long Status = 0;
    std::string ContentType; // as the server sent it, empty when absent
    THttpHeaders Headers;
    std::string Body;
};

// What one call may take. Defaults come from the settings http.ca_file, http.connect_timeout_ms,
// http.timeout_ms and http.max_response_bytes.
struct THttpOptions {
    std::string CAFile;            // empty: the system's trusted certificates
    long ConnectTimeoutMs = 10000; // never 0: libcurl would wait forever
    long TimeoutMs = 30000;        // the whole call
    std::size_t MaxResponseBytes = 16u << 20;

    static THttpOptions FromSettings();
};

// A failure to get an answer at all. The message names the address without user, password or query.
class EHttpError : public Exception {
public:
    enum TKind { hkConnect, hkTimeout, hkCertificate, hkTruncated, hkTooLarge, hkOther };
    EHttpError(TKind kind, const std::string& message) : Exception(message, "EHttpError"), kind_(kind) {}
    TKind Kind() const { return kind_; }

private:
    TKind kind_;
};

// The seam the clients talk to; tests may put a double behind it.
class THttpTransport {
public:
    virtual ~THttpTransport() = default;
    // Any status is an answer; only the lack of a whole answer raises EHttpError.
    virtual THttpResponse Send(const THttpRequest& request) = 0;
};

// libcurl: certificate and host verification always on, http and https only, no redirects.
class TCurlTransport : public THttpTransport {
public:
    explicit TCurlTransport(THttpOptions options = THttpOptions::FromSettings());
    THttpResponse Send(const THttpRequest& request) override;
    const THttpOptions& Options() const { return options_; }

private:
    THttpOptions options_;
};

// "scheme://host[:port]/path" of a URL: user, password, query and fragment dropped, for messages.
std::string SafeAddress(std::string_view url);
// The media type of a Content-Type value, lower-cased and without parameters ("text/xml").
std::string MediaType(std::string_view contentType);

} // namespace rtl
