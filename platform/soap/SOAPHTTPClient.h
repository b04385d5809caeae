// The SOAP client: THTTPRIO calls an operation of a registered interface over the HTTP transport,
// SOAP 1.1, document/literal or rpc/encoded as the interface is registered, and the errors it raises.
#pragma once

#include "platform/http/Http.h"
#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/XSBuiltIns.h"

#include <memory>
#include <string>
#include <vector>

namespace rtl {

// A SOAP Fault the service answered with.
class ERemotableException : public Exception {
public:
    ERemotableException(const std::string& message, std::string faultCode, std::string faultString,
                        std::string faultDetail)
        : Exception(message, "ERemotableException"), FaultCode(std::move(faultCode)),
          FaultString(std::move(faultString)), FaultDetail(std::move(faultDetail)) {}
    std::string FaultCode;
    std::string FaultString; // the service's own text; the message adds operation and address
    std::string FaultDetail; // the detail element's content as XML text
};

// An HTTP status other than an answer (404, 503, a 500 without a Fault).
class ESOAPHTTPException : public Exception {
public:
    ESOAPHTTPException(const std::string& message, long status)
        : Exception(message, "ESOAPHTTPException"), StatusCode(status) {}
    long StatusCode;
};

// An answer that is not of the operation's shape: where, and the text that did not fit.
class ESOAPResponseError : public Exception {
public:
    ESOAPResponseError(const std::string& message, std::string operation, std::string path,
                       std::string badText)
        : Exception(message, "ESOAPResponseError"), Operation(std::move(operation)), Path(std::move(path)),
          BadText(std::move(badText)) {}
    std::string Operation;
    std::string Path;
    std::string BadText;
};

// A request refused before anything was sent (a wrong argument, invalid UTF-8, a character XML forbids).
class ESOAPRequestError : public Exception {
public:
    explicit ESOAPRequestError(const std::string& message) : Exception(message, "ESOAPRequestError") {}
};

// One argument of a call, named as its parameter; every declared parameter has one, in order (an out
// parameter's value is only written back).
struct TSoapArg {
    std::string Name;
    TSoapValue Value;
};
using TSoapArgs = std::vector<TSoapArg>;

// Limits on what an answer may be (settings soap.max_response_bytes and soap.max_depth).
struct TSoapReadLimits {
    std::size_t MaxBytes = 16u << 20;
    int MaxDepth = 64;
    static TSoapReadLimits FromSettings();
};

class THTTPRIO {
public:
    // The transport defaults to libcurl with the process settings.
    explicit THTTPRIO(const TSoapRegistries& registries, std::shared_ptr<THttpTransport> transport = nullptr);

    // The endpoint address; the description-document form ("...?wsdl", ".../wsdl/...") is refused.
    void SetURL(const std::string& url);
    const std::string& URL() const { return url_; }

    // Calls the operation: arguments checked against its declaration, the request built whole, sent,
    // the answer read. In-out and out arguments are replaced only when the whole answer was read.
    TSoapValue Invoke(const TInterfaceInfo& intf, const std::string& operation, TSoapArgs& args);

private:
    const TSoapRegistries& registries_;
    std::shared_ptr<THttpTransport> transport_;
    std::string url_;
};

// The envelope writer and reader on their own, for tests and the fuzzer.
std::string BuildSoapRequest(const TSoapRegistries& registries, const TInterfaceInfo& intf,
                             const std::string& operation, const TSoapArgs& args);
// Raises ERemotableException for a Fault and ESOAPResponseError for anything not of the operation's shape.
struct TSoapAnswer {
    TSoapValue Result;
    std::vector<TSoapArg> Outs; // in-out and out parameters, in declaration order
};
TSoapAnswer ReadSoapResponse(const TSoapRegistries& registries, const TInterfaceInfo& intf,
                             const std::string& operation, std::string_view body, const std::string& address,
                             const TSoapReadLimits& limits = {});

} // namespace rtl
