// The checkout's outside-API layer: a database connection of its own (the library session's
// parameters), the API and resource configuration, one REST call with a JSON body, and its log row.
#pragma once

#include "kortavo/loading/Cielo.API.Respostas.h"
#include "platform/data/FireDAC.h"
#include "platform/rest/REST.h"
#include "platform/vcl/Forms.h"

#include <string>

namespace kortavo {

enum class TAutenticacao { BASIC, OAUTH2 };

class TBruvolkaCheckoutConn : public rtl::TDataModule {
public:
    explicit TBruvolkaCheckoutConn(rtl::TComponent* owner);
    ~TBruvolkaCheckoutConn() override;
    std::string ClassName() const override { return "TBruvolkaCheckoutConn"; }

    rtl::TFDConnection FDConnection{"FDConnection"};
    rtl::TFDQuery TDadosAPI{"TDadosAPI"};
    rtl::TRESTClient RESTClient;
    rtl::TRESTRequest RESTRequest;
    rtl::TRESTResponse RESTResponse;
    rtl::THTTPBasicAuthenticator HTTPBasicAuthenticator;
    rtl::TOAuth2Authenticator OAuth2Authenticator;

    bool RecursoHabilitado(const std::string& AIdAPI, const std::string& ANomeRecurso);
    std::string RetornaNomeServico(const std::string& AIdAPI, const std::string& ANomeRecurso);
    // One call, sent at most once; "OK" or the text of an error object, never an exception.
    std::string RequestJson(const std::string& AIdAPI, const std::string& AOperacao,
                            const std::string& AServico, const std::string& ARecurso,
                            const std::string& Aid_integracao, const TJSONObject& AJson,
                            const std::string& AParametro, int& AStatusCode, std::string& AJsonRetorno,
                            const std::string& AMetodoLog, TAutenticacao AAutenticacao,
                            bool AVerificaVigencia, bool ADataVigente);
    TJSONObject RetornaHeadJson(const std::string& ADocumento, const std::string& AOperacao,
                                const std::string& Aid_integracao);
    std::string RetornaOperacao(const std::string& AOperacao);

    void FDConnectionBeforeConnect(rtl::TCustomConnection* Sender);
    void FDConnectionAfterConnect(rtl::TCustomConnection* Sender);

private:
    rtl::TRESTRequestMethod RetornaMetodo(const std::string& AOperacao);
    void GravaLogIntegracao(const std::string& AIdAPI, const std::string& ANomeRecurso,
                            const std::string& AOperacao, int AStatus, const std::string& AChave,
                            const std::string& AEnvio, const std::string& ARetorno,
                            const std::string& AIdentificador);
    double ProximoSequencialIntegracao(const std::string& ASequencia);
};

// The log name of an operation letter ("INCLUSÃO", "ALTERAÇÃO", "CONSULTA", "EXCLUSÃO", "PATCH").
std::string NomeOperacaoLog(const std::string& AOperacao);

// Status a call without an answer is logged with: refused (nothing was sent) or unknown.
constexpr int kStatusConexaoRecusada = 10061;
constexpr int kStatusDesconhecido = 0;

} // namespace kortavo
