// TF_DigitacaoPedidoDetalhe: price table, payment condition and charging species of an order:
// the tables the order may use, the three lookups and exits, and the customer's default species.
#include "kortavo/framework/C_PesquisaGlobal5.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/orders/CamposDetalhe.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "kortavo/orders/header/CabecalhoPedido.h"
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"
#include "platform/vcl/Dialogs.h"

#include <cctype>

namespace kortavo {

using namespace cabecalho;
using detalhe::Le;
using detalhe::Num;

namespace {

// Reads the parameter row held by the order list window, so that window must exist before the
// methods here run.
double Parametro(const char* coluna) {
    return Num(*F_DigitacaoPedido->Q_Parametros, coluna);
}

// Whether the table TP accepts the condition CPG by its price type.
const char* kCondicaoDaTabela =
    "(TP.TIPO_PRECO = 'UN'\n"
    " OR (TP.TIPO_PRECO = 'CA' AND EXISTS (SELECT 1 FROM MORVA_VEN.TABELA_PRECO_CONDICAO TC\n"
    "   WHERE TC.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO\n"
    "   AND TC.SEQUENCIAL_CONDICAO_PAGAMENTO = CPG.SEQUENCIAL_CONDICAO_PAGAMENTO))\n"
    " OR (TP.TIPO_PRECO = 'CO' AND EXISTS (SELECT 1 FROM MORVA_VEN.ITEM_PRECO IP\n"
    "   WHERE IP.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO\n"
    "   AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = CPG.SEQUENCIAL_CONDICAO_PAGAMENTO)))";

// Any flag but "1" means there is no minimum to show, and a missing amount counts as zero. With
// Brazilian separators 1234.5 is shown as 1.234,50.
std::string TextoMinimoParcela(const std::string& valida, const rtl::Variant& valor) {
    if (valida != "1") return "Não há";
    return rtl::FormatFloat(",0.00", valor.IsNullOrEmpty() ? 0 : valor.AsFloat());
}

} // namespace

// Returns the SELECT of the tables this order may use. A customer with tables of its own gets the
// text of Q_VerificaTabelaPrecoCliente, whatever pTipo says. The others get the tables of the
// order's representative, where "L" picks the two titled columns of the lookup and another value
// adds the key and quantity settings.
std::string TF_DigitacaoPedidoDetalhe::alimentaSqlTabelaPreco(const std::string& pTipo) {
    rtl::TQuery& p = Pedido();
    const std::string cliente = Inteiro(Num(p, "CODIGO_CLIENTE"));
    Q_VerificaTabelaPrecoCliente->Close();
    Q_VerificaTabelaPrecoCliente->ParamByName("CODIGO_CLIENTE").SetAsFloat(Num(p, "CODIGO_CLIENTE"));
    Q_VerificaTabelaPrecoCliente->Open();
    if (!Q_VerificaTabelaPrecoCliente->IsEmpty()) {
        // The caller receives plain text without binds, so the query that has just been tested is
        // reused with its parameter replaced by the customer number.
        std::string s = Q_VerificaTabelaPrecoCliente->SQL.Text();
        // Only the ASCII letters: the accented ones of the quoted names stay as written.
        for (char& c : s)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return SubstituiTexto(s, ":CODIGO_CLIENTE", cliente);
    }
    std::string s = pTipo == "L" ? "SELECT DISTINCT TP.DESCRICAO \"Descrição\", TP.NUMERO_TABELA \"Número\""
                                 : "SELECT DISTINCT TP.DESCRICAO, TP.NUMERO_TABELA, TP.SEQUENCIAL_TABELA_PRECO,\n"
                                   " TP.VARIACAO_UNIDADE_VENDIDA, TP.TIPO_QTDE_NEGOCIADA";
    // NVL keeps the tables whose CANCELADO is null; a bare <> 1 would drop them, because a
    // comparison with null is unknown.
    s += "\nFROM MORVA_VEN.TABELA_PRECO TP, MORVA_VEN.TABELA_PRECO_REPRESENTANTE TR\n"
         "WHERE TR.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO AND NVL(TP.CANCELADO, 0) <> 1\n"
         " AND TR.CODIGO_REPRESENTANTE = " +
         Inteiro(Num(p, "CODIGO_REPRESENTANTE"));
    if (Parametro("TABELA_PRECO_DESCENTRALIZADA") == 1)
        s += "\n AND TP.CODIGO_EMPRESA = " + Inteiro(Num(*F_DigitacaoPedido->Q_Empresa, "CODIGO_EMPRESA"));
    return s;
}

// Only a configuration value of 1 answers true. A missing value and a failed read both answer
// false, so callers need no handler of their own.
bool TF_DigitacaoPedidoDetalhe::ValidaTabelaPreco() {
    try {
        const rtl::Variant v = LeConfiguracao("UTILIZA_TABELA_PRECO");
        return !v.IsNullOrEmpty() && v.AsFloat() == 1;
    } catch (const std::exception&) {
        return false;
    }
}

// The condition can be changed only while the order has no items: with one item entered, both the
// field and its button are locked, and they are freed by the next call that finds none.
void TF_DigitacaoPedidoDetalhe::HabilitaCondicaoPagamento() {
    const bool livre = QuantidadeItensPedido(Num(Pedido(), "SEQUENCIAL_PEDIDO")) <= 0;
    Trava(DBEdit6, livre);
    B_CondicaoPagamento->SetEnabled(livre);
}

// Tries three sources in turn and stops at the first non-zero species: the customer's own list,
// the customer's latest order, then the company parameter. If all three give zero, zero is
// returned, so the caller must treat 0 as none found.
double TF_DigitacaoPedidoDetalhe::buscaEspecieCobrancaPadrao(double codigoEmpresa, double codigoCliente,
                                                             double codigoCategoria,
                                                             double sequencialCondicaoPagamento) {
    // PADRAO sorts the customer's default ahead of the others, with null as 0. This is the one
    // source filtered by the payment condition; the two below are returned without that test.
    double especie = pedido::N(pedido::Valor(
        "/*PRG#270*/ SELECT E.ID_ESPECIE_COBRANCA FROM MORVA_FIN.ESPECIE_COBRANCA_CLIENTE E\n"
        "WHERE E.CODIGO_CLIENTE = :CLIENTE\n"
        " AND MORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA, :CONDICAO) = 1\n"
        "ORDER BY NVL(E.PADRAO, 0) DESC",
        {{"CLIENTE", codigoCliente}, {"CONDICAO", sequencialCondicaoPagamento}}));
    // The subquery repeats customer, situation, category and company so that the latest date
    // belongs to the same group. Without them a newer order of another company could supply a date
    // that no row here matches, and nothing would be found.
    if (especie == 0)
        especie = pedido::N(pedido::Valor(
            "/*PRG#270*/ SELECT P.ID_ESPECIE_COBRANCA FROM MORVA_VEN.PEDIDO P\n"
            "WHERE P.CODIGO_CLIENTE = :CLIENTE AND P.SITUACAO = 'F' AND P.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA\n"
            " AND P.CODIGO_EMPRESA = :EMPRESA\n"
            " AND P.DATA_CRIACAO = (SELECT MAX(P2.DATA_CRIACAO) FROM MORVA_VEN.PEDIDO P2\n"
            "   WHERE P2.CODIGO_CLIENTE = :CLIENTE AND P2.SITUACAO = 'F'\n"
            "   AND P2.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA AND P2.CODIGO_EMPRESA = :EMPRESA)",
            {{"CLIENTE", codigoCliente}, {"CATEGORIA", codigoCategoria}, {"EMPRESA", codigoEmpresa}}));
    if (especie == 0)
        especie = pedido::N(pedido::Valor(
            "/*PRG#270*/ SELECT ID_ESPECIE_COBRANCA_PADRAO FROM MORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA",
            {{"EMPRESA", codigoEmpresa}}));
    return especie;
}

// ---- price table ----------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::B_TabelaPrecoClick(rtl::TObject*) {
    pedido::Foca(DBEdit5);
    const rtl::Variant v = F_PesquisaGlobal5->Open(alimentaSqlTabelaPreco("L"), 2, 1, 3, pgWordSearch);
    if (v.IsNullOrEmpty()) return;
    Pedido().FieldByName("NUMERO_TABELA")->SetValue(v);
    // Setting the field from code does not leave the edit, so the exit is called by hand to run
    // the checks and fill the dependent fields.
    DBEdit5Exit(DBEdit5);
}

