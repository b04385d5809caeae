// TF_DigitacaoPedidoDetalheProduto: the sales order (contract) and the slaughter destination market
// of the item on its shipping-criterion tab: their lookups, exits and the switch that turns the
// sales-order check off for the item.
#include "kortavo/framework/C_PesquisaGlobal5.h"
#include "kortavo/items/ProdutoConsulta.h"
#include "kortavo/items/U_DigitacaoPedidoDetalheProduto.h"
#include "kortavo/orders/CamposDetalhe.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

namespace kortavo {

namespace {

using detalhe::Le;
using detalhe::Num;

// The colour of an edit that cannot be typed into.
constexpr rtl::TColor clMenu = static_cast<rtl::TColor>(0xFF000004);

// Fields can be written only in insert or edit state. The exits below return in other states,
// while the lookup clicks call Edit first.
bool EmEdicao(rtl::TDataSet& d) {
    return d.State() == rtl::dsInsert || d.State() == rtl::dsEdit;
}

// A field the dataset does not have is skipped, so callers need no check of their own.
void Limpa(rtl::TDataSet& d, const char* campo) {
    if (rtl::TField* f = d.FindField(campo)) f->Clear();
}

} // namespace

// The handlers capture this, so the controls must not fire once the form is gone. The F3 handlers
// work through the buttons' Click and so depend on the OnClick set here.
void TF_DigitacaoPedidoDetalheProduto::LigaOrdemVendaDestino() {
    b_OrdemVenda->OnClick = [this](rtl::TObject* s) { b_OrdemVendaClick(s); };
    DBEdit9->OnExit = [this](rtl::TObject* s) { DBEdit9Exit(s); };
    DBEdit9->OnKeyDown = [this](rtl::TObject* s, rtl::Word& k, rtl::TShiftState sh) { DBEdit9KeyDown(s, k, sh); };
    DBCheckBox2->OnClick = [this](rtl::TObject* s) { DBCheckBox2Click(s); };
    btnDestinoAbate->OnClick = [this](rtl::TObject* s) { btnDestinoAbateClick(s); };
    dbedtDestinoAbate->OnExit = [this](rtl::TObject* s) { dbedtDestinoAbateExit(s); };
    dbedtDestinoAbate->OnKeyDown = [this](rtl::TObject* s, rtl::Word& k, rtl::TShiftState sh) {
        dbedtDestinoAbateKeyDown(s, k, sh);
    };
}

// ---- sales order ----

void TF_DigitacaoPedidoDetalheProduto::b_OrdemVendaClick(rtl::TObject*) {
    PoeFoco(DBEdit9);
    rtl::TQuery& i = Item();
    // The product typed in this window, before the post has put it on the item.
    const double produto = sequencial_produto > 0 ? sequencial_produto : Num(i, "SEQUENCIAL_PRODUTO");
    // The product key is a number of a numeric column; it enters the text as a number.
    const std::string sql = "SELECT OV.ID_ORDEM_VENDA \"Código\", OV.DESCRICAO \"Descrição\"\n"
                            "FROM MORVA_VEN.ORDEM_VENDA OV\n"
                            "WHERE EXISTS (SELECT 1 FROM MORVA_VEN.ORDEM_VENDA_ITEM OI\n"
                            " WHERE OI.ID_ORDEM_VENDA = OV.ID_ORDEM_VENDA AND OI.SEQUENCIAL_PRODUTO = " +
                            rtl::FloatToStr(produto) + ")\nORDER BY OV.ID_ORDEM_VENDA";
    // EXISTS lists a sales order once even when, say, three of its lines carry the product.
    const rtl::Variant v = F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch);
    if (v.IsNullOrEmpty()) return;
    // An empty pick has already returned, so a cancelled search leaves the item's state as it was.
    if (!EmEdicao(i)) i.Edit();
    i.FieldByName("ID_ORDEM_VENDA")->SetValue(v);
    // Setting the field in code does not leave the edit, so the exit is called by hand to refresh
    // the description.
    DBEdit9Exit(DBEdit9);
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit9Exit(rtl::TObject*) {
    rtl::TQuery& i = Item();
    if (!EmEdicao(i)) return;
    // The description is written only when the item's query has that field; the order number
    // itself is not changed here.
    if (rtl::TField* f = i.FindField("DESC_ORDEM_VENDA"))
        f->SetValue(produto::Primeiro(
            "/*PRG#271*/ SELECT DESCRICAO FROM MORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = :ID_ORDEM_VENDA",
            {{"ID_ORDEM_VENDA", Le(i, "ID_ORDEM_VENDA")}}));
}

// The Enabled test makes the lock set by DBCheckBox2Click hold for the keyboard as well as for the
// mouse.
void TF_DigitacaoPedidoDetalheProduto::DBEdit9KeyDown(rtl::TObject*, rtl::Word& Key, rtl::TShiftState) {
    if (Key == rtl::VK_F3 && b_OrdemVenda->Enabled()) b_OrdemVenda->Click();
}

void TF_DigitacaoPedidoDetalheProduto::DBCheckBox2Click(rtl::TObject*) {
    rtl::TQuery& i = Item();
    // With a nonzero EXPEDIDO the click changes neither the controls nor the stored sales order.
    if (Num(i, "EXPEDIDO") != 0) return;
    const bool desativada = DBCheckBox2->Checked();
    for (rtl::TControl* c : std::initializer_list<rtl::TControl*>{DBEdit9, DBText9, b_OrdemVenda})
        c->SetEnabled(!desativada);
    DBEdit9->SetColor(desativada ? clMenu : rtl::clWindow);
    // Outside insert and edit only the look of the controls changes; the number and its
    // description are cleared together so that neither outlives the other.
    if (desativada && EmEdicao(i)) {
        Limpa(i, "ID_ORDEM_VENDA");
        Limpa(i, "DESC_ORDEM_VENDA");
    }
}

// ---- slaughter destination ----

void TF_DigitacaoPedidoDetalheProduto::btnDestinoAbateClick(rtl::TObject*) {
    PoeFoco(dbedtDestinoAbate);
    const rtl::Variant v = F_PesquisaGlobal5->Open(
        "SELECT DA.ID_DESTINO_ABATE \"Código\", DA.DESCRICAO \"Descrição\", DA.SIGLA \"Sigla\"\n"
        "FROM MORVA_PEC.DESTINO_ABATE DA\nWHERE NVL(DA.ATIVO, 1) = 1\nORDER BY DA.ID_DESTINO_ABATE",
        1, 2, 3, pgWordSearch);
    if (v.IsNullOrEmpty()) return;
    rtl::TQuery& i = Item();
    if (!EmEdicao(i)) i.Edit();
    i.FieldByName("ID_DESTINO_ABATE")->SetValue(v);
    dbedtDestinoAbateExit(dbedtDestinoAbate);
}

// A blank destination is accepted and just clears the description. A filled one must exist and be
// active, or the exit ends in Abort.
void TF_DigitacaoPedidoDetalheProduto::dbedtDestinoAbateExit(rtl::TObject*) {
    rtl::TQuery& i = Item();
    if (!EmEdicao(i)) return;
    const rtl::Variant destino = Le(i, "ID_DESTINO_ABATE");
    if (destino.IsNullOrEmpty()) {
        Limpa(i, "DESCRICAO_DESTINO_ABATE");
        return;
    }
    // A null ATIVO counts as active, the same rule as in the search, so a destination offered
    // there is accepted here.
    auto q = produto::Abre("/*PRG#271*/ SELECT DESCRICAO FROM MORVA_PEC.DESTINO_ABATE\n"
                           "WHERE ID_DESTINO_ABATE = :ID_DESTINO_ABATE AND NVL(ATIVO, 1) = 1",
                           {{"ID_DESTINO_ABATE", destino}});
    if (q->IsEmpty()) {
        rtl::MessageDlg("Destino Abate não cadastrado ou inativo!", rtl::mtWarning, {rtl::mbOK});
        // The code goes before Abort because Abort raises an exception: nothing after it runs, and
        // a calling btnDestinoAbateClick ends too.
        i.FieldByName("ID_DESTINO_ABATE")->Clear();
        rtl::Abort();
    }
    if (rtl::TField* f = i.FindField("DESCRICAO_DESTINO_ABATE")) f->SetValue(q->Fields[0]->Value());
}

void TF_DigitacaoPedidoDetalheProduto::dbedtDestinoAbateKeyDown(rtl::TObject*, rtl::Word& Key, rtl::TShiftState) {
    if (Key == rtl::VK_F3 && btnDestinoAbate->Enabled()) btnDestinoAbate->Click();
}

} // namespace kortavo
