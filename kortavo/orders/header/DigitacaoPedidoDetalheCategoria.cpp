// TF_DigitacaoPedidoDetalhe: the order category: its candidates by the company's category filter,
// the lookup and exit, what the category turns on in the window, and the maximum-price check.
#include "kortavo/framework/C_PesquisaGlobal5.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/orders/CamposDetalhe.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "kortavo/orders/header/CabecalhoPedido.h"
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"
#include "platform/vcl/Dialogs.h"

namespace kortavo {

using namespace cabecalho;
using detalhe::Le;
using detalhe::Num;

namespace {

// One source of candidates: the representative's ("R") or the customer's ("C") links.
std::string Ramo(char tipo, const std::string& codigo, bool tagged, bool validacao, const std::string& empresa) {
    // The column positions built here are relied on outside this function: TextoCategorias sorts
    // by number, and the cascade of the customer's exit reads the code, the description and the
    // link's default by index.
    const bool rep = tipo == 'R';
    std::string s = "SELECT CP.SEQUENCIAL_CATEGORIA_PEDIDO \"Código\", CP.DESCRICAO \"Descrição\", L.\"DEFAULT\" "
                    "\"Padrão\"";
    // In a tagged branch position 4 is CATEGORIA_DEFAULT and position 5 the letter of the branch,
    // which the ORDER BY of the union sorts on.
    if (tagged) s += std::string(", CP.CATEGORIA_DEFAULT \"Principal\", '") + tipo + "' Tipo";
    else s += ", CP.CATEGORIA_DEFAULT";
    // Appended after the columns the sort refers to, so the numbers in ORDER BY mean the same with
    // and without validation.
    if (validacao) s += ", CP.FATURAMENTO_PRODUTO_FALTA";
    s += std::string("\nFROM MORVA_VEN.CATEGORIA_PEDIDO CP, MORVA_VEN.") +
         (rep ? "CATEGORIA_PEDIDO_REPRESENTANTE L" : "CATEGORIA_PEDIDO_CLIENTE L") +
         "\nWHERE L.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO AND CP.ATIVA = 1\n AND L." +
         (rep ? "CODIGO_REPRESENTANTE = " : "CODIGO_CLIENTE = ") + codigo;
    if (validacao) s += "\n AND CP.SEQUENCIAL_CATEGORIA_PEDIDO = :PEDIDO";
    // A null or 0 permission opens the category to every company, and 1 asks for a row of this
    // company in CATEGORIA_PEDIDO_EMPRESA. An empty company leaves the whole test out.
    if (!empresa.empty())
        s += "\n AND (NVL(CP.PERMISSAO_EMPRESA, 0) = 0 OR (CP.PERMISSAO_EMPRESA = 1 AND EXISTS (SELECT 1\n"
             "   FROM MORVA_VEN.CATEGORIA_PEDIDO_EMPRESA CE WHERE CE.SEQUENCIAL_CATEGORIA_PEDIDO = "
             "CP.SEQUENCIAL_CATEGORIA_PEDIDO\n   AND CE.CODIGO_EMPRESA = " +
             empresa + ")))";
    return s;
}

} // namespace

// The candidate categories by the category filter; "" for a filter outside 0 to 3. The lookup
// writes the codes in as numbers and adds the company's permission; the validation binds them.
std::string TextoCategorias(int filtro, const std::string& representante, const std::string& cliente,
                            const std::string& empresa, bool validacao) {
    // Filter 0 reads the representative's links, 1 the customer's, and 2 and 3 both; the last two
    // differ in which side is listed first.
    switch (filtro) {
    case 0:
        return Ramo('R', representante, false, validacao, empresa) + "\nORDER BY 3 DESC, 4 DESC";
    case 1:
        return Ramo('C', cliente, false, validacao, empresa) + "\nORDER BY 3 DESC, 4 DESC";
    case 2:
    case 3:
        // 'R' sorts after 'C', so DESC puts the representative's rows first for filter 2 and ASC
        // the customer's for filter 3. Because the letter differs, UNION keeps two rows for a
        // category linked on both sides, and callers that count candidates must count distinct
        // codes.
        return Ramo('R', representante, true, validacao, empresa) + "\nUNION\n" +
               Ramo('C', cliente, true, validacao, empresa) + "\nORDER BY 5 " + (filtro == 2 ? "DESC" : "ASC") +
               ", 3 DESC, 4 DESC";
    default:
        return "";
    }
}

void TF_DigitacaoPedidoDetalhe::B_CategoriaClick(rtl::TObject*) {
    pedido::Foca(DBEdit3);
    rtl::TQuery& p = Pedido();
    const std::string sql =
        TextoCategorias(vFiltroCategoriaVenda, Inteiro(Num(p, "CODIGO_REPRESENTANTE")),
                        Inteiro(Num(p, "CODIGO_CLIENTE")), Inteiro(Num(p, "CODIGO_EMPRESA")), false);
    // Outside the four filters there is nothing to offer.
    if (sql.empty()) return;
    const rtl::Variant v = F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch);
    // A lookup left without a choice changes nothing on the order.
    if (v.IsNullOrEmpty()) return;
    p.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->SetValue(v);
    // The exit is run by hand after the choice, so a looked-up category goes through the same
    // validation and panel changes as a typed one.
    DBEdit3Exit(DBEdit3);
}