// Validates the table number and then copies the table's settings to the order. A refusal ends the
// method, so the settings, the grid columns and TabelaPreco_OK are written only after every check
// has passed.
void TF_DigitacaoPedidoDetalhe::DBEdit5Exit(rtl::TObject*) {
    if (ModalResult() != rtl::mrNone) return; // the window is closing
    rtl::TQuery& p = Pedido();
    const bool editando = p.State() == rtl::dsEdit || p.State() == rtl::dsInsert;
    if (rtl::Trim(DBEdit5->Text()).empty()) {
        if (editando) PoeCampo("DESCRICAO_TABELA_PRECO", "");
        return;
    }
    const double numero = Num(p, "NUMERO_TABELA");
    // Nothing is checked again when RegistroAlterado reports no change, and TabelaPreco_OK keeps
    // its value.
    if (numero == 0 || !RegistroAlterado(&p)) return;
    TF_DigitacaoPedido& lista = *F_DigitacaoPedido;
    const bool descentralizada = Parametro("TABELA_PRECO_DESCENTRALIZADA") == 1;
    // Only the latest occurrence of the table counts: a 'B' followed by a later occurrence with
    // another situation no longer blocks it.
    const std::string situacao = pedido::T(pedido::Valor(
        "/*PRG#270*/ SELECT O.SITUACAO FROM MORVA_VEN.OCORRENCIA_TABELA_PRECO O, MORVA_VEN.TABELA_PRECO T\n"
        "WHERE T.SEQUENCIAL_TABELA_PRECO = O.SEQUENCIAL_TABELA_PRECO AND T.NUMERO_TABELA = :NUMERO_TABELA\n"
        " AND O.DATA = (SELECT MAX(O2.DATA) FROM MORVA_VEN.OCORRENCIA_TABELA_PRECO O2, MORVA_VEN.TABELA_PRECO T2\n"
        "   WHERE T2.SEQUENCIAL_TABELA_PRECO = O2.SEQUENCIAL_TABELA_PRECO AND T2.NUMERO_TABELA = :NUMERO_TABELA)",
        {{"NUMERO_TABELA", numero}}));
    if (situacao == "B")
        pedido::Recusa(rtl::mtWarning, "Não é possível realizar esta operação com uma Tabela Bloqueada!", DBEdit5);
    // This condition and the bind pushed below depend on the same flag; one without the other
    // leaves a parameter with no value or a value with no parameter.
    const std::string empresa = descentralizada ? " AND TP.CODIGO_EMPRESA = :CODIGO_EMPRESA" : "";
    pedido::Binds binds{{"NUMERO_TABELA", numero},
                        {"REPRESENTANTE", Le(p, "CODIGO_REPRESENTANTE")},
                        {"CODIGO_CLIENTE", Le(p, "CODIGO_CLIENTE")}};
    if (descentralizada) binds.push_back({"CODIGO_EMPRESA", Le(p, "CODIGO_EMPRESA")});
    // Same precedence as alimentaSqlTabelaPreco: the representative's tables count only while the
    // customer has none of its own. If customer 10 is tied to table 3 alone, table 4 is rejected
    // even when the representative sells it.
    auto q = Abre("/*PRG#270*/ SELECT TP.SEQUENCIAL_TABELA_PRECO, TP.NUMERO_TABELA, TP.TIPO_PRECO,\n"
                  " NVL(TP.TIPO_QTDE_NEGOCIADA, 'I') TIPO_QTDE_NEGOCIADA,\n"
                  " NVL(TP.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA\n"
                  "FROM MORVA_VEN.TABELA_PRECO TP\n"
                  "WHERE TP.NUMERO_TABELA = :NUMERO_TABELA" +
                      empresa +
                      "\n AND ((EXISTS (SELECT 1 FROM MORVA_VEN.TABELA_PRECO_REPRESENTANTE TR\n"
                      "     WHERE TR.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO\n"
                      "     AND TR.CODIGO_REPRESENTANTE = :REPRESENTANTE)\n"
                      "   AND NOT EXISTS (SELECT 1 FROM MORVA_FIN.CLIENTE_TABELA_PRECO CT\n"
                      "     WHERE CT.CODIGO_CLIENTE = :CODIGO_CLIENTE))\n"
                      "  OR EXISTS (SELECT 1 FROM MORVA_FIN.CLIENTE_TABELA_PRECO CT\n"
                      "     WHERE CT.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO\n"
                      "     AND CT.CODIGO_CLIENTE = :CODIGO_CLIENTE))",
                  binds);
    if (q->IsEmpty())
        pedido::Recusa(rtl::mtWarning, "Essa Tabela de Preço não pertence ao Cliente ou ao Representante!", DBEdit5);
    // Works on either query, as long as it returns both columns under these names. With variation
    // 1, 'P' turns on the mix flag and 'I' the per-item flag; a variation of 2 leaves both off but
    // still shows the two grid columns, because that test only asks for more than zero.
    auto aplica = [&](rtl::TQuery& r) {
        const std::string tipoQtde = r.FieldByName("TIPO_QTDE_NEGOCIADA")->AsString();
        const double variacao = r.FieldByName("VARIACAO_UNIDADE_VENDIDA")->AsFloat();
        lista.vExibirQtdeNegociadaMixProduto = tipoQtde == "P" && variacao == 1;
        lista.vQtdeNegociadaPorItem = tipoQtde == "I" && variacao == 1;
        PoeCampo("VARIACAO_UNIDADE_VENDIDA", variacao);
        PoeCampo("TIPO_QTDE_NEGOCIADA", tipoQtde);
        for (const char* c : {"UNIDADES_VENDIDAS", "PRECO_MINIMO"})
            cxGridItensDBTV->GetColumnByFieldName(c)->Visible = variacao > 0;
    };
    aplica(*q);
    PoeCampo("TIPO_PRECO", q->FieldByName("TIPO_PRECO")->Value());
    PoeCampo("SEQUENCIAL_TABELA_PRECO", q->FieldByName("SEQUENCIAL_TABELA_PRECO")->Value());
    const bool pais5860 = rtl::VarToStr(LeConfiguracao("codigo_pais_empresa")) == "5860";
    const double empresaLista = Num(*lista.Q_Empresa, "CODIGO_EMPRESA");
    // The number alone identifies the table unless tables are kept per company or the company's
    // country is 5860; then the company joins the filter.
    PoeCampo("DESCRICAO_TABELA_PRECO",
             BuscaValor("MORVA_VEN.TABELA_PRECO", "DESCRICAO", "NUMERO_TABELA",
                        !descentralizada && !pais5860 ? "" : "CODIGO_EMPRESA = " + Inteiro(empresaLista), numero));
    if (pais5860) {
        auto i = Abre("/*PRG#270*/ SELECT I.DESCRICAO, I.CODIGO_INDICE, NVL(TP.TIPO_QTDE_NEGOCIADA, 'I') "
                      "TIPO_QTDE_NEGOCIADA,\n"
                      " NVL(TP.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA\n"
                      "FROM MORVA_VEN.TABELA_PRECO TP, MORVA_FIN.INDICE I\n"
                      "WHERE I.CODIGO_INDICE = TP.CODIGO_INDICE AND TP.NUMERO_TABELA = :NUMERO_TABELA\n"
                      " AND TP.CODIGO_EMPRESA = :CODIGO_EMPRESA",
                      {{"NUMERO_TABELA", numero}, {"CODIGO_EMPRESA", empresaLista}});
        vIndiceDolar = i->IsEmpty() ? 0 : i->FieldByName("CODIGO_INDICE")->AsFloat();
        if (!i->IsEmpty()) {
            // Reads back the description written just above and appends the index name. Because
            // that text is rewritten on each pass, the suffix does not pile up when the table is
            // changed again.
            PoeCampo("DESCRICAO_TABELA_PRECO",
                     rtl::VarToStr(Le(p, "DESCRICAO_TABELA_PRECO")) + " - " + i->FieldByName("DESCRICAO")->AsString());
            aplica(*i);
        }
    }
    TabelaPreco_OK = true;
    ConfiguraQuantidadePrevista();
    IniciaItensSePronto(true);
}

