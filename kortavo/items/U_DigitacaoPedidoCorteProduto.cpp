// The cut dialog: the current item's figures, the quantity to cut and its justification; the cut
// lowers the item's quantity and adds to its cut in one block.
#include "kortavo/items/U_DigitacaoPedidoCorteProduto.h"

#include "kortavo/framework/Montagem.h"
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

#include <cmath>

namespace kortavo {

// Shows the figures of the header window's current item, takes a quantity and a justification, and
// hands them to one PL/SQL block that lowers the item's quantity and adds to its cut. The labels
// are bound straight to the header window's item dataset, so that window has to exist when the
// dialog is shown. FormShow sets the decimals of the quantity box and swaps the edit masks of the
// shared fields, and the destructor puts the masks back. The cut goes to the table, not through
// the dataset, which keeps the figures it had read.
TF_DigitacaoPedidoCorteProduto* F_DigitacaoPedidoCorteProduto = nullptr;

namespace {

using montagem::Cria;

// These fields get the dialog's mask in FormShow, and their names are the keys under which the
// earlier masks wait for the destructor.
const char* const kCamposQuantidade[] = {"QUANTIDADE", "QUANTIDADE_ORIGINAL", "QUANTIDADE_CORTE"};

// The cut: the quantity goes down (never below 0), the cut columns change in replication mode, which
// is switched off again whether the update works or not.
const char* const kCorte = R"(/*PRG #8960*/ DECLARE
  V_QUANTIDADE NUMBER;
BEGIN
  SELECT GREATEST(NVL(QUANTIDADE, 0) - :QUANTIDADE_CORTAR, 0) INTO V_QUANTIDADE
    FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;
  UPDATE MORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = V_QUANTIDADE
   WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;
  MORVA.PKG_RPL.ENABLE_REPLICATION_MODE;
  BEGIN
    UPDATE MORVA_VEN.ITEM_PEDIDO
       SET QUANTIDADE_RESGATADA = NVL(QUANTIDADE_RESGATADA, 0),
           DATA_CORTE = SYSDATE,
           USUARIO_CORTE = USER,
           QUANTIDADE_CORTE = NVL(QUANTIDADE_CORTE, 0) + :QUANTIDADE_CORTAR,
           JUSTIFICATIVA_CORTE = :JUSTIFICATIVA,
           EXPEDIDO = CASE WHEN V_QUANTIDADE = 0 THEN 1 ELSE 0 END
     WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;
  EXCEPTION
    WHEN OTHERS THEN
      MORVA.PKG_RPL.DISABLE_REPLICATION_MODE;
      RAISE;
  END;
  MORVA.PKG_RPL.DISABLE_REPLICATION_MODE;
  COMMIT;
END;)";

double Milesimos(double v) {
    return std::round(v * 1000.0);
}

rtl::TQuery& Item() {
    return *F_DigitacaoPedidoDetalhe->Q_Item_Pedido;
}

// A null field reads as 0, so an item with no cut yet has its whole original quantity left to cut.
double Numero(const char* campo) {
    rtl::TField* f = Item().FieldByName(campo);
    return f->IsNull() ? 0.0 : f->AsFloat();
}

// Decides both the masks and the decimals of the quantity box; anything but these two values, null
// included, counts as whole units.
bool PorPeso() {
    // The item dataset shows the unit type as "KG"; the table keeps "P".
    const std::string tipo = Item().FieldByName("TIPO_UNIDADE_MEDIDA")->AsString();
    return tipo == "P" || tipo == "KG";
}

} // namespace