void TF_DigitacaoPedidoDetalhe::DBEdit3Exit(rtl::TObject*) {
    if (ModalResult() != rtl::mrNone) return; // the window is closing
    rtl::TQuery& p = Pedido();
    const bool editando = p.State() == rtl::dsEdit || p.State() == rtl::dsInsert;
    // An emptied edit takes the description with it, but just while the order is being edited; the
    // flags of the last category stay as they were.
    if (rtl::Trim(DBEdit3->Text()).empty()) {
        if (editando) PoeCampo("DESCRICAO_CATEGORIA", "");
        return;
    }
    const double categoria = Num(p, "SEQUENCIAL_CATEGORIA_PEDIDO");
    // Validation and its effects run for a non-zero code on a changed record. The steps after this
    // block run on each exit with text in the edit.
    if (categoria != 0 && RegistroAlterado(&p)) {
        ConfiguraAbasCategoria();
        PoeCampo("DESCRICAO_CATEGORIA", BuscaValor("MORVA_VEN.CATEGORIA_PEDIDO", "DESCRICAO",
                                                   "SEQUENCIAL_CATEGORIA_PEDIDO", "ativa = 1", categoria));
        // Markers are passed in place of codes, and the empty company leaves out the company
        // permission, so this checks the link and the active flag.
        const std::string sql = TextoCategorias(vFiltroCategoriaVenda, ":REPRESENTANTE", ":CLIENTE", "", true);
        std::unique_ptr<rtl::TQuery> q;
        if (!sql.empty()) {
            // The values bound must match the markers in the text: filter 0 has no :CLIENTE and
            // filter 1 no :REPRESENTANTE, while 2 and 3 have both besides :PEDIDO.
            pedido::Binds binds{{"PEDIDO", categoria}};
            if (vFiltroCategoriaVenda != 1) binds.push_back({"REPRESENTANTE", Le(p, "CODIGO_REPRESENTANTE")});
            if (vFiltroCategoriaVenda != 0) binds.push_back({"CLIENTE", Le(p, "CODIGO_CLIENTE")});
            q = Abre(sql, binds);
        }
        // A filter outside 0 to 3 leaves q null, which counts as a category not found.
        Categoria_OK = q != nullptr && !q->IsEmpty();
        AtualizaCreditoCliente();
        // The order of the test matters: q is read just when Categoria_OK is true, which implies
        // that it is not null and has a row. A category with FATURAMENTO_PRODUTO_FALTA = 1 shows
        // the return note panel and leaves the note pending; otherwise the note is erased and
        // counts as settled.
        if (!Categoria_OK || q->FieldByName("FATURAMENTO_PRODUTO_FALTA")->AsFloat() != 1) {
            PoeCampo("NOTA_DEVOLUCAO", rtl::Variant::Null());
            pnlNotaDevolucao->SetVisible(false);
            NotaDevolucao_Ok = true;
        } else {
            pnlNotaDevolucao->SetVisible(true);
            NotaDevolucao_Ok = false;
        }
        // The refusal comes after the credit refresh and the note panel, so both already reflect
        // the refused category.
        if (!Categoria_OK)
            pedido::Recusa(rtl::mtWarning,
                           "Categoria não localizada! Verifique se a Categoria pertence a este Cliente ou "
                           "Representante, ou se está ativa!",
                           DBEdit3);
        Q_Categoria->Close();
        Q_Categoria->ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetAsFloat(categoria);
        Q_Categoria->Open();
        gbConsultaSefaz->SetVisible(ativaConsultaSEFAZ(categoria));
        // The date exit and this one leave the section out of the readiness test.
        IniciaItensSePronto(false);
    }
    ExibeNumeroReservado();
    AjustaAlturaCabecalho();
    // Here the parameter must be exactly 1. The species is then calculated from company, customer,
    // category and condition, and its edit and button are closed so the calculated value is not
    // typed over.
    if (Num(*F_DigitacaoPedido->Q_Parametros, "BUSCA_ESPECIE_COBRANCA_VENDA") == 1 && RegistroAlterado(&p)) {
        const double especie = buscaEspecieCobrancaPadrao(Num(p, "CODIGO_EMPRESA"), NumeroDe(DBEdit4->Text()),
                                                          NumeroDe(DBEdit3->Text()),
                                                          Num(p, "SEQUENCIAL_CONDICAO_PAGAMENTO"));
        PoeCampo("ID_ESPECIE_COBRANCA", especie);
        PoeCampo("DESCRICAO_ESPECIE_COBRANCA",
                 BuscaValor("MORVA_FIN.ESPECIE_COBRANCA", "DESCRICAO", "ID_ESPECIE_COBRANCA", "", especie));
        DBEdit11->SetReadOnly(true);
        B_EspeciePagamento->SetEnabled(false);
    }
}