// ---- payment condition ----------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::B_CondicaoPagamentoClick(rtl::TObject*) {
    pedido::Foca(DBEdit6);
    rtl::TQuery& p = Pedido();
    // Numbers go in as literals because the search window receives text only. A condition is
    // offered if the customer's situation allows it for this company or for all of them (null
    // company), it has instalments, and the table accepts it. DISTINCT hides repetitions caused by
    // the joins. The fragment appended at the end needs the aliases TP and CPG.
    const std::string sql =
        "SELECT DISTINCT CPG.DESCRICAO \"Descrição\", CPG.CODIGO_CONDICAO_PAGAMENTO \"Código\"\n"
        "FROM MORVA_VEN.CONDICAO_PAGAMENTO CPG, MORVA_FIN.CONDICAO_SITUACAO CS, MORVA_FIN.CLIENTE C,\n"
        " MORVA_VEN.TABELA_PRECO TP\n"
        "WHERE CS.SEQUENCIAL_CONDICAO_PAGAMENTO = CPG.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
        " AND CS.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE AND C.CODIGO_CLIENTE = " +
        Inteiro(Num(p, "CODIGO_CLIENTE")) + "\n AND (CS.CODIGO_EMPRESA IS NULL OR CS.CODIGO_EMPRESA = " +
        Inteiro(Num(p, "CODIGO_EMPRESA")) +
        ")\n AND EXISTS (SELECT 1 FROM MORVA_VEN.PARCELA_CONDICAO PC\n"
        "   WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = CPG.SEQUENCIAL_CONDICAO_PAGAMENTO)\n"
        " AND TP.NUMERO_TABELA = " +
        Inteiro(Num(p, "NUMERO_TABELA")) + " AND " + kCondicaoDaTabela;
    const rtl::Variant v = F_PesquisaGlobal5->Open(sql, 2, 1, 3, pgWordSearch);
    if (v.IsNullOrEmpty()) return;
    p.FieldByName("CODIGO_CONDICAO_PAGAMENTO")->SetValue(v);
    DBEdit6Exit(DBEdit6);
}