TF_DigitacaoPedidoCorteProduto::TF_DigitacaoPedidoCorteProduto(rtl::TComponent* owner) : TF_Single_Form5(owner) {
    SetName("F_DigitacaoPedidoCorteProduto");
    SetCaption("Cortar Produto do Pedido");
    SetBounds(0, 0, 520, 330);
    btnCortarProduto = montagem::BotaoBarra(this, ToolBar1, "btnCortarProduto", "&Cortar Produto", "Cortar Produto",
                                            ToolBar1->ButtonWidth);
    CortarProduto1 = rtl::NewItem(this, PopupMenu3->Items(), "Cortar Produto", 0, nullptr, "CortarProduto1");

    pnlItem = Cria<rtl::TPanel>(this, "pnlItem", this);
    pnlItem->SetAlign(rtl::alClient);
    rtl::TDataSource* fonte =
        F_DigitacaoPedidoDetalhe != nullptr ? F_DigitacaoPedidoDetalhe->DSQ_Item_Pedido.get() : nullptr;
    // Both lambdas hold this by reference and place their control at its current value, so each
    // step down must come after the last control of a row.
    int topo = 8;
    auto rotulo = [&](const char* nome, const char* legenda) {
        auto* l = CriaComLegenda<rtl::TLabel>(this, pnlItem, nome, legenda);
        l->SetBounds(8, topo, 130, 16);
    };
    auto texto = [&](const char* nome, const char* campo, int esquerda, int largura) {
        auto* t = CriaLigado<rtl::TDBText>(this, pnlItem, nome, fonte, campo);
        t->SetBounds(esquerda, topo, largura, 16);
        return t;
    };
    rotulo("lblProduto", "Produto");
    txtCodigoProduto = texto("txtCodigoProduto", "CODIGO_PRODUTO", 140, 60);
    txtNomeProduto = texto("txtNomeProduto", "NOME", 204, 300);
    topo += 24;
    rotulo("lblQuantidade", "Quantidade");
    txtQuantidade = texto("txtQuantidade", "QUANTIDADE", 140, 100);
    txtUnidadeQuantidade = texto("txtUnidadeQuantidade", "DESC_UNIDADE", 244, 80);
    topo += 24;
    rotulo("lblValorUnitario", "Valor Unitário");
    txtValorUnitario = texto("txtValorUnitario", "VALOR_UNITARIO", 140, 100);
    topo += 24;
    rotulo("lblQuantidadeOriginal", "Quantidade Original");
    txtQuantidadeOriginal = texto("txtQuantidadeOriginal", "QUANTIDADE_ORIGINAL", 140, 100);
    txtUnidadeOriginal = texto("txtUnidadeOriginal", "DESC_UNIDADE", 244, 80);
    topo += 24;
    rotulo("lblQuantidadeCortada", "Quantidade Já Cortada");
    txtQuantidadeCortada = texto("txtQuantidadeCortada", "QUANTIDADE_CORTE", 140, 100);
    txtUnidadeCortada = texto("txtUnidadeCortada", "DESC_UNIDADE", 244, 80);
    topo += 32;
    rotulo("lblQtdeCortar", "Quantidade à Cortar");
    nedtQtdeCortar = Cria<TNumEdit>(this, "nedtQtdeCortar", pnlItem);
    nedtQtdeCortar->SetBounds(140, topo, 120, 21);
    nedtQtdeCortar->SetAlignment(rtl::taRightJustify);
    nedtQtdeCortar->SetShowSeparator(true);
    topo += 28;
    rotulo("lblJustificativa", "Justificativa");
    mmJustificativa = Cria<rtl::TMemo>(this, "mmJustificativa", pnlItem);
    mmJustificativa->SetBounds(140, topo, 360, 60);
    // The trimmed text is only tested; the block receives what was typed, up to these 100
    // characters.
    mmJustificativa->SetMaxLength(100);

    btnCortarProduto->OnClick = [this](rtl::TObject* s) { btnCortarProdutoClick(s); };
    // Goes through the button, so the menu entry meets the same checks as a click.
    CortarProduto1->OnClick = [this](rtl::TObject*) { btnCortarProduto->Click(); };
    OnKeyUp = [this](rtl::TObject* s, rtl::Word& k, rtl::TShiftState sh) { FormKeyUp(s, k, sh); };
    F_DigitacaoPedidoCorteProduto = this;
}

