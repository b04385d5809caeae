// The checkout operations: order checks first, the token when it is due, one REST call through the
// integration connection, then the answer recorded on the order and in its card history.
// A create for an order that still holds its link updates that link (PUT) instead of posting a
// second one; a capture already recorded is refused before anything is sent.
// The order as the checkout reads it:
// - the invoice value is the sum of VALOR of the receivables linked to the order
//   (MORVA_FIN.RELACIONAMENTO_TITULO_RECEBER); an order without a linked title takes the sent value;
// - the description lists each item: the product name cut and padded to 20, its quantity in kg
//   (a shipped item packed "L": the weighed quantity, else the quantity; otherwise a unit item's
//   quantity times its average weight, else the quantity) and its value rounded to cents, halves
//   away from zero: a shipped unit item of a product weighed in "KG" (the weight unit, else the unit)
//   is its weighed quantity (else quantity times average weight) times the unit value, another
//   shipped unit item its shipped quantity (else quantity) times the unit value, a shipped weight
//   item its weighed quantity (else quantity) times the unit value; an item not shipped is its
//   quantity (times the average weight for a unit item weighed in "KG") times the unit value.
//   "Else" takes over when the first quantity is 0 or null; the average weight is the item's stock
//   average, else the product's net weight, else 0.
// - amounts are compared in cents, as they are sent.
#include "kortavo/loading/Cielo.API.Checkout.h"

#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"

#include <cmath>

namespace kortavo {

namespace {

// Strips blanks, tabs and line breaks at both ends. A text of nothing else returns "" before
// substr is reached, so a link id or order number stored as blanks counts as absent in the checks
// of Executa. For "  ab ", b is 2 and the last kept position 3, which gives length 2.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Null reads as 0, so callers can't tell the two apart. LePedido relies on this: a null
// TIPO_INTEGRACAO_API becomes 0, which Executa refuses because it isn't 1.
double Numero(rtl::TField* f) {
    return f->IsNull() ? 0.0 : f->AsFloat();
}

// Goes through llround because std::to_string on a double would print six decimals: 4512.0 must
// become "4512", not "4512.000000", when it is used as the order number or the API id.
std::string Inteiro(double v) {
    return std::to_string(std::llround(v));
}

// Adds an input parameter and hands it back, so that its type and value are set in one statement.
// The type defaults to string; dates, numbers and keys name theirs.
rtl::TParam& Param(rtl::TParams& p, const char* nome, rtl::TFieldType tipo = rtl::ftString) {
    return p.CreateParam(tipo, nome, rtl::ptInput);
}

} // namespace

// Rounds rather than truncates because the product may fall just under the whole cent: 0.29 * 100
// is 28.999999999999996 as a double, and must give "29". Executa uses this text both for the price
// of the link and to decide whether a capture or void needs an amount.
std::string TextoCentavos(double valor) {
    return std::to_string(std::llround(valor * 100.0));
}

// Whole grams from kilograms, rounded the same way: 12.345 gives "12345".
std::string TextoGramas(double quilos) {
    return std::to_string(std::llround(quilos * 1000.0));
}

// Snapshot of the order, filled once by LePedido before anything is sent and not read again after
// the answer. While encontrado is false the other fields hold only their defaults and mean
// nothing.
struct TCieloCheckout::Pedido {
    bool encontrado = false;
    std::string numero;
    // Empty when the order holds no link. This decides whether a create becomes an update, and
    // whether the operations that address the link may run at all.
    std::string idLink;
    // Written to the order by GravaRetornoPagamentoLink; the query by order number, the capture
    // and the void are refused while it is empty.
    std::string orderNumber;
    std::string cartaoSituacao;
    int tipoIntegracao = 0;
    std::string idApi;
    // In currency units; becomes the price of the link. It comes from the pre-authorisation
    // function of the database, not from adding up the items.
    double valorTotal = 0;
    // Kilograms, summed over all items, including those whose text is cut off the description.
    double peso = 0;
    // VALOR of the history row with the highest id for this order, whatever its operation. No row,
    // or a newest row without a value, gives 0; older rows are not searched.
    double valorEnviado = 0;
    // The amount a capture or void is asked for. It equals valorEnviado when no title is linked,
    // so such an order passes the amount check and sends no amount.
    double valorTotalNota = 0;
    std::string descricaoProdutos;
    // True once the history holds a row with OPERACAO 'V', which GravaRetornoTransacao writes for
    // a capture.
    bool capturado = false;
};

TCieloCheckout::TCieloCheckout(rtl::TComponent* owner) : rtl::TDataModule(owner) {
    SetName("CieloCheckout");
}

TCieloCheckout::~TCieloCheckout() = default;

// Like the seven operations below, passes its Operacao to Executa, which returns "OK" or the text
// of the error and leaves the body of the answer in AJsonRetorno.
std::string TCieloCheckout::CriarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno) {
    return Executa(Operacao::Criar, AIdPedido, AJsonRetorno);
}
std::string TCieloCheckout::AtualizarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno) {
    return Executa(Operacao::Atualizar, AIdPedido, AJsonRetorno);
}
std::string TCieloCheckout::ExcluirLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno) {
    return Executa(Operacao::Excluir, AIdPedido, AJsonRetorno);
}
std::string TCieloCheckout::ConsultarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno) {
    return Executa(Operacao::ConsultarLink, AIdPedido, AJsonRetorno);
}
// Looks up the payments made through the order's link. Recording its answer can store the order
// number that the query by order number, the capture and the void depend on, so it normally comes
// before them.
std::string TCieloCheckout::ConsultarPagamentoIDLink(const std::string& AIdPedido,
                                                     std::string& AJsonRetorno) {
    return Executa(Operacao::PagamentoLink, AIdPedido, AJsonRetorno);
}
std::string TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber(const std::string& AIdPedido,
                                                                  std::string& AJsonRetorno) {
    return Executa(Operacao::PagamentoOrderNumber, AIdPedido, AJsonRetorno);
}
std::string TCieloCheckout::CapturarTransacao(const std::string& AIdPedido, std::string& AJsonRetorno) {
    return Executa(Operacao::Capturar, AIdPedido, AJsonRetorno);
}
std::string TCieloCheckout::CancelarTransacao(const std::string& AIdPedido, std::string& AJsonRetorno) {
    return Executa(Operacao::Cancelar, AIdPedido, AJsonRetorno);
}