void TF_DigitacaoPedidoDetalhe::DBEdit6Exit(rtl::TObject*) {
    if (ModalResult() != rtl::mrNone) return; // the window is closing
    rtl::TQuery& p = Pedido();
    const bool editando = p.State() == rtl::dsEdit || p.State() == rtl::dsInsert;
    const std::string texto = rtl::Trim(DBEdit6->Text());
    if (texto.empty()) {
        if (editando) {
            PoeCampo("DESCRICAO_CONDICAO_PAGAMENTO", "");
            // The key is emptied together with the description, so a blank field does not leave
            // the order tied to the former condition.
            PoeCampo("SEQUENCIAL_CONDICAO_PAGAMENTO", rtl::Variant::Null());
        }
        return;
    }
    const rtl::Variant codigo = Le(p, "CODIGO_CONDICAO_PAGAMENTO");
    const rtl::Variant chave = BuscaValor("MORVA_VEN.CONDICAO_PAGAMENTO", "SEQUENCIAL_CONDICAO_PAGAMENTO",
                                          "CODIGO_CONDICAO_PAGAMENTO", "", codigo);
    // A typed 0 with no condition registered under it counts as not filled in; if code 0 does
    // exist, the checks go on.
    if (chave.IsNullOrEmpty() && texto == "0") return;
    if (!RegistroAlterado(&p)) return;
    PoeCampo("DESCRICAO_CONDICAO_PAGAMENTO",
             BuscaValor("MORVA_VEN.CONDICAO_PAGAMENTO", "DESCRICAO", "CODIGO_CONDICAO_PAGAMENTO", "", codigo));
    PoeCampo("SEQUENCIAL_CONDICAO_PAGAMENTO", chave);
    const pedido::Binds binds{{"CONDICAO", chave}, {"CLIENTE", Le(p, "CODIGO_CLIENTE")},
                              {"EMPRESA", Le(p, "CODIGO_EMPRESA")}};
    // An unknown code has a null key, and null matches no row, so it is refused here with the not
    // authorised message. A null CODIGO_EMPRESA in CONDICAO_SITUACAO stands for all companies.
    if (!pedido::Existe("/*PRG#270*/ SELECT 1 FROM MORVA_FIN.CONDICAO_SITUACAO CS, MORVA_FIN.CLIENTE C\n"
                        "WHERE CS.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO\n"
                        " AND CS.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE AND C.CODIGO_CLIENTE = "
                        ":CLIENTE\n"
                        " AND (CS.CODIGO_EMPRESA IS NULL OR CS.CODIGO_EMPRESA = :EMPRESA)\n"
                        " AND EXISTS (SELECT 1 FROM MORVA_VEN.PARCELA_CONDICAO PC\n"
                        "   WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = CS.SEQUENCIAL_CONDICAO_PAGAMENTO)",
                        binds))
        pedido::Recusa(rtl::mtError, "Esta Condição de Pagamento não é autorizada para este Cliente!");
    if (!pedido::Existe("/*PRG#270*/ SELECT 1 FROM MORVA_VEN.PARCELA_CONDICAO PC, MORVA_VEN.CONDICAO_PAGAMENTO CPG\n"
                        "WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = CPG.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
                        " AND CPG.CODIGO_CONDICAO_PAGAMENTO = :CODIGO",
                        {{"CODIGO", codigo}}))
        pedido::Recusa(rtl::mtWarning, "Esta Condição de Pagamento não possui parcelas cadastradas !");
    // The test depends on the table's price type: 'UN' takes any condition, 'CA' those listed for
    // the table, 'CO' those with an item price in it. A 'CO' table priced only for condition 5
    // refuses condition 7. The leading std::string is needed because two character pointers cannot
    // be added.
    if (!pedido::Existe(std::string("/*PRG#270*/ SELECT 1 FROM MORVA_VEN.TABELA_PRECO TP, "
                                    "MORVA_VEN.CONDICAO_PAGAMENTO CPG\n"
                                    "WHERE TP.NUMERO_TABELA = :NUMERO_TABELA AND CPG.SEQUENCIAL_CONDICAO_PAGAMENTO = "
                                    ":CONDICAO AND ") +
                            kCondicaoDaTabela,
                        {{"NUMERO_TABELA", Le(p, "NUMERO_TABELA")}, {"CONDICAO", chave}}))
        pedido::Recusa(rtl::mtWarning, "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !");
    CondicaoPagamento_OK = true;
    IniciaItensSePronto(true);
    Visualiza_Descontos();
    AtualizaCreditoCliente();
}

