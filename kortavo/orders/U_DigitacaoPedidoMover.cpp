// The move dialog: the origin order as the list shows it, the user's other companies as
// destinations, and one server block that moves the order and commits.
#include "kortavo/orders/U_DigitacaoPedidoMover.h"

#include "kortavo/framework/Montagem.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "platform/vcl/Dialogs.h"

namespace kortavo {

// Shows the order list's current order, offers the permitted companies other than its own, and has
// the database move the order once the user confirms. FormShow fills the labels, then opens
// Q_Empresa with the origin company and preselects the first destination. Display and confirmation
// both read the live row of F_DigitacaoPedido->MainTable, so that form must exist and its row must
// not change while the dialog is open. The modal result becomes mrOk after the server block has
// run.
TF_DigitacaoPedidoMover* F_DigitacaoPedidoMover = nullptr;

namespace {

using montagem::Cria;

// The left edge picks the width: 8 is the caption column and gets 80, while the value column at 90
// gets 360 and so ends at 450, inside the 456 wide group box.
rtl::TLabel* Rotulo(rtl::TComponent* dono, rtl::TWinControl* pai, const std::string& nome,
                    const std::string& legenda, int esquerda, int topo) {
    rtl::TLabel* l = CriaComLegenda<rtl::TLabel>(dono, pai, nome, legenda);
    l->SetBounds(esquerda, topo, esquerda == 8 ? 80 : 360, 16);
    return l;
}

std::string Campo(rtl::TDataSet& d, const char* nome) {
    return d.FieldByName(nome)->AsString();
}

} // namespace

TF_DigitacaoPedidoMover::TF_DigitacaoPedidoMover(rtl::TComponent* owner) : TF_Single_Form5(owner) {
    SetName("F_DigitacaoPedidoMover");
    SetCaption("Mover Pedido");
    SetBounds(0, 0, 480, 300);

    gbPedidoOrigem = CriaComLegenda<rtl::TGroupBox>(this, this, "gbPedidoOrigem", "Pedido Origem");
    gbPedidoOrigem->SetBounds(8, 48, 456, 150);
    // The four arrays run in parallel: index i ties a caption, its label, its value label and the
    // value's component name together, and also sets the row. Entry 5 lands at top 120. A new
    // entry must go into each array and into the loop bound.
    const char* const nomes[] = {"Empresa", "Pedido", "Agente", "Cliente", "Categoria", "Total Pedido"};
    rtl::TLabel** rotulos[] = {&lbEmpresa, &lbPedido, &lbAgente, &lbCliente, &lbCategoria, &lbTotalPedido};
    rtl::TLabel** valores[] = {&txtEmpresa, &txtPedido, &txtAgente, &txtCliente, &txtCategoria, &txtTotalPedido};
    const char* const nomesValor[] = {"txtEmpresa", "txtPedido", "txtAgente", "txtCliente", "txtCategoria",
                                      "txtTotalPedido"};
    for (int i = 0; i < 6; ++i) {
        std::string nome = nomes[i];
        // Component names cannot hold blanks, so "Total Pedido" becomes "lbTotalPedido" while the
        // caption keeps its blank.
        std::string semBranco;
        for (char c : nome)
            if (c != ' ') semBranco += c;
        *rotulos[i] = Rotulo(this, gbPedidoOrigem, "lb" + semBranco, nome, 8, 20 + 20 * i);
        *valores[i] = Rotulo(this, gbPedidoOrigem, nomesValor[i], "", 90, 20 + 20 * i);
    }

    Q_Empresa = std::make_unique<rtl::TQuery>("Q_Empresa");
    Q_Empresa->DatabaseName = "Data_Base";
    // The origin company is left out, as an order cannot be moved to where it already is. The code
    // is padded to two digits, so company 7 reads "(07) ..." and sorting by this text puts it
    // before "(10) ...".
    Q_Empresa->SQL.SetText(
        "/*PRG# 0263*/ SELECT E.CODIGO_EMPRESA,\n"
        " '(' || TO_CHAR(E.CODIGO_EMPRESA, 'FM00') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL\n"
        "FROM MORVA_FIS.EMPRESA E\n"
        "WHERE E.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM MORVA.EMPRESAS_PERMITIDAS EP)\n"
        " AND E.CODIGO_EMPRESA <> :CODIGO_EMPRESA_ORIGEM\n"
        "ORDER BY 2");
    DS_Empresa = std::make_unique<rtl::TDataSource>("DS_Empresa");
    DS_Empresa->SetDataSet(Q_Empresa.get());

    lbEmpresaDestino = CriaComLegenda<rtl::TLabel>(this, this, "lbEmpresaDestino", "Empresa Destino");
    lbEmpresaDestino->SetBounds(8, 208, 120, 16);
    ComboEmpresa = Cria<rtl::TDBLookupComboBox>(this, "ComboEmpresa", this);
    ComboEmpresa->SetBounds(8, 226, 456, 21);
    ComboEmpresa->ListSource = DS_Empresa.get();
    ComboEmpresa->KeyField = "CODIGO_EMPRESA";
    ComboEmpresa->ListField = "RAZAO_SOCIAL";

    B_Confirmar = montagem::BotaoBarra(this, ToolBar1, "B_Confirmar", "&Confirmar", 0);
    B_Confirmar->OnClick = [this](rtl::TObject* s) { B_ConfirmarClick(s); };
}

TF_DigitacaoPedidoMover::~TF_DigitacaoPedidoMover() {
    if (F_DigitacaoPedidoMover == this) F_DigitacaoPedidoMover = nullptr;
}

void TF_DigitacaoPedidoMover::FormShow(rtl::TObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    // Each button's left edge is taken from its left neighbour, so the three must be placed in
    // this order.
    Panel_Separator_1->SetLeft(0);
    B_Confirmar->SetLeft(Panel_Separator_1->Width());
    B_Sair->SetLeft(B_Confirmar->Left() + B_Confirmar->Width());
    MostraPedidoOrigem();
    // Closing first makes the query run again with the new origin when the dialog is shown for
    // another order.
    Q_Empresa->Close();
    Q_Empresa->ParamByName("CODIGO_EMPRESA_ORIGEM")
        .SetValue(F_DigitacaoPedido->MainTable->FieldByName("CODIGO_EMPRESA")->Value());
    Q_Empresa->Open();
    Q_Empresa->First();
    // With no other permitted company the key is Null, and B_ConfirmarClick then returns without
    // doing anything.
    ComboEmpresa->SetKeyValue(Q_Empresa->IsEmpty() ? rtl::Variant::Null()
                                                   : Q_Empresa->FieldByName("CODIGO_EMPRESA")->Value());
}

void TF_DigitacaoPedidoMover::MostraPedidoOrigem() {
    rtl::TDataSet& p = *F_DigitacaoPedido->MainTable;
    txtEmpresa->SetCaption(Campo(p, "CODIGO_EMPRESA") + " - " + F_DigitacaoPedido->ComboEmpresa->Text());
    txtPedido->SetCaption(Campo(p, "NUMERO_PEDIDO"));
    txtAgente->SetCaption(Campo(p, "CODIGO_ENTIDADE_REPRESENTANTE") + " - " + Campo(p, "NOME_REPRESENTANTE"));
    txtCliente->SetCaption(Campo(p, "CODIGO_ENTIDADE_CLIENTE") + " - " + Campo(p, "NOME_FANTAZIA"));
    txtCategoria->SetCaption(Campo(p, "SEQUENCIAL_CATEGORIA_PEDIDO") + " - " + Campo(p, "DESCRICAO_CATEGORIA"));
    txtTotalPedido->SetCaption(Campo(p, "VALOR_TOTAL_GRID"));
}

// Any answer but Yes leaves the order untouched and the dialog open. The destination is read once,
// so the question and the server call use the same company.
void TF_DigitacaoPedidoMover::B_ConfirmarClick(rtl::TObject*) {
    const rtl::Variant destino = ComboEmpresa->KeyValue();
    if (destino.IsNullOrEmpty()) return;
    rtl::TDataSet& p = *F_DigitacaoPedido->MainTable;
    const std::string pergunta = "O Pedido " + Campo(p, "NUMERO_PEDIDO") + " será cancelado na Empresa " +
                                 Campo(p, "CODIGO_EMPRESA") + " e será movido para a Empresa " +
                                 rtl::VarToStr(destino) + ". Confirma a operação?";
    if (rtl::MessageDlg(pergunta, rtl::mtConfirmation, {rtl::mbYes, rtl::mbNo}) != rtl::mrYes) return;
    rtl::TQuery bloco("Q_MoverPedido");
    bloco.DatabaseName = "Data_Base";
    // The COMMIT sits in the same block as the move, so an error raised by the procedure skips it.
    bloco.SQL.SetText("/*PRG# 0263*/ BEGIN\n"
                      "  MORVA_VEN.PKG_PEDIDO.MOVER_PEDIDO_EMPRESA(SEQUENCIAL_PEDIDO_ORIGEM => :SEQUENCIAL_PEDIDO_ORIGEM,\n"
                      "    CODIGO_EMPRESA_DESTINO => :CODIGO_EMPRESA_DESTINO);\n"
                      "  COMMIT;\n"
                      "END;");
    // The move goes by SEQUENCIAL_PEDIDO, not by the NUMERO_PEDIDO shown in the question.
    bloco.ParamByName("SEQUENCIAL_PEDIDO_ORIGEM").SetValue(p.FieldByName("SEQUENCIAL_PEDIDO")->Value());
    bloco.ParamByName("CODIGO_EMPRESA_DESTINO").SetValue(destino);
    bloco.ExecSQL();
    // An exception from ExecSQL skips this line, so the caller does not get mrOk for a failed
    // move.
    SetModalResult(rtl::mrOk);
}

} // namespace kortavo