// Reads the order in two queries, the header with its amounts and then the items, and derives the
// fields that Executa checks and sends. It writes nothing.
TCieloCheckout::Pedido TCieloCheckout::LePedido(TBruvolkaCheckoutConn& conn, const std::string& AIdPedido) {
    double chave = 0;
    // An id that isn't a number is looked up as key 0 instead of raising here, so that it ends in
    // the "not found" answer of Executa when no such order exists.
    if (!rtl::TryStrToFloat(AIdPedido, chave)) chave = 0;
    Pedido p;
    rtl::TFDQuery q;
    q.Connection = &conn.FDConnection;
    // The join with ESPECIE_COBRANCA is an inner one: an order without a matching collection type
    // yields no row and is reported as not found. The amounts and counts are scalar subqueries, so
    // several history rows or titles can't multiply the order row.
    q.SQL.SetText(
        "SELECT P.NUMERO_PEDIDO, P.ID_LINK, P.ORDER_NUMBER_LINK, P.CARTAO_SITUACAO, E.TIPO_INTEGRACAO_API, "
        "E.ID_INTEGRACAO_API, NVL(MORVA_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO(P.SEQUENCIAL_PEDIDO), 0) "
        "VALOR_TOTAL, "
        "NVL((SELECT H.VALOR FROM MORVA_VEN.HISTORICO_TRANSACAO_CARTAO H WHERE "
        "H.ID_HISTORICO_TRANSACAO_CARTAO = "
        "(SELECT MAX(H2.ID_HISTORICO_TRANSACAO_CARTAO) FROM MORVA_VEN.HISTORICO_TRANSACAO_CARTAO H2 "
        "WHERE H2.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)), 0) VALOR_ENVIADO, "
        "(SELECT COUNT(*) FROM MORVA_VEN.HISTORICO_TRANSACAO_CARTAO H3 WHERE H3.SEQUENCIAL_PEDIDO = "
        "P.SEQUENCIAL_PEDIDO AND H3.OPERACAO = 'V') CAPTURAS, "
        "(SELECT COUNT(*) FROM MORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R WHERE R.SEQUENCIAL_PEDIDO = "
        "P.SEQUENCIAL_PEDIDO) TITULOS, "
        "NVL((SELECT SUM(T.VALOR) FROM MORVA_FIN.TITULO_RECEBER T, MORVA_FIN.RELACIONAMENTO_TITULO_RECEBER "
        "R2 "
        "WHERE T.ID_TITULO_RECEBER = R2.ID_TITULO_RECEBER AND R2.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO), "
        "0) "
        "VALOR_TITULOS "
        "FROM MORVA_VEN.PEDIDO P, MORVA_FIN.ESPECIE_COBRANCA E "
        "WHERE E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA AND P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(chave);
    q.Open();
    // Leaves encontrado false and skips the item query; Executa must test it before using any
    // other field.
    if (q.IsEmpty()) return p;
    p.encontrado = true;
    p.numero = Inteiro(Numero(q.FieldByName("NUMERO_PEDIDO")));
    p.idLink = Trim(q.FieldByName("ID_LINK")->AsString());
    p.orderNumber = Trim(q.FieldByName("ORDER_NUMBER_LINK")->AsString());
    p.cartaoSituacao = q.FieldByName("CARTAO_SITUACAO")->AsString();
    p.tipoIntegracao = static_cast<int>(Numero(q.FieldByName("TIPO_INTEGRACAO_API")));
    p.idApi = Inteiro(Numero(q.FieldByName("ID_INTEGRACAO_API")));
    p.valorTotal = Numero(q.FieldByName("VALOR_TOTAL"));
    p.valorEnviado = Numero(q.FieldByName("VALOR_ENVIADO"));
    // The count of linked titles decides, not their sum: titles adding up to 0 give an invoice
    // value of 0, while an order without titles takes the sent value.
    p.valorTotalNota =
        Numero(q.FieldByName("TITULOS")) > 0 ? Numero(q.FieldByName("VALOR_TITULOS")) : p.valorEnviado;
    p.capturado = Numero(q.FieldByName("CAPTURAS")) > 0;
    q.Close();

    // The item's average weight, and whether its product is weighed in kilograms.
    const std::string medio = "NVL(NULLIF(I.PESO_MEDIO_ESTOQUE, 0), NVL(PR.PESO_LIQUIDO, 0))";
    // A product with neither unit, or an item whose product row is missing, makes this comparison
    // null; CASE then treats it as not true and goes on to its next branch.
    const std::string emKg = "NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'";
    rtl::TFDQuery itens;
    itens.Connection = &conn.FDConnection;
    // Text, weight and value have separate CASE rules and may differ for one item. Take a shipped
    // unit item not packed "L", quantity 10, average 2.5, weighed 24.8, product in KG, unit value
    // 12.00: the text shows 10 * 2.5 = 25.000, the weight adds 24.8 and the value is 24.8 * 12.00
    // = 297.60. The outer join keeps items without a product row and gives them a blank name.
    // Separators and currency symbol follow the NLS settings of the session.
    itens.SQL.SetText(
        std::string() +
        "SELECT RPAD(SUBSTR(NVL(PR.NOME, ' '), 1, 20), 20) DESCRICAO, "
        "TO_CHAR(NVL(CASE WHEN I.EXPEDIDO = 1 AND I.EMBALAGEM = 'L' THEN NVL(NULLIF(I.QUANTIDADE_PESO, 0), "
        "I.QUANTIDADE) WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * " +
        medio +
        " ELSE I.QUANTIDADE END, 0), '9G999D000') QUANTIDADE_TEXTO, "
        "NVL(CASE WHEN I.EXPEDIDO = 1 THEN NVL(NULLIF(I.QUANTIDADE_PESO, 0), I.QUANTIDADE) "
        "WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * " +
        medio +
        " ELSE I.QUANTIDADE END, 0) PESO_ITEM, "
        "TO_CHAR(NVL(ROUND(CASE "
        "WHEN I.EXPEDIDO = 1 AND I.TIPO_UNIDADE_MEDIDA = 'U' AND " +
        emKg + " THEN NVL(NULLIF(I.QUANTIDADE_PESO, 0), I.QUANTIDADE * " + medio +
        ") "
        "WHEN I.EXPEDIDO = 1 AND I.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(NULLIF(I.QUANTIDADE_EXPEDIDO, 0), "
        "I.QUANTIDADE) "
        "WHEN I.EXPEDIDO = 1 THEN NVL(NULLIF(I.QUANTIDADE_PESO, 0), I.QUANTIDADE) "
        "WHEN I.TIPO_UNIDADE_MEDIDA = 'U' AND " +
        emKg + " THEN I.QUANTIDADE * " + medio +
        " ELSE I.QUANTIDADE END * I.VALOR_UNITARIO, 2), 0), 'L999G999D00') VALOR_TEXTO "
        "FROM MORVA_VEN.ITEM_PEDIDO I, MORVA_VEN.PRODUTO PR "
        "WHERE PR.SEQUENCIAL_PRODUTO(+) = I.SEQUENCIAL_PRODUTO AND I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "
        "ORDER BY I.SEQUENCIAL_ITEM_PEDIDO");
    itens.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(chave);
    itens.Open();
    std::string descricao;
    // Each item ends in "|" and a comma joins it to the next. The weight is added here for each
    // item, before the text is cut, so a long order still sends its full weight.
    for (; !itens.Eof(); itens.Next()) {
        if (!descricao.empty()) descricao += ",";
        descricao += itens.FieldByName("DESCRICAO")->AsString() + " - " +
                     itens.FieldByName("QUANTIDADE_TEXTO")->AsString() + "(KG) - " +
                     itens.FieldByName("VALOR_TEXTO")->AsString() + "|";
        p.peso += Numero(itens.FieldByName("PESO_ITEM"));
    }
    itens.Close();
    // The cut comes before the joining commas are removed, so those commas count towards the 512
    // and the final text may be shorter. It can end in the middle of an item.
    descricao = descricao.substr(0, 512);
    // Drops the comma after each closing bar, so "A|,B|" becomes "A|B|". The search resumes at at
    // + 1, which after the erase is the first character of the next item.
    for (std::size_t at = descricao.find("|,"); at != std::string::npos; at = descricao.find("|,", at + 1))
        descricao.erase(at + 1, 1);
    p.descricaoProdutos = descricao;
    return p;
}

// Makes sure INTEGRACAO_API holds a token that has not expired, asking for a new one only when
// needed. The token isn't returned: it is stored in the row of the API, so this must finish before
// Executa makes its OAUTH2 call.
void TCieloCheckout::VerificaToken(TBruvolkaCheckoutConn& conn, const std::string& AIdAPI,
                                   const std::string& AIdPedido) {
    try {
        rtl::TFDQuery q;
        q.Connection = &conn.FDConnection;
        q.SQL.SetText("SELECT VALIDADE_TOKEN FROM MORVA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = "
                      ":id_integracao_api");
        q.ParamByName("id_integracao_api").SetAsString(AIdAPI);
        q.Open();
        rtl::TField* validade = q.FieldByName("VALIDADE_TOKEN");
        // IsEmpty is tested first so that the field is read only when there is a row. A missing
        // row, a null expiry or one already reached all lead to a new token.
        const bool valido = !q.IsEmpty() && !validade->IsNull() && rtl::Now() < validade->AsDateTime();
        q.Close();
        if (valido) return;
        if (!conn.RecursoHabilitado(AIdAPI, "Token"))
            throw rtl::Exception("Falha ao gerar o Token de Autenticação.");
        int status = 0;
        std::string resposta;
        // The token request authenticates with BASIC, since there is no valid token to present
        // yet, and sends an empty JSON object.
        const std::string r = conn.RequestJson(AIdAPI, "I", conn.RetornaNomeServico(AIdAPI, "Token"), "",
                                               AIdPedido, TJSONObject::object(), "", status, resposta, "I",
                                               TAutenticacao::BASIC, false, true);
        // "OK" alone isn't enough here: the status must also be in 200 to 299 before the body is
        // parsed as a token.
        if (r != "OK" || status < 200 || status > 299)
            throw rtl::Exception("Falha ao gerar o Token de Autenticação.");
        const TJSONObject json = TJSONObject::parse(resposta);
        const std::string token = json.at("access_token").get<std::string>();
        // The lifetime is accepted both as a JSON number and as a quoted number. A missing field
        // or a text that isn't a number throws and ends in the catch below.
        const TJSONObject& expira = json.at("expires_in");
        const long long segundos =
            expira.is_number() ? expira.get<long long>() : std::stoll(expira.get<std::string>());
        // TDateTime counts days, so the seconds are divided by 86400: 1200 seconds add about
        // 0.0139 of a day, which is 20 minutes. The clock is read after the answer arrived and is
        // the same one the check above uses.
        const rtl::TDateTime nova(rtl::Now() + static_cast<double>(segundos) / 86400.0);
        rtl::TParams p;
        Param(p, "token").SetAsString(token);
        Param(p, "validade", rtl::ftDateTime).SetAsDateTime(nova);
        Param(p, "api").SetAsString(AIdAPI);
        // Token and expiry are written in one statement, so a new token can't be paired with an
        // old expiry.
        conn.FDConnection.ExecSQL(
            "UPDATE MORVA_MAT.INTEGRACAO_API SET TOKEN = :token, VALIDADE_TOKEN = :validade "
            "WHERE ID_INTEGRACAO_API = :api",
            p);
    } catch (const std::exception&) {
        // Replaces the message of whatever failed, including the two thrown above, so the caller
        // of any operation sees this one text when the token could not be renewed.
        throw rtl::Exception("Falha ao gerar novo token.");
    }
}

// Records the answer of the link operations. Only the letter 'D' is handled apart; 'I', 'U' and
// 'G' share one path, so consulting a link also rewrites it on the order, adds an 'A' history row
// and calls the notification procedure.
void TCieloCheckout::GravaRetornoLink(TBruvolkaCheckoutConn& conn, const std::string& AIdPedido,
                                      const std::string& resposta, char letra, const std::string&) {
    rtl::TParams p;
    Param(p, "pedido", rtl::ftFloat).SetAsFloat(std::stod(AIdPedido));
    Param(p, "agora", rtl::ftDateTime).SetAsDateTime(rtl::Now());
    // A delete needs nothing from the body, so it returns before any parsing. Clearing ID_LINK is
    // what lets the next create post a new link instead of updating this one.
    if (letra == 'D') {
        conn.FDConnection.ExecSQL(
            "BEGIN\n"
            "  UPDATE MORVA_VEN.PEDIDO SET ID_LINK = NULL, URL_LINK = NULL, CARTAO_SITUACAO = 'C' "
            "WHERE SEQUENCIAL_PEDIDO = :pedido;\n"
            "  INSERT INTO MORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, "
            "SEQUENCIAL_PEDIDO, "
            "OPERACAO, DATA, DATA_EVENTO, STATUS) VALUES (MORVA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, "
            ":pedido, "
            "'C', :agora, :agora, 5);\n"
            "END;",
            p);
        return;
    }
    // Parsed before any SQL runs, so a body that can't be read leaves order and history untouched.
    const TRetornoLink link = LeRetornoLink(resposta, rtl::Now());
    Param(p, "id").SetAsString(link.Id);
    Param(p, "url").SetAsString(link.ShortUrl);
    Param(p, "validade", rtl::ftDateTime).SetAsDateTime(link.Validade);
    // The answer carries cents and the history holds currency units: 15050 is stored as 150.50.
    // LePedido later reads this row back as the sent value while it is the newest one.
    Param(p, "valor", rtl::ftFloat).SetAsFloat(static_cast<double>(link.PriceCentavos) / 100.0);
    // A paid or closed order keeps its states; only its link moves.
    conn.FDConnection.ExecSQL(
        "BEGIN\n"
        "  UPDATE MORVA_VEN.PEDIDO SET ID_LINK = :id, URL_LINK = :url WHERE SEQUENCIAL_PEDIDO = :pedido;\n"
        "  UPDATE MORVA_VEN.PEDIDO SET SITUACAO = 'E', CARTAO_SITUACAO = 'P' WHERE SEQUENCIAL_PEDIDO = "
        ":pedido "
        "AND NVL(CARTAO_SITUACAO, 'P') = 'P';\n"
        "  INSERT INTO MORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, "
        "SEQUENCIAL_PEDIDO, "
        "OPERACAO, DATA, DATA_EVENTO, VIGENCIA_AUTORIZACAO, VALOR, STATUS, LINK_PREAUTORIZACAO) VALUES "
        "(MORVA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, :pedido, 'A', :agora, :agora, :validade, :valor, "
        "1, :url);\n"
        "  MORVA_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO(:pedido);\n"
        "END;",
        p);
}

// Records a capture or void with the amount that was requested, which Executa passes in cents,
// rather than one taken from the answer.
void TCieloCheckout::GravaRetornoTransacao(TBruvolkaCheckoutConn& conn, const std::string& AIdPedido,
                                           const std::string& resposta, long long centavos, bool captura) {
    const int codigo = LeRetornoTransacao(resposta, captura);
    // A code outside 1 to 8 records nothing and raises nothing, so the operation still returns
    // "OK" with the order unchanged.
    if (codigo < 1 || codigo > 8) return;
    rtl::TParams p;
    Param(p, "pedido", rtl::ftFloat).SetAsFloat(std::stod(AIdPedido));
    Param(p, "agora", rtl::ftDateTime).SetAsDateTime(rtl::Now());
    Param(p, "valor", rtl::ftFloat).SetAsFloat(static_cast<double>(centavos) / 100.0);
    Param(p, "status", rtl::ftInteger).SetAsInteger(codigo);
    // These letters feed the checks of the next run: a history row 'V' makes LePedido report the
    // order as captured, and 'C' on the order makes Executa refuse another void.
    Param(p, "cartao").SetAsString(captura ? "A" : "C");
    Param(p, "operacao").SetAsString(captura ? "V" : "C");
    conn.FDConnection.ExecSQL(
        "BEGIN\n"
        "  UPDATE MORVA_VEN.PEDIDO SET CARTAO_SITUACAO = :cartao WHERE SEQUENCIAL_PEDIDO = :pedido;\n"
        "  INSERT INTO MORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, "
        "SEQUENCIAL_PEDIDO, "
        "OPERACAO, DATA, DATA_EVENTO, VALOR, STATUS) VALUES "
        "(MORVA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, "
        ":pedido, :operacao, :agora, :agora, :valor, :status);\n"
        "END;",
        p);
}

// True when the order has at least one 'A' history row and the latest authorisation expiry among
// them has not passed. If those rows carry no expiry, the delivery date stands in; without an 'A'
// row the result is false even when delivery lies ahead. The comparison uses the database clock.
bool TCieloCheckout::AutorizacaoVigente(TBruvolkaCheckoutConn& conn, const std::string& AIdPedido) {
    rtl::TFDQuery q;
    q.Connection = &conn.FDConnection;
    q.SQL.SetText(
        "SELECT 1 FROM MORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = :pedido AND "
        "NVL((SELECT MAX(H.VIGENCIA_AUTORIZACAO) FROM MORVA_VEN.HISTORICO_TRANSACAO_CARTAO H "
        "WHERE H.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND H.OPERACAO = 'A'), P.DATA_ENTREGA) >= SYSDATE "
        "AND EXISTS (SELECT 1 FROM MORVA_VEN.HISTORICO_TRANSACAO_CARTAO H2 WHERE H2.SEQUENCIAL_PEDIDO = "
        "P.SEQUENCIAL_PEDIDO AND H2.OPERACAO = 'A')");
    q.ParamByName("pedido").SetAsFloat(std::stod(AIdPedido));
    q.Open();
    return !q.IsEmpty();
}

// Records what the payment query by link found: order states, order number and a history row.
void TCieloCheckout::GravaRetornoPagamentoLink(TBruvolkaCheckoutConn& conn, const std::string& AIdPedido,
                                               const std::string& resposta) {
    const auto lido = LeRetornoPagamentoLink(resposta);
    // Without a readable payment, or with one that has no letters assigned, there is nothing to
    // record; the operation stays "OK" and the order keeps its states.
    if (!lido || !lido->Letras) return;
    rtl::TParams p;
    Param(p, "pedido", rtl::ftFloat).SetAsFloat(std::stod(AIdPedido));
    Param(p, "agora", rtl::ftDateTime).SetAsDateTime(rtl::Now());
    Param(p, "evento", rtl::ftDateTime).SetAsDateTime(lido->DataEvento);
    // The expiry stored is fifteen days from now, not from the payment event; AutorizacaoVigente
    // reads it back through the 'A' rows.
    Param(p, "vigencia", rtl::ftDateTime).SetAsDateTime(rtl::TDateTime(rtl::Now() + 15.0));
    Param(p, "valor", rtl::ftFloat).SetAsFloat(static_cast<double>(lido->PriceCentavos) / 100.0);
    Param(p, "status", rtl::ftInteger).SetAsInteger(lido->Status);
    Param(p, "ordem").SetAsString(lido->OrderNumber);
    Param(p, "situacao").SetAsString(std::string(1, lido->Letras->Situacao));
    Param(p, "cartao").SetAsString(std::string(1, lido->Letras->CartaoSituacao));
    Param(p, "operacao").SetAsString(std::string(1, lido->Letras->Operacao));
    // A null order number keeps the one already stored. The block commits by itself before it
    // leaves replication mode, so a later failure in the caller can't undo this record. Keep the
    // COMMIT between the two mode calls.
    conn.FDConnection.ExecSQL(
        "BEGIN\n"
        "  MORVA.PKG_RPL.ENABLE_REPLICATION_MODE;\n"
        "  UPDATE MORVA_VEN.PEDIDO SET ORDER_NUMBER_LINK = NVL(:ordem, ORDER_NUMBER_LINK), SITUACAO = "
        ":situacao, "
        "CARTAO_SITUACAO = :cartao, DATA_ALTERACAO = :agora WHERE SEQUENCIAL_PEDIDO = :pedido;\n"
        "  INSERT INTO MORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, "
        "SEQUENCIAL_PEDIDO, "
        "OPERACAO, DATA, DATA_EVENTO, VIGENCIA_AUTORIZACAO, VALOR, STATUS) VALUES "
        "(MORVA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, :pedido, :operacao, :agora, :evento, :vigencia, "
        ":valor, "
        ":status);\n"
        "  COMMIT;\n"
        "  MORVA.PKG_RPL.DISABLE_REPLICATION_MODE;\n"
        "END;",
        p);
}

// Differs from the query by link: the expiry comes from the answer, card brand and authorisation
// code are kept, and SITUACAO and the order number are left alone.
void TCieloCheckout::GravaRetornoPagamentoOrderNumber(TBruvolkaCheckoutConn& conn,
                                                      const std::string& AIdPedido,
                                                      const std::string& resposta) {
    const TRetornoPagamentoOrderNumber lido = LeRetornoPagamentoOrderNumber(resposta);
    // A status without letters leaves both tables as they are.
    if (!lido.Letras) return;
    rtl::TParams p;
    Param(p, "pedido", rtl::ftFloat).SetAsFloat(std::stod(AIdPedido));
    Param(p, "agora", rtl::ftDateTime).SetAsDateTime(rtl::Now());
    Param(p, "evento", rtl::ftDateTime).SetAsDateTime(lido.DataEvento);
    Param(p, "vigencia", rtl::ftDateTime).SetAsDateTime(lido.Validade);
    Param(p, "valor", rtl::ftFloat).SetAsFloat(static_cast<double>(lido.ValorCentavos) / 100.0);
    Param(p, "status", rtl::ftInteger).SetAsInteger(lido.Status);
    Param(p, "cartao").SetAsString(std::string(1, lido.Letras->CartaoSituacao));
    Param(p, "operacao").SetAsString(std::string(1, lido.Letras->Operacao));
    Param(p, "bandeira").SetAsString(lido.Bandeira);
    Param(p, "autorizacao").SetAsString(lido.CodigoAutorizacao);
    // The order is updated only when its card state changes; NVL to a blank lets a null state
    // count as different, since a plain comparison with null would never match. The history row is
    // added on each query, changed or not.
    conn.FDConnection.ExecSQL(
        "BEGIN\n"
        "  UPDATE MORVA_VEN.PEDIDO SET CARTAO_SITUACAO = :cartao WHERE SEQUENCIAL_PEDIDO = :pedido AND "
        "NVL(CARTAO_SITUACAO, ' ') <> :cartao;\n"
        "  INSERT INTO MORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, "
        "SEQUENCIAL_PEDIDO, "
        "OPERACAO, DATA, DATA_EVENTO, VIGENCIA_AUTORIZACAO, VALOR, STATUS, BANDEIRA, CODIGO_AUTORIZACAO) "
        "VALUES "
        "(MORVA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, :pedido, :operacao, :agora, :evento, :vigencia, "
        ":valor, "
        ":status, :bandeira, :autorizacao);\n"
        "END;",
        p);
}

// Runs one operation from start to end on a connection of its own: checks, token, call, record.
// The checks throw their message, which the outer catch turns into the return value, so a refused
// order sends nothing.
std::string TCieloCheckout::Executa(Operacao op, const std::string& AIdPedido, std::string& AJsonRetorno) {
    std::string resultado = "OK";
    auto conn = std::make_unique<TBruvolkaCheckoutConn>(nullptr);
    try {
        // The percentage procedure runs and commits before LePedido, because LePedido reads the
        // pre-authorisation value that becomes the price. It also runs for a create that is later
        // turned into an update or refused.
        if (op == Operacao::Criar && !Trim(AIdPedido).empty() && Trim(AIdPedido) != "0") {
            rtl::TParams p;
            double chave = 0;
            if (!rtl::TryStrToFloat(AIdPedido, chave)) chave = 0;
            Param(p, "p_sequencial_pedido", rtl::ftFloat).SetAsFloat(chave);
            conn->FDConnection.ExecSQL(
                "begin morva_ven.pkg_pedido.atualiza_perc_pre_autorizacao(:p_sequencial_pedido); commit; "
                "end;",
                p);
        }
        const Pedido pedido = LePedido(*conn, AIdPedido);
        if (!pedido.encontrado) throw rtl::Exception("Pedido não foi encontrado, Verifique.");
        if (pedido.tipoIntegracao != 1)
            throw rtl::Exception("Espécie de Cobrança não configurada para Checkout Cielo, Verifique.");
        // An order that keeps its link gets that link updated, never a second payable one.
        if (op == Operacao::Criar && !pedido.idLink.empty()) {
            // Without permission to update, the create is refused rather than allowed to go on.
            if (!conn->RecursoHabilitado(pedido.idApi, "AtualizarLinkPagamento"))
                throw rtl::Exception("O pedido já possui Link de Pagamento e a atualização do link não está "
                                     "habilitada, Verifique.");
            // From here on the operation is an update in every respect: resource, letter, body and
            // the way the answer is recorded.
            op = Operacao::Atualizar;
        }
        // Create isn't listed because at this point it can only be an order without a link; each
        // of these four puts the link id in its path.
        if ((op == Operacao::Atualizar || op == Operacao::Excluir || op == Operacao::ConsultarLink ||
             op == Operacao::PagamentoLink) &&
            pedido.idLink.empty())
            throw rtl::Exception("ID Link Checkout Cielo não localizado, Verifique.");
        if (op == Operacao::PagamentoOrderNumber && pedido.orderNumber.empty())
            throw rtl::Exception("Order Number Link não gerado para o pedido, Verifique.");
        // Capture and void share the order number and amount checks; each has its own test for
        // having been done already.
        if (op == Operacao::Capturar || op == Operacao::Cancelar) {
            if (pedido.orderNumber.empty())
                throw rtl::Exception("Order Number Link não gerado para o pedido, Verifique.");
            if (op == Operacao::Cancelar && pedido.cartaoSituacao == "C")
                throw rtl::Exception("A Transação já está cancelado no sistema Cielo, Verifique.");
            if (op == Operacao::Capturar && pedido.capturado)
                throw rtl::Exception("A Transação já está capturada no sistema Cielo, Verifique.");
            // Compared in whole cents so that fractions left by double arithmetic can't refuse an
            // order: 200.00 and 200.004 both give 20000. An invoice below the sent value is
            // allowed and leads to a partial amount further down.
            if (std::llround(pedido.valorEnviado * 100) < std::llround(pedido.valorTotalNota * 100))
                throw rtl::Exception(
                    "O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão "
                    "de Crédito, Verifique.");
        }
        const char* recurso = nullptr;
        const char* letra = nullptr;
        std::string parametro;
        // Picks the configured resource name, the operation letter and what follows the service
        // path. The letter is used twice later, as operation and as log method.
        switch (op) {
        case Operacao::Criar:
            recurso = "CriarLinkPagamento", letra = "I";
            break;
        case Operacao::Atualizar:
            recurso = "AtualizarLinkPagamento", letra = "U", parametro = pedido.idLink;
            break;
        case Operacao::Excluir:
            recurso = "ExcluirLinkPagamento", letra = "D", parametro = pedido.idLink;
            break;
        case Operacao::ConsultarLink:
            recurso = "ConsultarLinkPagamento", letra = "G", parametro = pedido.idLink;
            break;
        case Operacao::PagamentoLink:
            recurso = "ConsultarPagamentoIDLink", letra = "G", parametro = pedido.idLink + "/payments";
            break;
        case Operacao::PagamentoOrderNumber:
            recurso = "ConsultarPagamentoCheckoutOrderNumber", letra = "G", parametro = pedido.orderNumber;
            break;
        case Operacao::Capturar:
        case Operacao::Cancelar: {
            const bool captura = op == Operacao::Capturar;
            recurso = captura ? "CapturarTransacao" : "CancelarTransacao";
            letra = "U";
            parametro = pedido.orderNumber + (captura ? "/capture" : "/void");
            // The amount is added only when it differs from what was sent. With 150.00 sent and
            // 120.50 invoiced, the path ends in "/capture?amount=12050"; with equal values it ends
            // in "/capture".
            if (TextoCentavos(pedido.valorEnviado) != TextoCentavos(pedido.valorTotalNota))
                parametro += "?amount=" + TextoCentavos(pedido.valorTotalNota);
            break;
        }
        }
        if (conn->RecursoHabilitado(pedido.idApi, recurso)) {
            // Only the payment query by link looks at the authorisation period; the others pass
            // true together with a false check flag.
            const bool vigente = op == Operacao::PagamentoLink ? AutorizacaoVigente(*conn, AIdPedido) : true;
            VerificaToken(*conn, pedido.idApi, AIdPedido);
            const std::string servico = conn->RetornaNomeServico(pedido.idApi, recurso);
            TJSONObject corpo = TJSONObject::object();
            // Only create and update carry a body; the other operations send an empty object.
            // Price and weight go as text in whole cents and grams, so 150.5 becomes "15050".
            if (op == Operacao::Criar || op == Operacao::Atualizar) {
                corpo["Type"] = "Asset";
                corpo["name"] = "Pedido (" + pedido.numero + ")";
                corpo["description"] = pedido.descricaoProdutos;
                if (op == Operacao::Criar) corpo["showDescription"] = "true";
                corpo["price"] = TextoCentavos(pedido.valorTotal);
                corpo["weight"] = TextoGramas(pedido.peso);
                corpo["shipping"] = {{"type", "Free"}};
                corpo["SoftDescriptor"] = "Pedido" + pedido.numero;
            }
            int status = 0;
            resultado = conn->RequestJson(pedido.idApi, letra, servico, recurso, AIdPedido, corpo, parametro,
                                          status, AJsonRetorno, letra, TAutenticacao::OAUTH2,
                                          op == Operacao::PagamentoLink, vigente);
        }
        if (resultado == "OK") {
            // A failure while recording is returned as the result even though the remote side may
            // already have acted. AJsonRetorno still holds the answer, so an error text here
            // doesn't prove that nothing was sent.
            try {
                switch (op) {
                case Operacao::Criar:
                    GravaRetornoLink(*conn, AIdPedido, AJsonRetorno, 'I', "");
                    break;
                case Operacao::Atualizar:
                    GravaRetornoLink(*conn, AIdPedido, AJsonRetorno, 'U', "");
                    break;
                case Operacao::Excluir:
                    GravaRetornoLink(*conn, AIdPedido, AJsonRetorno, 'D', "");
                    break;
                case Operacao::ConsultarLink:
                    GravaRetornoLink(*conn, AIdPedido, AJsonRetorno, 'G', "");
                    break;
                case Operacao::PagamentoLink:
                    GravaRetornoPagamentoLink(*conn, AIdPedido, AJsonRetorno);
                    break;
                case Operacao::PagamentoOrderNumber:
                    GravaRetornoPagamentoOrderNumber(*conn, AIdPedido, AJsonRetorno);
                    break;
                case Operacao::Capturar:
                case Operacao::Cancelar:
                    // Passes the invoice value in cents, the same amount the request used or
                    // implied.
                    GravaRetornoTransacao(*conn, AIdPedido, AJsonRetorno,
                                          std::llround(pedido.valorTotalNota * 100),
                                          op == Operacao::Capturar);
                    break;
                }
            } catch (const std::exception& e) {
                resultado = e.what();
            }
        }
    } catch (const std::exception& e) {
        resultado = e.what();
    }
    // Reached after success and after a caught error alike, because both catches only set the
    // result.
    conn->FDConnection.Close();
    return resultado;
}

} // namespace kortavo