// ---- charging species -----------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::B_EspeciePagamentoClick(rtl::TObject*) {
    pedido::Foca(DBEdit11);
    // With this parameter non-zero no list is opened, and DBEdit11Exit skips its ownership check
    // on the same test.
    if (Parametro("BUSCA_ESPECIE_COBRANCA_VENDA") != 0) return;
    rtl::TQuery& p = Pedido();
    // Chooses whose list applies. Both link tables get the alias L and carry ID_ESPECIE_COBRANCA,
    // so the join is shared and only the owner's column changes.
    const bool doCliente = especie_pagamento_cliente != 0;
    const std::string sql =
        "SELECT DISTINCT EC.DESCRICAO \"Descrição\", EC.ID_ESPECIE_COBRANCA \"Código\",\n"
        " DECODE(EC.TIPO_ESPECIE_COBRANCA, 'CO', 'Cobrança', 'CA', 'Carteira', 'CH', 'Cheque-Pré', 'AV', 'À Vista',\n"
        "   'CT', 'Cartão de Crédito', EC.TIPO_ESPECIE_COBRANCA) \"Tipo\"\n"
        "FROM MORVA_FIN.ESPECIE_COBRANCA EC, " +
        std::string(doCliente ? "MORVA_FIN.ESPECIE_COBRANCA_CLIENTE L" : "MORVA_FIN.ESPECIE_COBRANCA_REPRES L") +
        "\nWHERE L.ID_ESPECIE_COBRANCA = EC.ID_ESPECIE_COBRANCA AND " +
        (doCliente ? "L.CODIGO_CLIENTE = " + Inteiro(Num(p, "CODIGO_CLIENTE"))
                   : "L.CODIGO_REPRESENTANTE = " + Inteiro(Num(p, "CODIGO_REPRESENTANTE"))) +
        "\n AND MORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(EC.ID_ESPECIE_COBRANCA, " +
        Inteiro(Num(p, "SEQUENCIAL_CONDICAO_PAGAMENTO")) + ") = 1";
    // Runs the same text once beforehand, so an empty result becomes a message instead of an empty
    // search window.
    if (Abre(sql)->IsEmpty())
        pedido::Recusa(rtl::mtWarning,
                       doCliente ? "As Espécies de Cobrança permitidas neste Cliente não estão cadastradas na "
                                   "Condição, verifique!"
                                 : "As Espécies de Cobrança permitidas neste Representante não estão cadastradas "
                                   "na Condição, verifique!");
    const rtl::Variant v = F_PesquisaGlobal5->Open(sql, 2, 1, 3, pgWordSearch);
    if (v.IsNullOrEmpty()) return;
    p.FieldByName("ID_ESPECIE_COBRANCA")->SetValue(v);
    DBEdit11Exit(DBEdit11);
}