void TF_DigitacaoPedidoDetalhe::Q_CategoriaAfterOpen(rtl::TDataSet* DataSet) {
    const bool linha = !DataSet->IsEmpty();
    // Both settings fall back to off when the query has no row, so nothing of an earlier category
    // remains. The auxiliary quantity counts under METODO_M alone.
    vExigeInfQtdeAuxiliar =
        linha && F_DigitacaoPedido->vCalculoFaturamento == "METODO_M"
            ? static_cast<int>(Num(*DataSet, "INFORMAR_QTDE_AUX_MOV_ESTOQUE"))
            : 0;
    vValidarCotaEstoqueComercial = linha && Num(*DataSet, "UTILIZA_COTA_ESTOQUE") == 1;
}

void TF_DigitacaoPedidoDetalhe::ConfiguraAbasCategoria() {
    rtl::TQuery& p = Pedido();
    const bool editando = p.State() == rtl::dsEdit || p.State() == rtl::dsInsert;
    Q_Categoria->Close();
    Q_Categoria->ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetAsFloat(Num(p, "SEQUENCIAL_CATEGORIA_PEDIDO"));
    Q_Categoria->Open();
    // Writes null just to a filled field of an order being edited, so showing the tabs for a
    // record that is merely browsed does not touch it.
    auto limpa = [&](const char* campo) {
        if (editando && !Le(p, campo).IsNullOrEmpty()) PoeCampo(campo, rtl::Variant::Null());
    };
    // Without a category row the export tab is hidden and its port cleared, and the return leaves
    // the remittance tab as it stands.
    if (Q_Categoria->IsEmpty()) {
        Tab_Exp->SetTabVisible(false);
        limpa("SEQUENCIAL_PORTO");
        return;
    }
    // Either reason is enough for the export tab: a category with SUB_OPERACAO "EXP", or a
    // customer whose state is "EX" under any category. vUf_Cliente must therefore be current
    // before this runs.
    if (Q_Categoria->FieldByName("SUB_OPERACAO")->AsString() != "EXP" && vUf_Cliente != "EX") {
        Tab_Exp->SetTabVisible(false);
        limpa("SEQUENCIAL_PORTO");
    } else {
        Tab_Exp->SetTabVisible(true);
    }
    if (Q_Categoria->FieldByName("GERAR_NOTA_REMESSA")->AsFloat() != 1) {
        tabRemessaContaOrdem->SetTabVisible(false);
        limpa("CODIGO_CLIENTE_REMESSA");
        rtl::TQuery& obs = *F_DigitacaoPedido->Q_Observacoes;
        // The note text lives in another dataset, which may be closed or merely browsed; it is
        // cleared just when that dataset is itself in edit or insert.
        if (obs.Active() && (obs.State() == rtl::dsEdit || obs.State() == rtl::dsInsert) &&
            !rtl::Trim(obs.FieldByName("OBSERVACAO_NOTA_REMESSA")->AsString()).empty())
            obs.FieldByName("OBSERVACAO_NOTA_REMESSA")->Clear();
    } else {
        tabRemessaContaOrdem->SetTabVisible(true);
    }
}

