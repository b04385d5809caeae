// THTTPRIO: one call is a request built whole, one POST and an answer checked for status and shape.
#include "platform/soap/SOAPHTTPClient.h"

#include <cctype>

namespace rtl {

namespace {

// Sends one SOAP operation as a single HTTP POST and turns the reply into a result or a typed
// exception. SetURL stores the endpoint once the helpers here have ruled out a description
// document, and Invoke refuses to run without one. Invoke builds the whole envelope before it
// touches the transport, so a rejected argument sends nothing. The reply is then sorted by status
// and media type, and the caller's arguments change only after ReadSoapResponse has returned.
std::string Lower(std::string s) {
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool IsDescriptionAddress(const std::string& url) {
    const std::string l = Lower(url);
    // The search starts at the '?', so "/svc?WSDL" is caught after lowering, while "wsdl" in a
    // host name is not.
    const auto query = l.find('?');
    if (query != std::string::npos && l.find("wsdl", query) != std::string::npos) return true;
    // Without a '?', query is npos and substr keeps the whole address.
    const std::string path = l.substr(0, query);
    return path.find("/wsdl/") != std::string::npos || path.ends_with("/wsdl") || path.ends_with(".wsdl");
}

bool IsXmlMedia(const std::string& type) {
    return type == "text/xml" || type == "application/soap+xml" || type == "application/xml";
}

} // namespace

THTTPRIO::THTTPRIO(const TSoapRegistries& registries, std::shared_ptr<THttpTransport> transport)
    : registries_(registries), transport_(std::move(transport)) {}

void THTTPRIO::SetURL(const std::string& url) {
    if (IsDescriptionAddress(url))
        throw ESOAPRequestError("O endereço " + SafeAddress(url) +
                                " é de um documento de descrição (WSDL); informe o endereço do serviço.");
    url_ = url;
}

TSoapValue THTTPRIO::Invoke(const TInterfaceInfo& intf, const std::string& operation, TSoapArgs& args) {
    // This form is for messages only; the request goes to url_ itself.
    const std::string address = SafeAddress(url_);
    // A plain HTTP binding takes form fields or a query, never an envelope; the GET form would put
    // the credentials into the address.
    if (intf.Binding != TBinding::Soap)
        throw ESOAPRequestError("Chamada de " + operation + " recusada, nada foi enviado: " + intf.Name +
                                " é uma ligação HTTP " + (intf.Binding == TBinding::HttpGet ? "GET" : "POST") +
                                " simples, não SOAP.");
    if (url_.empty()) throw ESOAPRequestError("Chamada de " + operation + " sem endereço do serviço.");
    const TInterfaceEntry* entry = registries_.Invokable.Find(intf);
    const std::string request = BuildSoapRequest(registries_, intf, operation, args);

    THttpRequest http;
    http.Method = "POST";
    http.URL = url_;
    const std::string charset = entry->Encoding.empty() ? "utf-8" : entry->Encoding;
    http.Headers.emplace_back("Content-Type", "text/xml; charset=" + charset);
    http.Headers.emplace_back("SOAPAction", "\"" + registries_.Invokable.SOAPAction(intf, operation) + "\"");
    http.Body = request;

    // Created on the first call that needs it and kept for later ones.
    if (!transport_) transport_ = std::make_shared<TCurlTransport>();
    THttpResponse response;
    try {
        response = transport_->Send(http);
    } catch (const EHttpError& e) {
        // The kind is carried over, so callers can still tell failures apart while the message
        // gains the operation.
        throw EHttpError(e.Kind(), "Falha na chamada de " + operation + ": " + e.Message());
    }

    const TSoapReadLimits limits = TSoapReadLimits::FromSettings();
    const bool xml = IsXmlMedia(MediaType(response.ContentType));
    if (response.Status != 200) {
        // A Fault explains a failure best; without one, the status is the error.
        if (xml) {
            // Only a Fault leaves this block. Any other reading error is dropped, and an answer
            // that reads normally is discarded, so both end in the status exception below.
            try {
                ReadSoapResponse(registries_, intf, operation, response.Body, address, limits);
            } catch (const ERemotableException&) {
                throw;
            } catch (const Exception&) {
            }
        }
        throw ESOAPHTTPException("O serviço em " + address + " respondeu " + std::to_string(response.Status) +
                                     " à chamada de " + operation + ".",
                                 response.Status);
    }
    if (!xml)
        throw ESOAPResponseError("Resposta inválida de " + operation + " em " + address +
                                     ": o conteúdo não é XML (" + MediaType(response.ContentType) + ").",
                                 operation, "Envelope", MediaType(response.ContentType));
    TSoapAnswer answer = ReadSoapResponse(registries_, intf, operation, response.Body, address, limits);
    // Outs are matched to arguments by name, not by position; arguments without a match keep their
    // values.
    for (auto& out : answer.Outs)
        for (auto& arg : args)
            if (arg.Name == out.Name) arg.Value = std::move(out.Value);
    // Result is a member of a local, not a local itself, so without std::move the return would
    // copy it.
    return std::move(answer.Result);
}

} // namespace rtl