// Validates the species in two independent steps: permitted for the payment condition, when one is
// set, and belonging to the customer or representative, when the parameter is 0. An accepted
// species also decides whether the card status panel shows.
void TF_DigitacaoPedidoDetalhe::DBEdit11Exit(rtl::TObject*) {
    if (ModalResult() != rtl::mrNone) return; // the window is closing
    rtl::TQuery& p = Pedido();
    const bool editando = p.State() == rtl::dsEdit || p.State() == rtl::dsInsert;
    if (rtl::Trim(DBEdit11->Text()).empty()) {
        if (editando)
            for (const char* c : {"DESCRICAO_ESPECIE_COBRANCA", "TIPO_ESPECIE_COBRANCA", "DESCR_VALOR_MIN_PARCELA"})
                PoeCampo(c, "");
        return;
    }
    const double especie = Num(p, "ID_ESPECIE_COBRANCA");
    if (especie == 0 || !RegistroAlterado(&p)) return;
    const double condicao = Num(p, "SEQUENCIAL_CONDICAO_PAGAMENTO");
    // Without a condition there is nothing to test against, so the description, type and minimum
    // keep their present content.
    if (condicao > 0) {
        auto q = Abre("/*PRG#270*/ SELECT DESCRICAO, TIPO_ESPECIE_COBRANCA TIPO, VALIDA_MINIMO_PARCELAS, "
                      "VALOR_MINIMO_PARCELA\n"
                      "FROM MORVA_FIN.ESPECIE_COBRANCA WHERE ID_ESPECIE_COBRANCA = :ESPECIE\n"
                      " AND MORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(ID_ESPECIE_COBRANCA, "
                      ":CONDICAO) = 1",
                      {{"ESPECIE", especie}, {"CONDICAO", condicao}});
        if (q->IsEmpty()) {
            rtl::MessageDlg("Essa Espécie Cobrança não localizada ou não permitida para a Condição de Pagamento!",
                            rtl::mtWarning, {rtl::mbOK});
            // Cleared before Abort, which raises a silent exception and would skip anything placed
            // after it.
            PoeCampo("DESCRICAO_ESPECIE_COBRANCA", "");
            PoeCampo("DESCR_VALOR_MIN_PARCELA", "");
            rtl::Abort();
        }
        PoeCampo("DESCRICAO_ESPECIE_COBRANCA", q->FieldByName("DESCRICAO")->Value());
        PoeCampo("TIPO_ESPECIE_COBRANCA", q->FieldByName("TIPO")->Value());
        PoeCampo("DESCR_VALOR_MIN_PARCELA", TextoMinimoParcela(q->FieldByName("VALIDA_MINIMO_PARCELAS")->AsString(),
                                                               q->FieldByName("VALOR_MINIMO_PARCELA")->Value()));
    }
    if (Parametro("BUSCA_ESPECIE_COBRANCA_VENDA") == 0) {
        if (especie_pagamento_cliente != 0) {
            if (!pedido::Existe("/*PRG#270*/ SELECT 1 FROM MORVA_FIN.ESPECIE_COBRANCA_CLIENTE\n"
                                "WHERE CODIGO_CLIENTE = :CLIENTE AND ID_ESPECIE_COBRANCA = :ESPECIE",
                                {{"CLIENTE", Le(p, "CODIGO_CLIENTE")}, {"ESPECIE", especie}}))
                pedido::Recusa(rtl::mtWarning, "Essa Espécie Cobrança não é autorizada para este Cliente!");
        } else if (!pedido::Existe("/*PRG#270*/ SELECT 1 FROM MORVA_FIN.ESPECIE_COBRANCA_REPRES\n"
                                   "WHERE CODIGO_REPRESENTANTE = :REPRESENTANTE AND ID_ESPECIE_COBRANCA = :ESPECIE",
                                   {{"REPRESENTANTE", Le(p, "CODIGO_REPRESENTANTE")}, {"ESPECIE", especie}})) {
            pedido::Recusa(rtl::mtWarning, "Essa Espécie Cobrança não é deste Representante!");
        }
    }
    EspeciePagamento_OK = true;
    // The type is read from the record, where the query above has just put it; without a condition
    // it is the one already stored.
    const bool cartao = rtl::VarToStr(Le(p, "TIPO_ESPECIE_COBRANCA")) == "CT";
    pnlSituacaoPagamento->SetVisible(cartao);
    // Filled only when empty, so a status already recorded is kept.
    if (cartao && editando && Le(p, "DESCRICAO_CARTAO_SITUACAO").IsNullOrEmpty())
        PoeCampo("DESCRICAO_CARTAO_SITUACAO", "Aguardando geração do link.");
    AjustaPainelSituacaoCliente();
    IniciaItensSePronto(true);
    pedido::Foca(CheckBox1);
}

