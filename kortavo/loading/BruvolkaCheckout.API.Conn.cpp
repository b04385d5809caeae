// The integration connection: its own session with the library's parameters, the API and
// resource rows, the REST call and its log row. Secrets (role password, API password, token) go
// only into the statement or header that needs them, never into a log row or a message.
#include "kortavo/loading/BruvolkaCheckout.API.Conn.h"

#include "kortavo/framework/U_Datamodule_Library.h"
#include "platform/core/DateUtils.h"

namespace kortavo {

namespace {

// Sends JSON to a registered REST API and records the call in the integration tables, over one
// database session. RequestJson reads the API's row, sets up address and authentication, runs the
// call and passes status and body back through its reference parameters. Its result is "OK" or an
// error JSON, so a failed call is reported by value and not by an exception. GravaLogIntegracao
// then turns the status into a situation and writes it to the log and the resource. Session login
// and preparation hang on the connection's events, so they run on connecting, ahead of the
// queries.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// An empty operation gives a blank, which no case matches, so it takes the default of each switch.
// The letters are compared in upper case only: "i" is not "I".
char Letra(const std::string& operacao) {
    return operacao.empty() ? ' ' : operacao[0];
}

// The first text goes to the log row, the second to the resource row as its last message, and
// resolve to RESOLVE_INTEGRACAO. The pointers refer to string literals, so there is nothing to
// free.
struct Desfecho {
    const char* situacao;
    const char* ultimaMensagem;
    int resolve;
};

// Only 2xx clears resolve: 204 gives 0, while 404 gives a client pendency with 1 and 503 a server
// one with 1. A status outside the ranges that isn't the refused code ends in the last line.
Desfecho DesfechoPorStatus(int status) {
    if (status >= 200 && status <= 299) return {"Integração Concluida", "Integração OK", 0};
    if (status >= 300 && status <= 414)
        return {"Integração Pendente (Cliente)", "Integração com pendências", 1};
    if (status >= 500 && status <= 511)
        return {"Integração Pendente (Servidor)", "Integração com pendências", 1};
    if (status == kStatusConexaoRecusada)
        return {"Conexão Recusada (Servidor não está online)", "Não Houve Integração", 1};
    return {"ERRO DESCONHECIDO", "Integração com pendências", 1};
}

// A failure of the call itself, carrying the status to log.
struct FalhaChamada {
    std::string mensagem;
};

} // namespace

// Uses the same letters as RetornaMetodo, but RequestJson gets the log's operation as a separate
// argument, so the logged word can differ from the HTTP method sent.
std::string NomeOperacaoLog(const std::string& AOperacao) {
    switch (Letra(AOperacao)) {
    case 'I':
        return "INCLUSÃO";
    case 'U':
        return "ALTERAÇÃO";
    case 'G':
        return "CONSULTA";
    case 'D':
        return "EXCLUSÃO";
    default:
        return "PATCH";
    }
}

// Only wires the parts together; nothing is opened here. Both connection handlers are in place
// before the first connect, which needs them for the login and the session setup.
TBruvolkaCheckoutConn::TBruvolkaCheckoutConn(rtl::TComponent* owner) : rtl::TDataModule(owner) {
    SetName("BruvolkaCheckoutConn");
    // The login comes from FDConnectionBeforeConnect, so no dialog may ask for it.
    FDConnection.LoginPrompt = false;
    FDConnection.DriverName = "Ora";
    FDConnection.BeforeConnect = [this](rtl::TCustomConnection* Sender) {
        FDConnectionBeforeConnect(Sender);
    };
    FDConnection.AfterConnect = [this](rtl::TCustomConnection* Sender) { FDConnectionAfterConnect(Sender); };
    TDadosAPI.Connection = &FDConnection;
    RESTRequest.Client = &RESTClient;
    RESTRequest.Response = &RESTResponse;
    OAuth2Authenticator.TokenType = rtl::TOAuth2TokenType::ttBEARER;
}

// The query is closed before the connection it reads through.
TBruvolkaCheckoutConn::~TBruvolkaCheckoutConn() {
    TDadosAPI.Close();
    FDConnection.Close();
}

// Copies the login at the moment of connecting, so a reconnect uses what the library's connection
// holds then. Without that connection it throws, and the connect is abandoned.
void TBruvolkaCheckoutConn::FDConnectionBeforeConnect(rtl::TCustomConnection*) {
    if (DataModule_Library == nullptr || DataModule_Library->Database1 == nullptr)
        throw rtl::EDatabaseError("Não foi possível conectar ao banco de dados.");
    const rtl::TStringList& origem = DataModule_Library->Database1->Params;
    FDConnection.Params.SetValue("DriverID", "Ora");
    // The two connections name their parameters differently: "SERVER NAME" becomes "Database" and
    // "USER NAME" becomes "User_Name".
    FDConnection.Params.SetValue("Database", origem.Values("SERVER NAME"));
    FDConnection.Params.SetValue("User_Name", origem.Values("USER NAME"));
    FDConnection.Params.SetValue("Password", origem.Values("PASSWORD"));
}

// Prepares each new session. The role statement goes first, so the NLS procedure and the later
// queries run with the role's privileges.
void TBruvolkaCheckoutConn::FDConnectionAfterConnect(rtl::TCustomConnection*) {
    FDConnection.ExecSQL(ComandoPapelAplicacao());
    FDConnection.ExecSQL(" BEGIN MORVA.SET_NLS_PARAMETERS; END;");
}

// Counts as enabled when the resource is registered under the API, whatever the case of its name,
// and the API has a URL. Oracle stores an empty string as null, so a blank URL disables it too.
bool TBruvolkaCheckoutConn::RecursoHabilitado(const std::string& AIdAPI, const std::string& ANomeRecurso) {
    rtl::TFDQuery q;
    q.Connection = &FDConnection;
    q.SQL.SetText("SELECT 1 FROM MORVA_MAT.INTEGRACAO_RECURSO R, MORVA_MAT.INTEGRACAO_API A "
                  "WHERE A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API "
                  "AND UPPER(R.NOME_RECURSO) = UPPER(:NomeRecurso) "
                  "AND R.ID_INTEGRACAO_API = :IDIntegracaoAPI AND A.URL IS NOT NULL");
    q.ParamByName("NomeRecurso").SetAsString(ANomeRecurso);
    q.ParamByName("IDIntegracaoAPI").SetAsString(AIdAPI);
    q.Open();
    const bool habilitado = !q.IsEmpty();
    q.Close();
    return habilitado;
}

// Maps a resource to the service name to call. Where no row qualifies, the resource's own name is
// used, so a service named like its resource needs no mapping.
std::string TBruvolkaCheckoutConn::RetornaNomeServico(const std::string& AIdAPI,
                                                      const std::string& ANomeRecurso) {
    rtl::TFDQuery q;
    q.Connection = &FDConnection;
    q.SQL.SetText(
        "SELECT R.STORED_PROCEDURE SERVICO FROM MORVA_MAT.INTEGRACAO_RECURSO R, MORVA_MAT.INTEGRACAO_API A "
        "WHERE A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API "
        "AND UPPER(R.NOME_RECURSO) = UPPER(:NomeRecurso) "
        "AND R.ID_INTEGRACAO_API = :IDIntegracaoAPI AND A.URL IS NOT NULL");
    q.ParamByName("NomeRecurso").SetAsString(ANomeRecurso);
    // The id is bound as a number here, and std::stoi throws if the text doesn't start with one.
    // That exception reaches the caller.
    q.ParamByName("IDIntegracaoAPI").SetAsInteger(std::stoi(AIdAPI));
    q.Open();
    const std::string servico = q.IsEmpty() ? ANomeRecurso : q.FieldByName("SERVICO")->AsString();
    q.Close();
    return servico;
}

// PATCH is the fallback, not an error: an empty or unknown operation is sent as PATCH.
rtl::TRESTRequestMethod TBruvolkaCheckoutConn::RetornaMetodo(const std::string& AOperacao) {
    switch (Letra(AOperacao)) {
    case 'I':
        return rtl::TRESTRequestMethod::rmPOST;
    case 'U':
        return rtl::TRESTRequestMethod::rmPUT;
    case 'G':
        return rtl::TRESTRequestMethod::rmGET;
    case 'D':
        return rtl::TRESTRequestMethod::rmDELETE;
    default:
        return rtl::TRESTRequestMethod::rmPATCH;
    }
}

std::string TBruvolkaCheckoutConn::RequestJson(const std::string& AIdAPI, const std::string& AOperacao,
                                               const std::string& AServico, const std::string& ARecurso,
                                               const std::string& Aid_integracao, const TJSONObject& AJson,
                                               const std::string& AParametro, int& AStatusCode,
                                               std::string& AJsonRetorno, const std::string& AMetodoLog,
                                               TAutenticacao AAutenticacao, bool AVerificaVigencia,
                                               bool ADataVigente) {
    AJsonRetorno.clear();
    std::string resultado = "OK";
    // Taken before the try block so that each log call, including those in the handlers, can
    // record what was to be sent.
    const std::string envio = AJson.dump();
    try {
        TDadosAPI.Close();
        TDadosAPI.SQL.SetText("SELECT ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA, TOKEN "
                              "FROM MORVA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = :id_integracao_api");
        TDadosAPI.ParamByName("id_integracao_api").SetAsString(AIdAPI);
        TDadosAPI.Open();
        // A missing API row and a row without URL are treated alike: nothing is sent, and status
        // 500 puts the call among the server pendencies in the log.
        if (TDadosAPI.IsEmpty() || TDadosAPI.FieldByName("URL")->IsNull()) {
            AStatusCode = 500;
            AJsonRetorno = RetornaErroJson("URL API não informado.").dump();
            throw FalhaChamada{"URL API não informado."};
        }
        std::string url = TDadosAPI.FieldByName("URL")->AsString();
        // The resource path is joined to the base with a slash, so one at the end of the stored
        // URL is dropped to avoid a double one.
        if (!url.empty() && url.back() == '/') url.pop_back();

        // These objects are members reused by each call. Without the reset, the body, resource or
        // authenticator of the previous call could carry over.
        RESTClient.ResetToDefaults();
        RESTRequest.ResetToDefaults();
        RESTResponse.ResetToDefaults();
        RESTClient.BaseURL = url;
        // Any authentication other than BASIC goes out as a bearer token. The stored values are
        // trimmed because a stray blank or line break would become part of the credential.
        if (AAutenticacao == TAutenticacao::BASIC) {
            HTTPBasicAuthenticator.Username = Trim(TDadosAPI.FieldByName("USUARIO")->AsString());
            HTTPBasicAuthenticator.Password = Trim(TDadosAPI.FieldByName("SENHA")->AsString());
            RESTClient.Authenticator = &HTTPBasicAuthenticator;
        } else {
            OAuth2Authenticator.TokenType = rtl::TOAuth2TokenType::ttBEARER;
            OAuth2Authenticator.AccessToken = Trim(TDadosAPI.FieldByName("TOKEN")->AsString());
            RESTClient.Authenticator = &OAuth2Authenticator;
        }
        RESTRequest.Method = RetornaMetodo(AOperacao);
        RESTRequest.AddBody(AJson); // sent only by the methods that carry a body
        // Service "pedidos" with parameter "15" gives "pedidos/15"; without a parameter the
        // service stands alone and no slash is added.
        RESTRequest.Resource = AParametro.empty() ? AServico : AServico + "/" + AParametro;
        // Turns a transport failure into a FalhaChamada once its status is chosen, so the outer
        // handler logs it with that status.
        try {
            RESTRequest.Execute();
        } catch (const rtl::ERESTClientError& e) {
            // No whole answer: refused means nothing reached the server; anything else is unknown.
            AStatusCode = e.Refused() ? kStatusConexaoRecusada : kStatusDesconhecido;
            throw FalhaChamada{"Erro ao executar " + e.Message()};
        }
        // Stored before the status is judged, so the caller gets the server's own body even when
        // the result is an error.
        AJsonRetorno = RESTResponse.Content;
        AStatusCode = RESTResponse.StatusCode;
        if (AStatusCode > 299) {
            // An empty 404 for a payment whose date is no longer current counts as an expired
            // payment, not a failure. The caller gets the expired JSON with the result still "OK",
            // while the log keeps the 404 and an empty return. All four conditions are needed: a
            // 404 with a body goes on to the error below.
            if (AVerificaVigencia && AJsonRetorno.empty() && AStatusCode == 404 && !ADataVigente) {
                AJsonRetorno = RetornaPagamentoExpiradoJson(rtl::Now()).dump();
                GravaLogIntegracao(AIdAPI, ARecurso, AMetodoLog, AStatusCode, Aid_integracao, envio, "", "");
                // This early return skips the common close at the end, so the query is closed
                // here.
                TDadosAPI.Close();
                return resultado;
            }
            throw FalhaChamada{"Erro ao executar " + RESTResponse.Content};
        }
        GravaLogIntegracao(AIdAPI, ARecurso, AMetodoLog, AStatusCode, Aid_integracao, envio, AJsonRetorno,
                           "");
    } catch (const FalhaChamada& f) {
        // The result carries the error JSON and the log stores the same text. AJsonRetorno isn't
        // touched here, so a body the server sent stays available to the caller.
        resultado = RetornaErroJson(f.mensagem).dump();
        GravaLogIntegracao(AIdAPI, ARecurso, AMetodoLog, AStatusCode, Aid_integracao, envio, resultado, "");
    } catch (const std::exception& e) {
        resultado = RetornaErroJson(e.what()).dump();
        GravaLogIntegracao(AIdAPI, ARecurso, AMetodoLog, AStatusCode, Aid_integracao, envio, resultado, "");
    }
    TDadosAPI.Close();
    return resultado;
}

// Writes in three steps: the log row, its long texts, then the resource's last message. Exceptions
// derived from std::exception end inside, so a failure to log doesn't change the result of
// RequestJson.
void TBruvolkaCheckoutConn::GravaLogIntegracao(const std::string& AIdAPI, const std::string& ANomeRecurso,
                                               const std::string& AOperacao, int AStatus,
                                               const std::string& AChave, const std::string& AEnvio,
                                               const std::string& ARetorno,
                                               const std::string& AIdentificador) {
    const std::string nome = NomeOperacaoLog(AOperacao);
    // With operation "I", an empty identifier gives "INCLUSÃO" and "15" gives "15 INCLUSÃO".
    const std::string identificador = AIdentificador.empty() ? nome : AIdentificador + " " + nome;
    const Desfecho desfecho = DesfechoPorStatus(AStatus);
    rtl::TFDQuery recurso;
    recurso.Connection = &FDConnection;
    try {
        // ROWNUM = 1 settles on a single row if the name is registered more than once, as when it
        // differs only in case.
        recurso.SQL.SetText("SELECT ID_INTEGRACAO_RECURSO FROM MORVA_MAT.INTEGRACAO_RECURSO "
                            "WHERE UPPER(NOME_RECURSO) = UPPER(:nome_recurso) "
                            "AND ID_INTEGRACAO_API = :id_integracao_api AND ROWNUM = 1");
        recurso.ParamByName("nome_recurso").SetAsString(ANomeRecurso);
        recurso.ParamByName("id_integracao_api").SetAsString(AIdAPI);
        recurso.Open();
        // The log row needs a resource id, so a call on an unregistered resource leaves no trace
        // in the log.
        if (recurso.IsEmpty()) {
            recurso.Close();
            return;
        }
        const std::string idRecurso = recurso.FieldByName("ID_INTEGRACAO_RECURSO")->AsString();
        recurso.Close();
        // The key is fetched before the insert because the later update finds the row by it.
        const double chave = ProximoSequencialIntegracao("morva_mat.sq_integracao_log");
        // Taken once and used twice, so the log row and the resource's PONTEIRO_INTEGRACAO carry
        // the same moment.
        const std::string agora = rtl::DateTimeToStr(rtl::Now());

        rtl::TParams p;
        p.CreateParam(rtl::ftFloat, "id", rtl::ptInput).SetAsFloat(chave);
        p.CreateParam(rtl::ftString, "recurso", rtl::ptInput).SetAsString(idRecurso);
        p.CreateParam(rtl::ftString, "momento", rtl::ptInput).SetAsString(agora);
        p.CreateParam(rtl::ftString, "identificador", rtl::ptInput).SetAsString(identificador);
        p.CreateParam(rtl::ftString, "chave", rtl::ptInput).SetAsString(AChave);
        p.CreateParam(rtl::ftString, "situacao", rtl::ptInput).SetAsString(desfecho.situacao);
        p.CreateParam(rtl::ftInteger, "resolve", rtl::ptInput).SetAsInteger(desfecho.resolve);
        FDConnection.ExecSQL(
            "INSERT INTO MORVA_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, "
            "TIMESTAMP_LOG, IDENTIFICADOR, CHAVE, SITUACAO, RESOLVE_INTEGRACAO) VALUES (:id, "
            ":recurso, :momento, :identificador, :chave, :situacao, :resolve)",
            p);
        // The two bodies can be long, so they are bound as memo parameters in a statement of their
        // own. The return text fills both json_retorno and mensagem_retorno.
        rtl::TParams textos;
        textos.CreateParam(rtl::ftMemo, "envio", rtl::ptInput).SetAsString(AEnvio);
        textos.CreateParam(rtl::ftMemo, "retorno", rtl::ptInput).SetAsString(ARetorno);
        textos.CreateParam(rtl::ftMemo, "mensagem", rtl::ptInput).SetAsString(ARetorno);
        textos.CreateParam(rtl::ftFloat, "id", rtl::ptInput).SetAsFloat(chave);
        FDConnection.ExecSQL(
            "update morva_mat.integracao_log set json_envio = :envio, json_retorno = :retorno, "
            "mensagem_retorno = :mensagem where id_integracao_log = :id",
            textos);
        rtl::TParams resumo;
        resumo.CreateParam(rtl::ftString, "ponteiro", rtl::ptInput).SetAsString(agora);
        resumo.CreateParam(rtl::ftString, "mensagem", rtl::ptInput).SetAsString(desfecho.ultimaMensagem);
        resumo.CreateParam(rtl::ftString, "recurso", rtl::ptInput).SetAsString(idRecurso);
        FDConnection.ExecSQL("UPDATE MORVA_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = :ponteiro, "
                             "ULTIMA_MENSAGEM = :mensagem WHERE ID_INTEGRACAO_RECURSO = :recurso",
                             resumo);
    } catch (const std::exception&) {
        // The log never decides the outcome of a call.
    }
    // Reached after an exception as well, when the query may still be open. Closing a closed one
    // does nothing.
    recurso.Close();
}

// The sequence name becomes part of the SQL text, since an identifier can't be a bind parameter.
// Callers must therefore pass a fixed, valid name; blanks around it are trimmed. Each call uses up
// a number, even if the row meant for it is never written.
double TBruvolkaCheckoutConn::ProximoSequencialIntegracao(const std::string& ASequencia) {
    const std::string nome = Trim(ASequencia);
    try {
        rtl::TFDQuery q;
        q.Connection = &FDConnection;
        q.SQL.SetText("SELECT " + nome + ".NEXTVAL SEQUENCIAL FROM DUAL");
        q.Open();
        const double valor = q.FieldByName("SEQUENCIAL")->AsFloat();
        q.Close();
        return valor;
    } catch (const std::exception&) {
        // Any failure in the block ends in this one message, with the original cause left out.
        throw rtl::Exception("Sequence " + nome + " não existe!");
    }
}

TJSONObject TBruvolkaCheckoutConn::RetornaHeadJson(const std::string& ADocumento,
                                                   const std::string& AOperacao,
                                                   const std::string& Aid_integracao) {
    TJSONObject head = TJSONObject::object();
    head["documento"] = ADocumento;
    head["operacao"] = AOperacao;
    try {
        // std::stoll throws on an empty text, on one that doesn't start with a number and on one
        // out of range, and each of these becomes 0. "123" is stored as the number 123, not as
        // text.
        head["id_integracao"] = std::stoll(Aid_integracao);
    } catch (const std::exception&) {
        head["id_integracao"] = 0;
    }
    return head;
}

// Only "D" and "I" have words of their own. Everything else, "G" and an empty operation included,
// is sent as "update", so this can't tell a query from a change.
std::string TBruvolkaCheckoutConn::RetornaOperacao(const std::string& AOperacao) {
    switch (Letra(AOperacao)) {
    case 'D':
        return "delete";
    case 'I':
        return "insert";
    default:
        return "update";
    }
}

} // namespace kortavo
