// REST client components over the shared HTTP transport: a client with its base address and
// authenticator, a request (method, resource, JSON body) and the response it fills. One call per
// Execute; nothing is retried or re-sent.
#pragma once

#include "platform/core/SysUtils.h"
#include "platform/http/Http.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace rtl {

using TJSONObject = nlohmann::ordered_json;

enum class TRESTRequestMethod { rmPOST, rmPUT, rmGET, rmDELETE, rmPATCH };
std::string MethodName(TRESTRequestMethod method);

// A call that got no whole answer. Refused: the server was never reached, so nothing was sent.
// Otherwise (time-out, reset, short body, certificate) the outcome at the server is unknown.
class ERESTClientError : public Exception {
public:
    ERESTClientError(bool refused, const std::string& message)
        : Exception(message, "ERESTClientError"), refused_(refused) {}
    bool Refused() const { return refused_; }

private:
    bool refused_;
};

class TRESTRequest;

class TCustomAuthenticator {
public:
    virtual ~TCustomAuthenticator() = default;
    // Adds its header to an outgoing request.
    virtual void Authenticate(THttpHeaders& headers) const = 0;
};

class THTTPBasicAuthenticator : public TCustomAuthenticator {
public:
    std::string Username;
    std::string Password;
    void Authenticate(THttpHeaders& headers) const override;
};

enum class TOAuth2TokenType { ttNONE, ttBEARER };

class TOAuth2Authenticator : public TCustomAuthenticator {
public:
    TOAuth2TokenType TokenType = TOAuth2TokenType::ttBEARER;
    std::string AccessToken;
    void Authenticate(THttpHeaders& headers) const override;
};

class TRESTResponse {
public:
    int StatusCode = 0;
    std::string StatusText;
    std::string Content;
    std::string ContentType;
    void ResetToDefaults();
};

class TRESTClient {
public:
    TRESTClient();
    std::string BaseURL;
    std::string ContentType;                       // default for requests that carry a body
    TCustomAuthenticator* Authenticator = nullptr; // not owned
    std::shared_ptr<THttpTransport> Transport;     // the libcurl one unless a test puts another
    void ResetToDefaults();
};

class TRESTRequest {
public:
    TRESTClient* Client = nullptr;     // not owned
    TRESTResponse* Response = nullptr; // not owned
    TRESTRequestMethod Method = TRESTRequestMethod::rmGET;
    std::string Resource; // appended to the client's base address after one "/"
    std::string Body;
    std::string BodyContentType;
    void ResetToDefaults();
    void AddBody(const TJSONObject& json); // "application/json"
    // The address the request goes to: base, "/" and resource (a doubled "/" between them is one).
    std::string FullURL() const;
    // Sends once and fills the response with any status; ERESTClientError when no whole answer came.
    void Execute();
};

// The registry's plain GET client.
class TIdHTTP {
public:
    TIdHTTP();
    struct TRequest {
        THttpHeaders CustomHeaders;
        bool BasicAuthentication = false;
        std::string Username;
        std::string Password;
    } Request;
    long ReadTimeout = 0; // ms; 0 keeps the transport's setting
    int ResponseCode = 0;
    std::shared_ptr<THttpTransport> Transport;
    // The body of a status below 400; EIdHTTPProtocolException above, ERESTClientError without answer.
    std::string Get(const std::string& url);
};

class EIdHTTPProtocolException : public Exception {
public:
    EIdHTTPProtocolException(int code, const std::string& message, std::string errorMessage)
        : Exception(message, "EIdHTTPProtocolException"), code_(code), error_(std::move(errorMessage)) {}
    int ErrorCode() const { return code_; }
    const std::string& ErrorMessage() const { return error_; }

private:
    int code_;
    std::string error_;
};

// Percent-encoding of one query value (RFC 3986 unreserved characters kept).
std::string URLEncodeParam(std::string_view value);
std::string Base64Encode(std::string_view data);

} // namespace rtl