// The species row of the customer cascade: description, type and the minimum-instalment text.
void TF_DigitacaoPedidoDetalhe::AplicaEspecie(const rtl::Variant& especie, bool trava) {
    // Writes the key even when no species row is found, and in that case the three texts keep
    // their content. Neither the condition nor the owner is tested here, so the caller must pass a
    // species that is already permitted.
    PoeCampo("ID_ESPECIE_COBRANCA", especie);
    auto q = Abre("/*PRG#270*/ SELECT DESCRICAO, TIPO_ESPECIE_COBRANCA TIPO, VALIDA_MINIMO_PARCELAS, "
                  "VALOR_MINIMO_PARCELA\n"
                  "FROM MORVA_FIN.ESPECIE_COBRANCA WHERE ID_ESPECIE_COBRANCA = :ESPECIE",
                  {{"ESPECIE", especie}});
    if (!q->IsEmpty()) {
        PoeCampo("DESCRICAO_ESPECIE_COBRANCA", q->FieldByName("DESCRICAO")->Value());
        PoeCampo("TIPO_ESPECIE_COBRANCA", q->FieldByName("TIPO")->Value());
        PoeCampo("DESCR_VALOR_MIN_PARCELA", TextoMinimoParcela(q->FieldByName("VALIDA_MINIMO_PARCELAS")->AsString(),
                                                               q->FieldByName("VALOR_MINIMO_PARCELA")->Value()));
    }
    // One way only: false leaves the controls as they are and does not unlock them.
    if (trava) {
        Trava(DBEdit11, false);
        B_EspeciePagamento->SetEnabled(false);
    }
}

} // namespace kortavo