TF_DigitacaoPedidoCorteProduto::~TF_DigitacaoPedidoCorteProduto() {
    // The header window or its dataset can be gone by now; the fields, and the masks set on them,
    // went with it, and Item() would dereference null.
    if (F_DigitacaoPedidoDetalhe != nullptr && F_DigitacaoPedidoDetalhe->Q_Item_Pedido != nullptr)
        for (const auto& [campo, mascara] : mascaras_)
            if (rtl::TField* f = Item().FindField(campo)) f->EditMask = mascara;
    if (F_DigitacaoPedidoCorteProduto == this) F_DigitacaoPedidoCorteProduto = nullptr;
}

void TF_DigitacaoPedidoCorteProduto::FormShow(rtl::TObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    const bool peso = PorPeso();
    for (const char* campo : kCamposQuantidade) {
        rtl::TField* f = Item().FindField(campo);
        if (f == nullptr) continue;
        // emplace keeps an entry that is already there, so showing the dialog twice does not
        // record its own mask as the original one.
        mascaras_.emplace(campo, f->EditMask);
        f->EditMask = peso ? "###,##0.000" : "###,##0";
    }
    nedtQtdeCortar->SetDecimals(peso ? 3 : 0);
    nedtQtdeCortar->SetText("");
}

void TF_DigitacaoPedidoCorteProduto::btnCortarProdutoClick(rtl::TObject*) {
    if (!btnCortarProduto->Enabled()) return;
    const double quantidade = nedtQtdeCortar->Value();
    if (Milesimos(quantidade) <= 0) {
        rtl::MessageDlg("A quantidade à cortar deve ser maior que zero!", rtl::mtInformation, {rtl::mbOK});
        return;
    }
    const std::string justificativa = rtl::Trim(mmJustificativa->Text());
    if (justificativa.empty()) {
        rtl::MessageDlg("A Justificativa deve ser preenchida!", rtl::mtInformation, {rtl::mbOK});
        mmJustificativa->SetFocus();
        return;
    }
    // At three decimals, so that cutting exactly what is left is never refused for a rounding.
    if (Milesimos(quantidade) > Milesimos(Numero("QUANTIDADE_ORIGINAL")) - Milesimos(Numero("QUANTIDADE_CORTE"))) {
        // With an original of 10 and 4 already cut, 6 passes and 6.001 ends here.
        rtl::MessageDlg("Operação não permitida! A Quantidade de Corte não pode ser maior que a Quantidade "
                        "Original do item do pedido!",
                        rtl::mtWarning, {rtl::mbOK});
        return;
    }
    rtl::TQuery q("Q_CortaProduto");
    q.DatabaseName = "Data_Base";
    q.SQL.SetText(kCorte);
    q.ParamByName("QUANTIDADE_CORTAR").DataType = rtl::ftFloat;
    // Sends the rounded amount that the checks compared, so 1.2346 typed is cut as 1.235.
    q.ParamByName("QUANTIDADE_CORTAR").SetAsFloat(Milesimos(quantidade) / 1000.0);
    q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").DataType = rtl::ftFloat;
    q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(Numero("SEQUENCIAL_ITEM_PEDIDO"));
    q.ParamByName("JUSTIFICATIVA").DataType = rtl::ftString;
    q.ParamByName("JUSTIFICATIVA").SetAsString(mmJustificativa->Text());
    // The block commits by itself. If it fails, the exception leaves before Close, so the dialog
    // stays with what was typed.
    q.ExecSQL();
    Close();
}

void TF_DigitacaoPedidoCorteProduto::FormKeyUp(rtl::TObject*, rtl::Word& Key, rtl::TShiftState) {
    if (Key != rtl::VK_RETURN && Key != rtl::VK_TAB) return;
    // Enter or Tab presses the button only once both entries are filled; until then the key does
    // nothing here, and no message interrupts the typing.
    if (Milesimos(nedtQtdeCortar->Value()) > 0 && !rtl::Trim(mmJustificativa->Text()).empty())
        btnCortarProduto->Click();
}

} // namespace kortavo
