// The order list's taxpayer-registry consultation for the order being saved, and the two checks
// the load-list windows make before an order goes on a list: one freight modality per list, and a
// second user's authorisation for a customer with overdue titles or returned cheques.
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "kortavo/orders/U_Login_Confirmacao.h"

#include "kortavo/framework/U_MORVA.h"
#include "kortavo/loading/U_SEFAZ.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Application.h"

#include <memory>

namespace kortavo {

namespace {

// Builds a query on the shared database alias and hands it to the caller, who binds the parameters
// and then opens or executes it. The unique_ptr closes the ownership: the query dies with the
// calling function, so a field value must be copied out before it returns.
std::unique_ptr<rtl::TQuery> Consulta(const std::string& nome, const std::string& sql) {
    auto q = std::make_unique<rtl::TQuery>(nome);
    q->DatabaseName = "Data_Base";
    q->SQL.SetText(sql);
    return q;
}

// Keeps the registry's raw answer in the customer's occurrence history, marked 'Z'. It runs for
// every answer ConsultaSituacaoSintegra recognises, including the inconclusive one, and a failed
// insert surfaces there as "N".
void GravaOcorrenciaConsultaSefaz(const std::string& cgc, const std::string& resposta, double cliente) {
    auto q = Consulta("Q_OcorrenciaSefaz",
                      "INSERT INTO MORVA_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, "
                      "DATA, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, DATA_CRIACAO, USUARIO, NOME_ARQUIVO, "
                      "ARQUIVO)\n VALUES (MORVA_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :CODIGO_CLIENTE, SYSDATE, 'Z', 0, "
                      ":HISTORICO, SYSDATE, USER, :NOME_ARQUIVO, :ARQUIVO)");
    q->ParamByName("CODIGO_CLIENTE").SetAsFloat(cliente);
    q->ParamByName("HISTORICO").SetAsString("Consulta Automática Sefaz");
    // The local date: the file is named for the day the user saw the answer.
    q->ParamByName("NOME_ARQUIVO").SetAsString(cgc + rtl::FormatDateTime("ddmmyyyy", rtl::Date()) + ".xml");
    // The XML is bound as memo text rather than as an ordinary string, because a whole answer can
    // be longer than a string bind takes.
    rtl::TParam& arquivo = q->ParamByName("ARQUIVO");
    arquivo.DataType = rtl::ftMemo;
    arquivo.SetAsString(resposta);
    q->ExecSQL();
}

// Adds a type 'B' row dated now, which makes it the customer's newest block entry.
// ClienteBloqueado reads that newest entry, but it runs before the consultation in the save's
// order, so the step that has already passed is not repeated for the current save.
void BloqueiaClienteInativoSefaz(double cliente) {
    auto q = Consulta("Q_BloqueioSefaz",
                      "INSERT INTO MORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO, "
                      "CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO)\n VALUES (MORVA_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE.NEXTVAL, "
                      "SYSDATE, 'NEGATIVADO - INATIVO NA SEFAZ', 'B', :CODIGO_CLIENTE, USER, 7)");
    q->ParamByName("CODIGO_CLIENTE").SetAsFloat(cliente);
    q->ExecSQL();
}

} // namespace

// Takes ownership of the new consultation object and destroys the one held before. Passing null is
// accepted: legal-person customers then get "N".
void TF_DigitacaoPedido::TrocaConsultaSefaz(std::unique_ptr<IConsultaCadastro> consulta) {
    _F_SEFAZ = std::move(consulta);
}

// Answers with one letter that SituacaoContribuinte stores on the order: "H" enabled, "B" not
// enabled, "N" not consulted. Only the "B" path also writes a block for the customer.
std::string TF_DigitacaoPedido::ConsultaSituacaoSintegra(double CodigoEmpresa, double CodigoCliente) {
    auto cliente = Consulta("Q_ClienteSefaz", "SELECT CGC, UF, TIPO_PESSOA FROM MORVA_FIN.CLIENTE "
                                              "WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE");
    cliente->ParamByName("CODIGO_CLIENTE").SetAsFloat(CodigoCliente);
    cliente->Open();
    const std::string cgc = cliente->IsEmpty() ? "" : cliente->FieldByName("CGC")->AsString();
    const std::string uf = cliente->IsEmpty() ? "" : cliente->FieldByName("UF")->AsString();
    const std::string tipoPessoa = cliente->IsEmpty() ? "" : cliente->FieldByName("TIPO_PESSOA")->AsString();
    // Only type "J" customers are consulted. Any other type returns "H" without a call, and so
    // does a code with no customer row, since the type is then empty.
    if (tipoPessoa != "J") return "H";
    try {
        if (_F_SEFAZ == nullptr) return "N";
        const int codigo = _F_SEFAZ->ConsultaCNPJ(CodigoEmpresa, cgc, uf);
        // The answer is copied before the switch so that each recorded case stores the text
        // belonging to this call.
        const std::string resposta = _F_SEFAZ->Cadastro().XML;
        switch (codigo) {
        case kCadastroHabilitado:
            GravaOcorrenciaConsultaSefaz(cgc, resposta, CodigoCliente);
            return "H";
        case kCadastroNaoHabilitado:
            GravaOcorrenciaConsultaSefaz(cgc, resposta, CodigoCliente);
            BloqueiaClienteInativoSefaz(CodigoCliente);
            return "B";
        case kCadastroOutraSituacao:
            // No usable answer is "not consulted", never "enabled"; the answer is still kept.
            GravaOcorrenciaConsultaSefaz(cgc, resposta, CodigoCliente);
            return "N";
        default:
            return "N";
        }
    } catch (const std::exception&) {
        // A failure in the consultation or in either insert ends as "N" instead of stopping the
        // save. For example, an enabled answer whose occurrence cannot be written is reported as
        // not consulted.
        return "N";
    }
}

// Groups the orders already tied to the load list by freight modality, so the number of rows is
// the number of different modalities. Orders with modalities 1, 1 and 3 give two rows and are
// refused; an empty list gives none and passes.
bool TF_DigitacaoPedido::ValidaTipoFretePedidoRomaneio(double pSequencialRomaneio) {
    if (Q_Parametros->FieldByName("VALIDAR_TIPO_FRETE_ROMANEIO")->AsFloat() == 0) return true;
    auto q = Consulta("Q_FreteRomaneio", "SELECT CODIGO_MODALIDADE_FRETE FROM MORVA_VEN.PEDIDO "
                                         "WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "
                                         "GROUP BY CODIGO_MODALIDADE_FRETE");
    q->ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(pSequencialRomaneio);
    q->Open();
    if (q->RecordCount() <= 1) return true;
    CaixaMensagem("Atenção!\rNão podem ser misturados em um mesmo Romaneio pedidos com Modalidades de Frete "
                  "diferentes. Verifique!",
                  "Atenção", rtl::MB_OK | rtl::MB_ICONWARNING);
    return false;
}

// Returns true when the order may go on the list, and then leaves in usuarioInclusaoRomaneio and
// dataInclusaoRomaneio who answers for it and when. On a refusal both fields keep their former
// values. The company parameter is joined inside both halves of the query, so with the check
// switched off no row comes back and the customer passes.
bool TF_DigitacaoPedido::validaClienteInadimplenteRomaneio(double codigoCliente, double codigoEmpresa) {
    auto q = Consulta(
        "Q_ClienteInadimplente",
        "SELECT T.CODIGO_CLIENTE, C.RAZAO_SOCIAL, T.NUMERO, T.VENCIMENTO, T.VALOR FROM (\n"
        " SELECT TR.CODIGO_CLIENTE, TR.NUMERO_TITULO NUMERO, TR.DATA_VENCIMENTO VENCIMENTO, TR.VALOR\n"
        "   FROM MORVA_FIN.TITULO_RECEBER TR, MORVA_FIN.ESPECIE_COBRANCA EC, MORVA_VEN.PARAMETROS P\n"
        "  WHERE TR.CODIGO_EMPRESA_LOCAL = :CODIGO_EMPRESA AND TR.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
        "    AND TR.DATA_BAIXA IS NULL AND TR.DATA_VENCIMENTO < TRUNC(SYSDATE)\n"
        "    AND EC.ID_ESPECIE_COBRANCA = TR.ID_ESPECIE_COBRANCA AND EC.TIPO_ESPECIE_COBRANCA IN ('CO', 'CA')\n"
        "    AND P.CODIGO_EMPRESA = TR.CODIGO_EMPRESA_LOCAL AND P.VALIDA_CLIENTE_DEV_ROMANEIO = 1\n"
        " UNION\n"
        " SELECT CP.CODIGO_CLIENTE, TO_CHAR(CP.NUMERO_CHEQUE) NUMERO, CP.VENCIMENTO, CP.VALOR\n"
        "   FROM MORVA_FIN.CHEQUE_PRE CP, MORVA_VEN.PARAMETROS P\n"
        "  WHERE CP.CODIGO_EMPRESA_LOCAL = :CODIGO_EMPRESA AND CP.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
        "    AND CP.DATA_BAIXA IS NULL\n"
        "    AND EXISTS (SELECT 1 FROM MORVA_FIN.MOVIMENTO_CHEQUE_PRE M, MORVA_FIN.MOTIVO_DEVOLUCAO MD\n"
        "                 WHERE M.SEQUENCIAL_CHEQUE_PRE = CP.SEQUENCIAL_CHEQUE_PRE AND M.TIPO = 2\n"
        "                   AND MD.CODIGO_MOTIVO_DEVOLUCAO = M.CODIGO_MOTIVO_DEVOLUCAO)\n"
        "    AND P.CODIGO_EMPRESA = CP.CODIGO_EMPRESA_LOCAL AND P.VALIDA_CLIENTE_DEV_ROMANEIO = 1\n"
        ") T, MORVA_FIN.CLIENTE C\n"
        " WHERE C.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n"
        " ORDER BY T.VENCIMENTO");
    q->ParamByName("CODIGO_EMPRESA").SetAsFloat(codigoEmpresa);
    q->ParamByName("CODIGO_CLIENTE").SetAsFloat(codigoCliente);
    q->Open();
    if (q->IsEmpty()) {
        usuarioInclusaoRomaneio = UsuarioBanco();
        dataInclusaoRomaneio = DataServidor();
        return true;
    }
    // The rows are sorted by due date, so the first one supplies the oldest date for the question.
    // It may come from a title or from a returned cheque.
    const std::string pergunta =
        "O cliente \"" + q->FieldByName("CODIGO_CLIENTE")->AsString() + " - " +
        q->FieldByName("RAZAO_SOCIAL")->AsString() + "\" possui título vencido desde " +
        rtl::DateToStr(q->FieldByName("VENCIMENTO")->AsDateTime()) +
        ". Confirma a inclusão deste pedido no Romaneio?";
    if (CaixaMensagem(pergunta, ".:Aviso:.", rtl::MB_YESNO | rtl::MB_ICONQUESTION) != rtl::IDYES) return false;

    bool autorizado = false;
    // The exception is only noted here so that the login window is freed and its pointer cleared
    // on every path before the operation is aborted.
    bool falhou = false;
    F_Login_Confirmacao = rtl::New<TF_Login_Confirmacao>(this);
    try {
        F_Login_Confirmacao->ShowModal();
        if (F_Login_Confirmacao->conectou) {
            if (F_Login_Confirmacao->permiteClienteDevRomaneio()) {
                // The user recorded is the one who authorised in the login window, not the one
                // connected to the list.
                usuarioInclusaoRomaneio = F_Login_Confirmacao->Usuario->Text();
                dataInclusaoRomaneio = DataServidor();
                autorizado = true;
            } else {
                CaixaMensagem("O usuário informado não possue permissão para incluir Cliente Inadimplente na "
                              "Montagem de Romaneio!",
                              ".:Aviso:.", rtl::MB_OK | rtl::MB_ICONERROR);
            }
        }
    } catch (...) {
        falhou = true;
    }
    rtl::Free(F_Login_Confirmacao);
    F_Login_Confirmacao = nullptr;
    // Abort replaces the original exception, so the caller sees a cancelled operation and not the
    // cause.
    if (falhou) rtl::Abort();
    return autorizado;
}

} // namespace kortavo