void TF_DigitacaoPedidoDetalhe::VerificaPrecoMaximo(double valorUnitario, double precoLiberado,
                                                    double precoMaximo) {
    Q_Categoria->Close();
    Q_Categoria->ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO")
        .SetAsFloat(Num(Pedido(), "SEQUENCIAL_CATEGORIA_PEDIDO"));
    Q_Categoria->Open();
    // The flag is kept as a number here ("S" in older rows).
    const std::string aprovacao =
        Q_Categoria->IsEmpty() ? "" : Q_Categoria->FieldByName("NECESSITA_APROVACAO")->AsString();
    // Set before the early returns below, so the flag follows the current category even when the
    // price passes.
    necessitaAprovacao = aprovacao == "S" || aprovacao == "1";
    // All three prices are rounded to four places before comparing, so 10.00004 against a maximum
    // of 10 is not over it.
    const double unitario = ArredondaCasasDecimais(4, valorUnitario);
    const double liberado = ArredondaCasasDecimais(4, precoLiberado);
    const double maximo = ArredondaCasasDecimais(4, precoMaximo);
    const bool campanha = Q_Item_Pedido->Active() && !Q_Item_Pedido->IsEmpty() &&
                          Num(*Q_Item_Pedido, "ID_CAMPANHA_FIFO") != 0;
    // A zero price, a price within the maximum and an item of a FIFO campaign all pass without a
    // message.
    if (unitario == 0 || unitario <= maximo || campanha) return;
    // A positive released price replaces the maximum as ceiling. With maximum 10 and released 12,
    // a price of 11 passes; with released 0 the ceiling stays 10 and 11 is over it.
    const double teto = liberado <= 0 ? maximo : liberado;
    if (unitario <= teto) return;
    const std::string texto = "O valor máximo permitido é de R$ " + rtl::FormatFloat("#,##0.0000", teto);
    // When the category asks for approval and billing is METODO_O, the user is just warned and the
    // price stands; in the other cases it is refused.
    if (necessitaAprovacao && rtl::VarToStr(LeConfiguracao("CALCULO_FATURAMENTO")) == "METODO_O") {
        rtl::MessageDlg(texto + ". O Pedido será enviado para Aprovação!", rtl::mtWarning, {rtl::mbOK});
        return;
    }
    pedido::Recusa(rtl::mtWarning, texto);
}

} // namespace kortavo
