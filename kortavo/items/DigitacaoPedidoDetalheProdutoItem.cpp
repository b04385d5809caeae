// TF_DigitacaoPedidoDetalheProduto: the product of an item and the chain its exit runs, unit type
// and shipping mode, the quantity edits, the average display, the item total and the stock boxes.
#include "kortavo/framework/C_PesquisaGlobal5.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/items/ProdutoConsulta.h"
#include "kortavo/items/U_DigitacaoPedidoDetalheProduto.h"
#include "kortavo/orders/CamposDetalhe.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"

#include <cmath>

namespace kortavo {

namespace {

using detalhe::Le;
using detalhe::Num;
using produto::Primeiro;

// The three colour bytes are equal, so their order does not matter. It greys the discount edit
// when it is disabled.
constexpr rtl::TColor clSilver = static_cast<rtl::TColor>(0xC0C0C0);

// A field can be assigned only in these two states, so handlers that may run while the record is
// merely shown test this before writing.
bool EmEdicao(rtl::TDataSet& d) {
    return d.State() == rtl::dsInsert || d.State() == rtl::dsEdit;
}

// The membership condition of a product (alias PR) in the item's price table.
std::string CondicaoTabela(bool porCondicao, bool porNota) {
    // The text starts with a space so it can follow an AND directly. B_ProdutoClick builds the
    // same condition with literal numbers; change both together, or the search will offer products
    // that Codigo_ProdutoExit rejects.
    std::string s = " EXISTS (SELECT 1 FROM MORVA_VEN.ITEM_PRECO IP WHERE IP.SEQUENCIAL_PRODUTO = "
                    "PR.SEQUENCIAL_PRODUTO\n  AND IP.SEQUENCIAL_TABELA_PRECO = :TABELA";
    // This stays inside the EXISTS, so the table and the payment condition must match on the same
    // price row.
    if (porCondicao) s += " AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO";
    s += ")";
    if (porNota)
        s += "\n AND PR.CODIGO_MATERIAL IN (SELECT IE.CODIGO_MATERIAL FROM MORVA_MAT.ITEM_ENTRADA IE WHERE "
             "IE.SEQUENCIAL_NOTA_ENTRADA = :NOTA)";
    return s;
}

} // namespace

// Reads the average back from the caption that CalculaMedia writes, so it is only as precise as
// the display. With a point as thousands separator, "1.234,500" becomes "1234,500" and gives
// 1234.5. Text that is not a number gives 0.
double TF_DigitacaoPedidoDetalheProduto::LeMedia() const {
    double v = 0;
    std::string texto = lbMedia->Caption();
    // The caption carries thousands separators of the locale.
    const char milhar = rtl::FormatSettings().ThousandSeparator;
    std::string limpo;
    for (char c : texto)
        if (c != milhar) limpo += c;
    return rtl::TryStrToFloat(rtl::Trim(limpo), v) ? v : 0;
}

// sequencial_produto must be set before the call; Codigo_ProdutoExit does so in step 11 and skips
// the call when it is 0.
void TF_DigitacaoPedidoDetalheProduto::AbreDisponibilidade() {
    rtl::TQuery& p = Pedido();
    Q_Disponibilidade->Close();
    // The issue date loses its time of day: 45000.75 is bound as 45000, midnight of the same day.
    // An empty date is bound as null rather than as day zero.
    produto::Liga(*Q_Disponibilidade,
                  {{"p_codigo_empresa", Le(p, "CODIGO_EMPRESA")},
                   {"p_sequencial_produto", rtl::Variant(sequencial_produto)},
                   {"p_sequencial_regiao_venda", Le(p, "SEQUENCIAL_REGIAO_VENDA")},
                   {"p_sequencial_setor_venda", Le(p, "SEQUENCIAL_SETOR_VENDA")},
                   {"p_data", Le(p, "DATA_EMISSAO").IsNullOrEmpty()
                                  ? rtl::Variant::Null()
                                  : rtl::Variant(rtl::TDateTime(std::floor(Le(p, "DATA_EMISSAO").AsFloat())))},
                   {"p_id_campanha_fifo", Le(Item(), "ID_CAMPANHA_FIFO")}});
    Q_Disponibilidade->Open();
}

void TF_DigitacaoPedidoDetalheProduto::B_ProdutoClick(rtl::TObject*) {
    // The handler can also be reached by a direct call, so the button's disabled state is checked
    // here too.
    if (!B_Produto->Enabled()) return;
    // Codigo_ProdutoEnter records the old code, so the edit needs the focus before the field
    // changes. Otherwise the exit chain would compare the new code with a stale one.
    PoeFoco(Codigo_Produto);
    rtl::TQuery& p = Pedido();
    const bool co = rtl::VarToStr(Le(p, "TIPO_PRECO")) == "CO";
    const bool nota = Num(p, "NOTA_DEVOLUCAO") > 0;
    // Only numbers taken from numeric columns enter the text.
    std::string filtro = " EXISTS (SELECT 1 FROM MORVA_VEN.ITEM_PRECO IP WHERE IP.SEQUENCIAL_PRODUTO = "
                         "PR.SEQUENCIAL_PRODUTO AND IP.SEQUENCIAL_TABELA_PRECO = " +
                         rtl::FloatToStr(vSequencialTabelaPreco);
    // With price type CO a product counts only if the table prices it under the order's own
    // payment condition.
    if (co) filtro += " AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = " + rtl::FloatToStr(Num(p, "SEQUENCIAL_CONDICAO_PAGAMENTO"));
    filtro += ")";
    if (nota)
        filtro += " AND PR.CODIGO_MATERIAL IN (SELECT IE.CODIGO_MATERIAL FROM MORVA_MAT.ITEM_ENTRADA IE WHERE "
                  "IE.SEQUENCIAL_NOTA_ENTRADA = " +
                  rtl::FloatToStr(Num(p, "NOTA_DEVOLUCAO")) + ")";
    // The grouping folds the repeats that arise when a representative has the same line more than
    // once. The second column is the code, the value stored in the item below.
    const std::string sql =
        "SELECT SUBSTR(PR.DESCRICAO, 1, 70) \"Descrição\", PR.CODIGO_PRODUTO \"Código\"\n"
        "FROM MORVA_VEN.PRODUTO PR, MORVA_VEN.LINHA_REPRESENTANTE LR\n"
        "WHERE LR.SEQUENCIAL_LINHA = PR.SEQUENCIAL_LINHA AND LR.CODIGO_REPRESENTANTE = " +
        rtl::FloatToStr(Num(p, "CODIGO_REPRESENTANTE")) + "\n AND" + filtro +
        "\nGROUP BY SUBSTR(PR.DESCRICAO, 1, 70), PR.CODIGO_PRODUTO ORDER BY 1";
    const rtl::Variant v = F_PesquisaGlobal5->Open(sql, 2, 1, 3, pgWordSearch);
    // Leaving the search without a choice keeps the item as it was.
    if (v.IsNullOrEmpty()) return;
    rtl::TQuery& i = Item();
    if (!EmEdicao(i)) i.Edit();
    i.FieldByName("CODIGO_PRODUTO")->SetValue(v);
    // Assigning the field does not move the focus, so the exit chain is called by hand to give a
    // searched product the same checks and defaults as a typed one.
    Codigo_ProdutoExit(Codigo_Produto);
}

void TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoEnter(rtl::TObject*) {
    // Steps 4 and 6 of Codigo_ProdutoExit run only when the code differs from this one, so merely
    // passing through the edit does not reset what the user chose.
    Old_produto = rtl::VarToStr(Le(Item(), "CODIGO_PRODUTO"));
    DBEdit3->SetEnabled(true);
}

// The steps depend on their order: membership and line checks come first, then the product row is
// read, and its unit and sequence feed availability and price. An empty code skips steps 2 to 12,
// 14 and 15 but still runs the commission, campaign and shipping steps. Failures end the chain in
// two ways: steps 3 and 8 abort, step 5 returns.
void TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoExit(rtl::TObject*) {
    rtl::TQuery& i = Item();
    rtl::TQuery& p = Pedido();
    TF_DigitacaoPedidoDetalhe& d = Detalhe();
    // Closing the window must not run the chain of a product edit it leaves, nor showing it: the
    // focus the show steps place is no edit the user left (an altered FIFO item kept its campaign).
    if (ModalResult() != rtl::mrNone || mostrando_) return;
    // 1.
    Q_Disponibilidade->Close();
    // The test reads the text of the edit, while the queries below use the field value.
    const bool vazio = rtl::Trim(Codigo_Produto->Text()).empty();
    if (!vazio) {
        // 2-3.
        New_produto = rtl::VarToStr(Le(i, "CODIGO_PRODUTO"));
        const bool co = rtl::VarToStr(Le(p, "TIPO_PRECO")) == "CO";
        const bool nota = Num(p, "NOTA_DEVOLUCAO") > 0;
        // The count is 0 both for an unknown code and for a product outside the table. CONDICAO
        // and NOTA are passed as null when the condition text does not mention them.
        const double pertence = produto::Numero(
            Primeiro("/*PRG#271*/ SELECT COUNT(*) FROM MORVA_VEN.PRODUTO PR WHERE PR.CODIGO_PRODUTO = :CODIGO AND" +
                         CondicaoTabela(co, nota),
                     {{"CODIGO", Le(i, "CODIGO_PRODUTO")},
                      {"TABELA", rtl::Variant(vSequencialTabelaPreco)},
                      {"CONDICAO", co ? Le(p, "SEQUENCIAL_CONDICAO_PAGAMENTO") : rtl::Variant::Null()},
                      {"NOTA", nota ? Le(p, "NOTA_DEVOLUCAO") : rtl::Variant::Null()}}));
        if (pertence == 0) {
            // The code and name are cleared and the focus is placed before the message. Abort then
            // raises a silent exception, so neither the rest of the chain nor the caller's
            // remaining code runs with an invalid product.
            i.FieldByName("CODIGO_PRODUTO")->Clear();
            i.FieldByName("NOME")->Clear();
            PoeFoco(Codigo_Produto);
            rtl::MessageDlg("Este produto não pertence à tabela de preço selecionada ! ", rtl::mtWarning, {rtl::mbOK});
            rtl::Abort();
        }
        // 4. Product defaults.
        if (Inserindo() && New_produto != Old_produto && Num(p, "NOTA_DEVOLUCAO") == 0) {
            // Defaults are read only for a new item whose code changed and whose order has no
            // return note. Altering an existing item keeps its shipping mode and unit type.
            auto q = produto::Abre(
                "/*PRG#271*/ SELECT M.TIPO_MATERIAL, PR.FORMA_EXPEDICAO_PADRAO, PR.TIPO_UNIDADE_EXPEDICAO,\n"
                " NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) UNIDADE, U.DESCRICAO DESC_UNIDADE\n"
                "FROM MORVA_VEN.PRODUTO PR\n"
                " LEFT JOIN MORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = PR.CODIGO_MATERIAL\n"
                " LEFT JOIN MORVA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = PR.CODIGO_UNIDADE_MEDIDA\n"
                "WHERE PR.CODIGO_PRODUTO = :CODIGO",
                {{"CODIGO", Le(i, "CODIGO_PRODUTO")}});
            if (!q->IsEmpty()) {
                // Material type S and the simplified process both force mode B and lock the
                // choice, whatever default the product has.
                if (rtl::VarToStr(Le(*q, "TIPO_MATERIAL")) == "S" ||
                    F_DigitacaoPedido->ProcessoSimplificadoExpedicaoManual) {
                    AdrockDBRadioGroup2->SetEnabled(false);
                    i.FieldByName("MODO_EMBARQUE")->SetAsString("B");
                } else {
                    if (ChkFormaExpedicaoOLD != nullptr) AdrockDBRadioGroup2->SetEnabled(ChkFormaExpedicaoOLD->Enabled());
                    // An export item also gets B. Otherwise only an explicit L is taken from the
                    // product; an empty or different default becomes B.
                    if (GroupBoxExp->Visible() && TabSheetExport->TabVisible())
                        i.FieldByName("MODO_EMBARQUE")->SetAsString("B");
                    else
                        i.FieldByName("MODO_EMBARQUE")
                            ->SetAsString(rtl::VarToStr(Le(*q, "FORMA_EXPEDICAO_PADRAO")) == "L" ? "L" : "B");
                }
                // FindField gives null when the item query lacks the column, so these display
                // fields are optional, unlike those read with FieldByName, which must exist.
                if (rtl::TField* f = i.FindField("DESC_UNIDADE_PRODUTO")) f->SetValue(Le(*q, "DESC_UNIDADE"));
                const rtl::Variant tipo = Le(*q, "TIPO_UNIDADE_EXPEDICAO");
                // A product without a unit type leaves the item's current one in place.
                if (!tipo.IsNullOrEmpty()) i.FieldByName("TIPO_UNIDADE_MEDIDA")->SetValue(tipo);
                if (rtl::TField* f = i.FindField("CODIGO_UNIDADE_MEDIDA")) f->SetValue(Le(*q, "UNIDADE"));
            }
        }
        // 5. Representative's lines.
        const double linha = produto::Numero(Primeiro(
            "/*PRG#271*/ SELECT COUNT(*) FROM MORVA_VEN.PRODUTO PR, MORVA_VEN.LINHA_REPRESENTANTE LR\n"
            "WHERE PR.CODIGO_PRODUTO = :CODIGO AND LR.SEQUENCIAL_LINHA = PR.SEQUENCIAL_LINHA\n"
            " AND LR.CODIGO_REPRESENTANTE = :REPRESENTANTE",
            {{"CODIGO", Le(i, "CODIGO_PRODUTO")}, {"REPRESENTANTE", Le(p, "CODIGO_REPRESENTANTE")}}));
        // A line not granted to the representative empties both the field and the edit, then
        // returns without raising. Price, commission and stock are therefore not computed for the
        // refused product.
        if (linha == 0) {
            rtl::MessageDlg("Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as "
                            "preferências do cadastro do agente.",
                            rtl::mtWarning, {rtl::mbOK});
            i.FieldByName("CODIGO_PRODUTO")->Clear();
            Codigo_Produto->SetText("");
            PoeFoco(Codigo_Produto);
            return;
        }
        // This single row serves steps 6 to 12. The discount uses MAX because the subquery must
        // give one value even when the representative has the line twice: discounts 0 and 5 give
        // 5.
        auto prod = produto::Abre(
            "/*PRG#271*/ SELECT PR.SEQUENCIAL_PRODUTO, PR.DESCRICAO, PR.CODIGO_MATERIAL, PR.SEQUENCIAL_LINHA,\n"
            " PR.PERMITE_CARREGAR_PRODUCAO_DIA, PR.TIPO_CLASSIFICACAO,\n"
            " NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) UNIDADE,\n"
            " (SELECT MAX(NVL(LR.DESCONTO, 0)) FROM MORVA_VEN.LINHA_REPRESENTANTE LR WHERE LR.SEQUENCIAL_LINHA =\n"
            "  PR.SEQUENCIAL_LINHA AND LR.CODIGO_REPRESENTANTE = :REPRESENTANTE) DESCONTO_LINHA\n"
            "FROM MORVA_VEN.PRODUTO PR WHERE PR.CODIGO_PRODUTO = :CODIGO",
            {{"CODIGO", Le(i, "CODIGO_PRODUTO")}, {"REPRESENTANTE", Le(p, "CODIGO_REPRESENTANTE")}});
        // 6.
        if (New_produto != Old_produto && !prod->IsEmpty()) {
            if (rtl::TField* f = i.FindField("PERMITE_CARREGAR_PRODUCAO_DIA"))
                f->SetValue(Le(*prod, "PERMITE_CARREGAR_PRODUCAO_DIA"));
            // Only CCO products show the ID_DESTINO_ABATE controls. For the others the field is
            // emptied too, or a value chosen for the previous product would be saved unseen.
            const bool cco = rtl::VarToStr(Le(*prod, "TIPO_CLASSIFICACAO")) == "CCO";
            for (rtl::TControl* c :
                 std::initializer_list<rtl::TControl*>{Label28, dbedtDestinoAbate, btnDestinoAbate, DBText15})
                c->SetVisible(cco);
            if (!cco) {
                i.FieldByName("ID_DESTINO_ABATE")->Clear();
                if (rtl::TField* f = i.FindField("DESCRICAO_DESTINO_ABATE")) f->Clear();
            }
        }
        // 7.
        i.FieldByName("NOME")->SetValue(prod->IsEmpty() ? rtl::Variant::Null() : Le(*prod, "DESCRICAO"));
        // 8. Blocked material.
        const std::string bloqueio = rtl::VarToStr(Primeiro(
            "/*PRG#271*/ SELECT H.TIPO FROM MORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL H WHERE H.CODIGO_MATERIAL = "
            ":codigo_material\n ORDER BY H.DATA DESC",
            {{"codigo_material", prod->IsEmpty() ? rtl::Variant::Null() : Le(*prod, "CODIGO_MATERIAL")}}));
        // The history is sorted newest first, so the latest entry decides: a B followed by a later
        // entry of another type no longer blocks. Abort stops the chain before availability and
        // price.
        if (bloqueio == "B") {
            CaixaMensagem("Não é possível realizar esta operação com um material bloqueado", "Material bloqueado",
                  rtl::MB_OK | rtl::MB_ICONWARNING);
            PoeFoco(Codigo_Produto);
            rtl::Abort();
        }
        // 9. Discount edit.
        const bool desconto = !prod->IsEmpty() && Num(*prod, "DESCONTO_LINHA") != 0;
        DBEdit5->SetEnabled(desconto);
        DBEdit5->SetColor(desconto ? rtl::clWindow : clSilver);
        // 10.
        if (!prod->IsEmpty()) d.sequencial_linha = Num(*prod, "SEQUENCIAL_LINHA");
        // 11.
        if (!Le(i, "CODIGO_PRODUTO").IsNullOrEmpty()) {
            // Zero stands for a product that was not found. Availability then stays closed, and
            // CalculaMedia falls back to the sequence stored in the item.
            sequencial_produto = prod->IsEmpty() ? 0 : Num(*prod, "SEQUENCIAL_PRODUTO");
            if (sequencial_produto != 0) {
                // The weight unit is preferred to the sales unit here, and step 12 copies the
                // result into a new item when auxiliary quantities are required.
                unidadeProduto_ = rtl::VarToStr(Le(*prod, "UNIDADE"));
                AbreDisponibilidade();
            }
        }
        // 12. Unit price.
        const bool acrescer = Num(p, "CONDICAO_DESCONTO_ACRESCER") == 1;
        // Quantity negotiated per item always reprices. A new item is repriced unless the user may
        // alter prices and the order's condition does not add to them, in which case the typed
        // price stays.
        if (F_DigitacaoPedido->vQtdeNegociadaPorItem) {
            i.FieldByName("VALOR_UNITARIO")->SetAsFloat(CalculaPrecoUnitario());
        } else if (Inserindo()) {
            if (d.vExigeInfQtdeAuxiliar == 1)
                if (rtl::TField* f = i.FindField("CODIGO_UNIDADE_MEDIDA")) f->SetAsString(unidadeProduto_);
            if (!(AlteraPreco && !acrescer)) i.FieldByName("VALOR_UNITARIO")->SetAsFloat(CalculaPrecoUnitario());
        } else {
            // OldValue is the stored code, not the one recorded on entering the edit. An item
            // stored with product 100 is repriced when changed to 200; changed back to 100, it
            // keeps the price it has unless that is empty and must be calculated.
            rtl::TField* f = i.FieldByName("CODIGO_PRODUTO");
            const bool mudou = rtl::VarToStr(f->OldValue()) != rtl::VarToStr(f->Value());
            if (mudou || (Le(i, "VALOR_UNITARIO").IsNullOrEmpty() && (!AlteraPreco || acrescer)))
                i.FieldByName("VALOR_UNITARIO")->SetAsFloat(CalculaPrecoUnitario());
        }
    }
    // 13.
    Comissao(true);
    // 14.
    if (!vazio) Estoque_Vendas(Num(i, "CODIGO_PRODUTO"));
    // 15. The customer's product code of earlier orders.
    if (!vazio && d.vExigeInfPedidoCompraXML == 1 && rtl::Trim(edtCodigoProdutoCliente->Text()).empty()) {
        // The sort puts the customer's most recent other order in the same company first, so its
        // code is suggested. The user's own text is safe because this runs only while the edit is
        // empty.
        const rtl::Variant anterior = Primeiro(
            "/*PRG#271*/ SELECT IT.CODIGO_PRODUTO_CLIENTE FROM MORVA_VEN.ITEM_PEDIDO IT, MORVA_VEN.PEDIDO P,\n"
            " MORVA_VEN.PRODUTO PR WHERE P.SEQUENCIAL_PEDIDO = IT.SEQUENCIAL_PEDIDO AND PR.SEQUENCIAL_PRODUTO = "
            "IT.SEQUENCIAL_PRODUTO\n AND PR.CODIGO_PRODUTO = :CODIGO_PRODUTO AND P.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
            " AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND P.SEQUENCIAL_PEDIDO <> :SEQUENCIAL_PEDIDO\n"
            " AND IT.CODIGO_PRODUTO_CLIENTE IS NOT NULL\n"
            "ORDER BY P.SEQUENCIAL_PEDIDO DESC, IT.SEQUENCIAL_ITEM_PEDIDO DESC",
            {{"CODIGO_PRODUTO", Le(i, "CODIGO_PRODUTO")},
             {"CODIGO_CLIENTE", Le(p, "CODIGO_CLIENTE")},
             {"CODIGO_EMPRESA", Le(p, "CODIGO_EMPRESA")},
             {"SEQUENCIAL_PEDIDO", Le(p, "SEQUENCIAL_PEDIDO")}});
        if (!anterior.IsNullOrEmpty()) i.FieldByName("CODIGO_PRODUTO_CLIENTE")->SetValue(anterior);
    }
    // 16-17.
    OfereceCampanha();
    // Runs after step 4, so this rule has the final word on whether the shipping group is enabled.
    HabilitaFormaExpedicao();
    // Lets pending paint and focus messages be handled before control returns, since the chain has
    // run several queries.
    if (rtl::TApplication* app = rtl::FindApplication(this)) app->ProcessMessages();
}

void TF_DigitacaoPedidoDetalheProduto::dbRgTipoUnidadeMedidaClick(rtl::TObject*) {
    // Only the user's pick: the group also follows the field when a record is shown or refreshed.
    if (ActiveControl() != dbRgTipoUnidadeMedida) return;
    rtl::TQuery& i = Item();
    // A quantity typed in one unit means nothing in the other: 10 kilos must not turn into 10
    // units, so the user has to enter it again.
    if (EmEdicao(i)) i.FieldByName("QUANTIDADE")->Clear();
}

void TF_DigitacaoPedidoDetalheProduto::dbRgTipoUnidadeMedidaExit(rtl::TObject*) {
    rtl::TQuery& i = Item();
    if (EmEdicao(i)) {
        i.FieldByName("QUANTIDADE")->DisplayFormat = "###,###,##0.000";
        // Only U counts as units; an empty type is shown as kilos.
        i.FieldByName("DESC_UNIDADE")->SetAsString(rtl::VarToStr(Le(i, "TIPO_UNIDADE_MEDIDA")) != "U" ? "QUILOS"
                                                                                                       : "UNIDADE");
        // The new unit decides whether the label shows average units or average weight, so it is
        // recalculated here.
        CalculaMedia();
    }
    const rtl::Variant nome = Primeiro("/*PRG#271*/ SELECT DESCRICAO FROM MORVA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :C",
                                       {{"C", Le(i, "CODIGO_PRODUTO")}});
    // An unknown code writes an empty name, which prevents the previous product's name from
    // staying beside it.
    if (EmEdicao(i)) i.FieldByName("NOME")->SetValue(nome.IsNullOrEmpty() ? rtl::Variant("") : nome);
}

// The company's setting is tested first. When it is 1, only users listed for that company may
// change the mode, and the order's own flag is not consulted. Otherwise the order's flag alone
// decides. Names are compared in upper case against the connected database user.
bool TF_DigitacaoPedidoDetalheProduto::PermiteAlterarFormaExpedicao() {
    rtl::TQuery& p = Pedido();
    const double bloqueia = produto::Numero(
        Primeiro("/*PRG#271*/ SELECT NVL(BLOQUEIA_FORMA_EXPEDICAO, 0) FROM MORVA_VEN.PARAMETROS WHERE "
                 "CODIGO_EMPRESA = :EMPRESA",
                 {{"EMPRESA", Le(p, "CODIGO_EMPRESA")}}));
    if (bloqueia == 1)
        return produto::Numero(Primeiro("/*PRG#271*/ SELECT COUNT(*) FROM MORVA_VEN.USUARIO_FORMA_EXPEDICAO U WHERE "
                                        "U.CODIGO_EMPRESA = :EMPRESA AND UPPER(U.USUARIO) = UPPER(USER)",
                                        {{"EMPRESA", Le(p, "CODIGO_EMPRESA")}})) > 0;
    return Num(p, "BLOQUEIA_FORMA_EXPEDICAO") == 0;
}

// The simplified process is tested first and locks the group without running the permission
// queries.
void TF_DigitacaoPedidoDetalheProduto::HabilitaFormaExpedicao() {
    if (F_DigitacaoPedido->ProcessoSimplificadoExpedicaoManual)
        AdrockDBRadioGroup2->SetEnabled(false);
    else
        // An indirect export stays on manual shipping.
        AdrockDBRadioGroup2->SetEnabled(PermiteAlterarFormaExpedicao() && !GroupBoxExp->Visible());
}

// Index 0 hides the auxiliary quantity panel and index 1 shows it when the order requires those
// quantities. With no option selected, or in the simplified process with index 1, the panel keeps
// its current state.
void TF_DigitacaoPedidoDetalheProduto::AdrockDBRadioGroup2Click(rtl::TObject*) {
    if (AdrockDBRadioGroup2->ItemIndex() == 0) {
        pnlItemPedidoQtdeAuxiliar->SetVisible(false);
    } else if (AdrockDBRadioGroup2->ItemIndex() == 1) {
        if (F_DigitacaoPedido->ProcessoSimplificadoExpedicaoManual)
            AdrockDBRadioGroup2->SetEnabled(false);
        else if (Detalhe().vExigeInfQtdeAuxiliar == 1)
            pnlItemPedidoQtdeAuxiliar->SetVisible(true);
    }
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit2Enter(rtl::TObject*) {
    rtl::TQuery& i = Item();
    vUnidadeMedida = rtl::VarToStr(Le(i, "TIPO_UNIDADE_MEDIDA")) == "U" ? "UN" : "KG";
    // A quantity needs a product for its price and average, so the focus goes back to the code
    // while that is empty.
    if (rtl::Trim(Codigo_Produto->Text()).empty()) PoeFoco(Codigo_Produto);
    // DBEdit2Exit compares against this value to tell a real change from a visit to the edit.
    Old_quantidade = Num(i, "QUANTIDADE");
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit2Exit(rtl::TObject*) {
    if (ModalResult() != rtl::mrNone) return;
    rtl::TQuery& i = Item();
    rtl::TQuery& p = Pedido();
    // No active control means the focus has left the window's controls, so the shipping check is
    // not run then.
    if (ActiveControl() != nullptr) VerificaExpedicao();
    New_quantidade = Num(i, "QUANTIDADE");
    // An unchanged quantity stops here, so neither a typed price nor the total is recalculated.
    if (!EmEdicao(i) || New_quantidade == Old_quantidade) return;
    // True when the user may set prices freely, the same rule as in step 12 of Codigo_ProdutoExit.
    // Both places must agree, or leaving the quantity would overwrite a price the product step had
    // kept.
    const bool livre = AlteraPreco && Num(p, "CONDICAO_DESCONTO_ACRESCER") != 1;
    rtl::TField* preco = i.FieldByName("VALOR_UNITARIO");
    if (F_DigitacaoPedido->vQtdeNegociadaPorItem) {
        preco->SetAsFloat(CalculaPrecoUnitario());
    } else if (Inserindo()) {
        // A new item is repriced by quantity only when auxiliary quantities are required and the
        // price is not free. An existing item just has an empty price filled in.
        if (Detalhe().vExigeInfQtdeAuxiliar == 1 && !livre) preco->SetAsFloat(CalculaPrecoUnitario());
    } else if (!livre && preco->IsNull()) {
        preco->SetAsFloat(CalculaPrecoUnitario());
    }
    // A campaign price follows the quantity.
    if (Num(i, "ID_CAMPANHA_FIFO") != 0) preco->SetAsFloat(CalculaPrecoUnitario());
    // Must follow the price changes, since the total is computed from the price field.
    Valor_Total();
}

// Sets xPeso, MediaQuantidade and MediaPeso along with the two captions. Shipped items use their
// real weights; the others use the warehouse average or the product's net weight. Valor_Total
// reads xPeso afterwards, so every path must leave it meaningful for items counted in units and
// priced by kilo.
void TF_DigitacaoPedidoDetalheProduto::CalculaMedia() {
    rtl::TQuery& i = Item();
    xPeso = 0;
    MediaQuantidade = 0;
    MediaPeso = 0;
    // These are two separate facts: quilo says how the quantity is typed, kg says which unit the
    // price refers to.
    const bool quilo = rtl::VarToStr(Le(i, "TIPO_UNIDADE_MEDIDA")) == "P" ||
                       rtl::VarToStr(Le(i, "TIPO_UNIDADE_MEDIDA")) == "KG";
    const bool kg = rtl::VarToStr(Le(i, "CODIGO_UNIDADE_MEDIDA")) == "KG";
    // A sum over no rows still returns one row, so an item not yet saved yields 0 and 0 and goes
    // on to the estimate below.
    auto exp = produto::Abre("/*PRG#271*/ SELECT NVL(SUM(QUANTIDADE_PESO), 0) PESO, NVL(SUM(QUANTIDADE_EXPEDIDO), 0) "
                             "UNIDADES\nFROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :ITEM",
                             {{"ITEM", Le(i, "SEQUENCIAL_ITEM_PEDIDO")}});
    const double peso = Num(*exp, "PESO"), unidades = Num(*exp, "UNIDADES");
    xPeso = MediaPeso = peso;
    // All three tests are needed: the zero checks protect the division, and an item not marked as
    // shipped must use the estimate even if it already has weights.
    if (Num(i, "EXPEDIDO_ITEM") == 1 && peso != 0 && unidades != 0) {
        if (quilo) {
            lbDescMedia->SetCaption("Unidade Média :");
            MediaQuantidade = static_cast<int>(unidades);
            lbMedia->SetCaption(rtl::FormatFloat(",0", unidades));
        } else {
            lbDescMedia->SetCaption("Peso Médio :");
            if (!kg) {
                lbMedia->SetCaption("0,000");
            } else {
                // The average replaces the total here: 250 kilos in 100 units gives 2.5.
                // Valor_Total multiplies by it for this same combination of units and kilo price.
                xPeso = peso / unidades;
                lbMedia->SetCaption(rtl::FormatFloat(",0.000", xPeso));
            }
        }
        return;
    }
    // The member is set by the product step; a record shown without that step has 0 there, so the
    // item's own field is used.
    auto prod = produto::Abre("/*PRG#271*/ SELECT PESO_LIQUIDO FROM MORVA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = :P",
                              {{"P", rtl::Variant(sequencial_produto != 0 ? sequencial_produto
                                                                          : Num(i, "SEQUENCIAL_PRODUTO"))}});
    const double liquido = prod->IsEmpty() ? 0 : Num(*prod, "PESO_LIQUIDO");
    // The parameters query may not exist or may be closed, and either case counts as stock
    // reservation being off.
    const bool reservado = F_DigitacaoPedido->Q_Parametros != nullptr && F_DigitacaoPedido->Q_Parametros->Active() &&
                           Num(*F_DigitacaoPedido->Q_Parametros, "UTILIZA_ESTOQUE_RESERVADO") == 1;
    double medio = liquido;
    bool achou = !prod->IsEmpty();
    if (reservado) {
        // With reserved stock the average depends on company, date and warehouse. A null result
        // means no average was found, which is kept apart from an average of 0.
        const rtl::Variant v =
            Primeiro("/*PRG#271*/ SELECT MORVA_VEN.PKG_ITEM_PEDIDO.PESO_MEDIO(:P, :E, :D, :A) FROM DUAL",
                     {{"P", rtl::Variant(sequencial_produto)},
                      {"E", Le(Pedido(), "CODIGO_EMPRESA")},
                      {"D", rtl::Variant(DataServidor())},
                      {"A", rtl::Variant(Codigo_Almoxarifado)}});
        achou = !v.IsNullOrEmpty();
        medio = produto::Numero(v);
    }
    xPeso = MediaPeso = medio;
    // Without a usable average the net weight stands in. For 2.5 kilos and a quantity of 40, xPeso
    // becomes 2.5 and MediaPeso becomes 100, the weight of the whole item. With an average found,
    // both hold the weight per unit.
    if (!achou || (medio == 0 && reservado)) {
        xPeso = liquido;
        MediaPeso = liquido * Num(i, "QUANTIDADE");
    }
    if (quilo) {
        lbDescMedia->SetCaption("Unidade Média :");
        const double q = Num(i, "QUANTIDADE");
        // Protects the division below and shows 0 units while no quantity has been typed.
        if (xPeso <= 0 || q <= 0) {
            MediaQuantidade = 0;
        } else {
            MediaQuantidade = static_cast<int>(ArredondaMoeda(rtl::Currency::FromDouble(q / xPeso)));
            // A positive quantity counts as at least one unit: 1 kilo of a 2.5 kilo product gives
            // 0.4, which would otherwise show as 0.
            if (MediaQuantidade < 1) MediaQuantidade = 1;
        }
        lbMedia->SetCaption(rtl::FormatFloat(",0", MediaQuantidade));
    } else {
        lbDescMedia->SetCaption("Peso Médio :");
        lbMedia->SetCaption(kg ? rtl::FormatFloat(",0.000", xPeso) : "0,000");
    }
}

void TF_DigitacaoPedidoDetalheProduto::Valor_Total() {
    // Comes first because the multiplication below needs the current xPeso.
    CalculaMedia();
    rtl::TQuery& i = Item();
    // For 40 units at 12.00 per kilo, an average of 2.5 and a 10 percent discount, the gross value
    // goes from 480 to 1200 and the total is 1080.
    double bruto = Num(i, "QUANTIDADE") * Num(i, "VALOR_UNITARIO");
    if (rtl::VarToStr(Le(i, "TIPO_UNIDADE_MEDIDA")) == "U" && rtl::VarToStr(Le(i, "CODIGO_UNIDADE_MEDIDA")) == "KG")
        bruto *= xPeso;
    const double total = bruto - Num(i, "DESCONTO") / 100 * bruto;
    // The total may be requested while the record is only being shown, so the dataset is put into
    // edit mode before the assignment.
    if (!EmEdicao(i)) i.Edit();
    // Both settings must match for the total to keep its full precision; in every other case it
    // goes through ArredondaValor.
    const bool moeda = produto::Numero(LeConfiguracao("CODIGO_PAIS_EMPRESA")) == 5860 &&
                       produto::Numero(LeConfiguracao("MOEDA_ESTRANGEIRA1")) == vIndiceDolar;
    i.FieldByName("VALOR_TOTAL")->SetAsFloat(moeda ? total : ArredondaValor(2, total));
}

void TF_DigitacaoPedidoDetalheProduto::Estoque_Vendas(double codigo) {
    // While the group is hidden the query is left untouched, which spares the database call on
    // each product exit.
    if (!gbEstoqueVirtual->Visible()) return;
    rtl::TQuery& p = Pedido();
    const int versao = static_cast<int>(produto::Numero(LeConfiguracao("VERSAO_ESTOQUE_COMERCIAL")));
    // Both statements share this fragment and return the same three column names, so whatever
    // displays the query does not depend on the version.
    const std::string unidade = "(SELECT NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) FROM MORVA_VEN.PRODUTO "
                                "PR WHERE PR.CODIGO_PRODUTO = :CODIGO_PRODUTO) UNIDADE_MEDIDA";
    const std::string material =
        "(SELECT PR.CODIGO_MATERIAL FROM MORVA_VEN.PRODUTO PR WHERE PR.CODIGO_PRODUTO = :CODIGO_PRODUTO)";
    // The query is closed before its SQL is replaced, and the parameters are bound only after the
    // new text is in place.
    Q_Estoque_venda->Close();
    if (versao == 2)
        Q_Estoque_venda->SQL.SetText(
            "/*PRG#271*/ SELECT S.QUANTIDADE_DISPONIVEL DISPONIVEL_CAIXA, S.PESO_DISPONIVEL DISPONIVEL_PESO, " +
            unidade +
            "\nFROM TABLE(morva_mat.pkg_saldo_estoque.ppl_saldo_comercial_disponivel(:CODIGO_ALMOXARIFADO, " +
            material + ", TRUNC(SYSDATE), :DATA_EMBARQUE)) S");
    else
        Q_Estoque_venda->SQL.SetText(
            "/*PRG#271*/ SELECT S.QTDE_DISPONIVEL_PRODUCAO DISPONIVEL_CAIXA, S.PESO_DISPONIVEL_PRODUCAO "
            "DISPONIVEL_PESO, " +
            unidade +
            "\nFROM TABLE(MORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(:CODIGO_EMPRESA, :CODIGO_ALMOXARIFADO, " +
            material + ", TRUNC(SYSDATE), :DATA_EMBARQUE)) S");
    // The stock is asked for the shipping date, else the delivery date, else today on the server
    // at midnight.
    rtl::Variant data = Le(p, "DATA_EMBARQUE");
    if (data.IsNullOrEmpty()) data = Le(p, "DATA_ENTREGA");
    if (data.IsNullOrEmpty()) data = rtl::Variant(rtl::TDateTime(std::floor(DataServidor().Value())));
    rtl::TQuery& q = *Q_Estoque_venda;
    // Only the second statement has a company parameter; looking it up in the version 2 text would
    // fail.
    if (versao != 2) {
        q.ParamByName("CODIGO_EMPRESA").DataType = rtl::ftString;
        q.ParamByName("CODIGO_EMPRESA").SetAsString(rtl::VarToStr(Le(p, "CODIGO_EMPRESA")));
    }
    q.ParamByName("CODIGO_ALMOXARIFADO").DataType = rtl::ftString;
    q.ParamByName("CODIGO_ALMOXARIFADO").SetAsString(rtl::FloatToStr(Codigo_Almoxarifado));
    // Product codes are text: a number bind would make the database read every code as a number,
    // and one code that is none ("CB-9001") fails the whole query.
    q.ParamByName("CODIGO_PRODUTO").DataType = rtl::ftString;
    q.ParamByName("CODIGO_PRODUTO").SetAsString(rtl::FloatToStr(codigo));
    q.ParamByName("DATA_EMBARQUE").DataType = rtl::ftDateTime;
    q.ParamByName("DATA_EMBARQUE").SetValue(data);
    q.Open();
}

void TF_DigitacaoPedidoDetalheProduto::btnAtualizaEstoqueClick(rtl::TObject*) {
    Q_Estoque_venda->Close();
    if (!rtl::Trim(Codigo_Produto->Text()).empty()) Estoque_Vendas(Num(Item(), "CODIGO_PRODUTO"));
    // Estoque_Vendas leaves the query closed when there is no code or the group is hidden. It is
    // then reopened with the statement and parameters it last had.
    if (!Q_Estoque_venda->Active()) Q_Estoque_venda->Open();
}

// Runs the availability query again with the parameters AbreDisponibilidade last bound. It
// refreshes the figures but does not pick up order or item fields changed since then.
void TF_DigitacaoPedidoDetalheProduto::SpeedButton1Click(rtl::TObject*) {
    Q_Disponibilidade->Close();
    Q_Disponibilidade->Open();
}

} // namespace kortavo
