// The postal-code contract IQDLCep of the maker's web-service server, with CepStruct and
// CepStructArray (generated from the table in cep/), the unit registering it, and GetIQDLCep, which
// gives the interface over the SOAP client.
#pragma once

#include "kortavo/loading/WS_CEPTipos.h"
#include "platform/soap/SOAPHTTPClient.h"

#include <memory>
#include <string>

namespace kortavo::WS_CEP {

// The unit's entry in the library's ordered list of contract units.
rtl::TContractUnit Unidade();

// Registers the interface, then CepStruct and CepStructArray.
void Registra(rtl::TSoapRegistries& registros);

// Paths of the endpoint and of the description document on the web-service server.
inline constexpr const char* kCaminhoServico = "/WS/ConsultaCepWS.dll/soap/IQDLCep";
inline constexpr const char* kCaminhoDescricao = "/WS/ConsultaCepWS.dll/wsdl/IQDLCep";

// Settings: the web-service server's address ("http://host:port") and the service's credential.
inline constexpr const char* kConfiguracaoServidor = "ws_cep.server";
inline constexpr const char* kConfiguracaoHashAut = "ws_cep.hash_aut";

// The default address: the configured server with the endpoint's (or the description document's)
// path; empty when no server is configured.
std::string EnderecoPadrao(bool useWSDL);

// The interface over a SOAP client: HTTPRIO when given, else one of its own on the library's
// registries. With useWSDL the address names the description document, which this runtime does
// not read: refused. An empty address is the default.
std::unique_ptr<IQDLCep> GetIQDLCep(bool useWSDL = false, const std::string& addr = "",
                                    std::shared_ptr<rtl::THTTPRIO> HTTPRIO = nullptr);

} // namespace kortavo::WS_CEP
