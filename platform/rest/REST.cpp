// The REST components: requests built from client, authenticator and body, sent once through the
// shared transport; transport failures become ERESTClientError telling refused from unknown.
#include "platform/rest/REST.h"

#include <array>

namespace rtl {

namespace {

// Assembles an HTTP request from what the caller has set and sends it a single time;
// TRESTRequest::Execute and TIdHTTP::Get both go through SendOnce. There a transport exception
// becomes an ERESTClientError, marked as refused only when the failure was in connecting. The two
// callers treat statuses differently: Execute stores whatever came, while Get throws from 400 up.
// Each clears its old result before sending, so after a failed call no earlier answer can be taken
// for the new one.
ERESTClientError Translate(const EHttpError& e) {
    return ERESTClientError(e.Kind() == EHttpError::hkConnect, e.Message());
}

THttpResponse SendOnce(const std::shared_ptr<THttpTransport>& transport, const THttpRequest& request,
                       long readTimeoutMs) {
    try {
        // A transport set by the caller keeps its own time-out; readTimeoutMs reaches only the
        // curl transport built below for this one call.
        if (transport) return transport->Send(request);
        THttpOptions options = THttpOptions::FromSettings();
        if (readTimeoutMs > 0) options.TimeoutMs = readTimeoutMs;
        TCurlTransport curl(options);
        return curl.Send(request);
    } catch (const EHttpError& e) {
        throw Translate(e);
    }
}

} // namespace

std::string MethodName(TRESTRequestMethod method) {
    switch (method) {
    case TRESTRequestMethod::rmPOST:
        return "POST";
    case TRESTRequestMethod::rmPUT:
        return "PUT";
    case TRESTRequestMethod::rmGET:
        return "GET";
    case TRESTRequestMethod::rmDELETE:
        return "DELETE";
    case TRESTRequestMethod::rmPATCH:
        return "PATCH";
    }
    // Reached only by a value outside the enumeration; Execute sends no body for it either.
    return "GET";
}

std::string Base64Encode(std::string_view data) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for each group of three bytes begun: 4 bytes need 8.
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        // Packs three bytes into 24 bits and cuts them into four groups of six: "Man" gives 19,
        // 22, 5, 46, so "TWFu". Without the unsigned casts, a byte from 0x80 up would overwrite
        // its neighbours' bits.
        const unsigned n = static_cast<unsigned char>(data[i]) << 16 |
                           static_cast<unsigned char>(data[i + 1]) << 8 |
                           static_cast<unsigned char>(data[i + 2]);
        out += digits[n >> 18 & 63];
        out += digits[n >> 12 & 63];
        out += digits[n >> 6 & 63];
        out += digits[n & 63];
    }
    // Padding fills the last group to four characters: "M" gives "TQ==" and "Ma" gives "TWE=".
    if (i < data.size()) {
        unsigned n = static_cast<unsigned char>(data[i]) << 16;
        if (i + 1 < data.size()) n |= static_cast<unsigned char>(data[i + 1]) << 8;
        out += digits[n >> 18 & 63];
        out += digits[n >> 12 & 63];
        out += i + 1 < data.size() ? digits[n >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::string URLEncodeParam(std::string_view value) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        // Works on bytes, so a UTF-8 "ç" becomes "%C3%A7" and a space "%20". As "&", "=" and "%"
        // are escaped too, pass a single raw value, not a whole query or one already encoded.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void THTTPBasicAuthenticator::Authenticate(THttpHeaders& headers) const {
    // The receiver splits at the first colon, so a password may contain one but a user name may
    // not. The header is appended; an Authorization already in the list stays beside it.
    headers.emplace_back("Authorization", "Basic " + Base64Encode(Username + ":" + Password));
}

void TOAuth2Authenticator::Authenticate(THttpHeaders& headers) const {
    // With ttNONE or an empty token the request goes out without an Authorization header.
    if (TokenType == TOAuth2TokenType::ttBEARER && !AccessToken.empty())
        headers.emplace_back("Authorization", "Bearer " + AccessToken);
}

void TRESTResponse::ResetToDefaults() {
    *this = TRESTResponse();
}

TRESTClient::TRESTClient() {
    ResetToDefaults();
}

// Transport is left alone, so a reset client still sends the same way. The constructor relies on
// this method for the default content type.
void TRESTClient::ResetToDefaults() {
    BaseURL.clear();
    ContentType = "application/x-www-form-urlencoded";
    Authenticator = nullptr;
}

// Keeps the links to Client and Response, so the request can be filled again and executed.
void TRESTRequest::ResetToDefaults() {
    Method = TRESTRequestMethod::rmGET;
    Resource.clear();
    Body.clear();
    BodyContentType.clear();
}

void TRESTRequest::AddBody(const TJSONObject& json) {
    // Members are written in the order they were added, as the JSON type is the ordered one. Text
    // that is not valid UTF-8 makes dump throw, leaving the previous body in place.
    Body = json.dump();
    BodyContentType = "application/json";
}

std::string TRESTRequest::FullURL() const {
    std::string base = Client != nullptr ? Client->BaseURL : std::string();
    std::string_view resource = Resource;
    // Only the view is shortened, Resource stays as set. "base/" with "/x" and "base" with "x"
    // both give "base/x"; an empty resource gives the base unchanged, with no slash added.
    if (!base.empty() && base.back() == '/' && resource.starts_with('/')) resource.remove_prefix(1);
    if (resource.empty()) return base;
    if (base.empty() || base.back() == '/' || resource.starts_with('/')) return base + std::string(resource);
    return base + "/" + std::string(resource);
}

void TRESTRequest::Execute() {
    if (Client == nullptr || Response == nullptr) throw Exception("Requisição REST sem cliente ou resposta.");
    THttpRequest request;
    request.Method = MethodName(Method);
    request.URL = FullURL();
    request.Headers.emplace_back("Accept", "application/json, text/plain; q=0.9, text/html;q=0.8");
    // For GET and DELETE a Body that was set is ignored, and no Content-Type is sent.
    const bool carriesBody = Method == TRESTRequestMethod::rmPOST || Method == TRESTRequestMethod::rmPUT ||
                             Method == TRESTRequestMethod::rmPATCH;
    if (carriesBody) {
        request.Body = Body;
        request.Headers.emplace_back("Content-Type",
                                     BodyContentType.empty() ? Client->ContentType : BodyContentType);
    }
    if (Client->Authenticator != nullptr) Client->Authenticator->Authenticate(request.Headers);
    Response->ResetToDefaults();
    const THttpResponse answer = SendOnce(Client->Transport, request, 0);
    Response->StatusCode = static_cast<int>(answer.Status);
    Response->Content = answer.Body;
    Response->ContentType = answer.ContentType;
}

TIdHTTP::TIdHTTP() = default;

std::string TIdHTTP::Get(const std::string& url) {
    THttpRequest request;
    request.Method = "GET";
    request.URL = url;
    // A copy, so the Authorization header added below does not pile up in CustomHeaders from call
    // to call.
    request.Headers = Request.CustomHeaders;
    if (Request.BasicAuthentication) {
        THTTPBasicAuthenticator basic;
        basic.Username = Request.Username;
        basic.Password = Request.Password;
        basic.Authenticate(request.Headers);
    }
    ResponseCode = 0;
    const THttpResponse answer = SendOnce(Transport, request, ReadTimeout);
    // Stored before the throw, so the code can be read here as well as from the exception. It
    // stays 0 when no answer came.
    ResponseCode = static_cast<int>(answer.Status);
    if (answer.Status >= 400)
        throw EIdHTTPProtocolException(ResponseCode, "HTTP/1.1 " + std::to_string(answer.Status),
                                       answer.Body);
    return answer.Body;
}

} // namespace rtl
