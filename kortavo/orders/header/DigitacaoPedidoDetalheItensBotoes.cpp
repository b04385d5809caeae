// TF_DigitacaoPedidoDetalhe: the item buttons and their menu, the button rules when the current
// item changes, the item grid's colours and hint, the cut buttons and the price-release button.
#include "kortavo/framework/Montagem.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/items/U_DigitacaoPedidoDetalheProduto.h"
#include "kortavo/items/U_LiberacaoPreco.h"
#include "kortavo/items/U_LiberacaoPrecoDetalhe.h"
#include "kortavo/orders/CamposDetalhe.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

#include <cmath>
#include <initializer_list>

namespace kortavo {

namespace {

using detalhe::Le;
using detalhe::Num;

// The menu colour of a control that cannot be typed in.
constexpr rtl::TColor clMenu = static_cast<rtl::TColor>(0xFF000004);
// The selected row's background (RGB 10, 36, 106).
constexpr rtl::TColor kFundoSelecao = static_cast<rtl::TColor>(6956042);

// The caption is set once when the buttons are wired. The drawing of the item grid shows the panel
// as soon as it meets a price below the minimum.
const char* const kMensagemPrecoMinimo = "* Preço unitário venda menor que o preço mínimo permitido";
const char* const kHintUnidades = "Base de calculo para variação de preços por unidade vendida";

// A field as text, for comparisons with fixed codes and for the empty check on typed quantities.
std::string Texto(rtl::TDataSet& d, const std::string& campo) {
    return rtl::VarToStr(Le(d, campo));
}

// Locks one data box and recolours it in the same step, so its look follows whether it can be
// typed in. TravaAgenteCliente uses it for both of its boxes.
void Trava(rtl::TDBEdit* e, bool livre) {
    e->SetEnabled(livre);
    e->SetColor(livre ? rtl::clWindow : clMenu);
}

// Gives several controls the same state. The pointers are dereferenced unchecked, so each one
// listed must already exist.
void Liga(std::initializer_list<rtl::TControl*> controles, bool ligado) {
    for (rtl::TControl* c : controles)
        c->SetEnabled(ligado);
}

// A number as the grid shows it ("1.234,5000"); false when it is none.
bool NumeroExibido(const std::string& texto, double& valor) {
    // Dots are dropped as thousands separators and the comma is left for the conversion:
    // "1.234,5000" becomes "1234,5000". The input must therefore be in the grid's own format,
    // because a dot used as the decimal sign would vanish too. Read valor only after a true
    // result; blank text gives false before any conversion is tried.
    std::string limpo;
    for (char c : rtl::Trim(texto))
        if (c != '.') limpo += c;
    return !limpo.empty() && rtl::TryStrToFloat(limpo, valor);
}

// A button's click, detached while its handler runs so that a second click does nothing, and put
// back however the handler ends.
class CliqueSuspenso {
public:
    // The handler is copied before it is cleared; in the other order there would be nothing left
    // to put back. The button must outlive this object, which keeps only a pointer to it.
    explicit CliqueSuspenso(rtl::TControl* botao) : botao_(botao), clique_(botao->OnClick) {
        botao_->OnClick = nullptr;
    }
    // Runs on a normal return and while an exception passes through, so rtl::Abort inside a
    // command does not leave the button dead.
    ~CliqueSuspenso() { botao_->OnClick = clique_; }
    CliqueSuspenso(const CliqueSuspenso&) = delete;
    CliqueSuspenso& operator=(const CliqueSuspenso&) = delete;

private:
    rtl::TControl* botao_;
    rtl::TNotifyEvent clique_;
};

// The item window of one item command: owned by the header window, in its global variable while
// the command runs, freed and the variable cleared however the command ends.
class JanelaDoItem {
public:
    // The window is created before the global is set, so a failing construction leaves the global
    // untouched.
    explicit JanelaDoItem(TF_DigitacaoPedidoDetalhe& dono)
        : janela_(rtl::New<TF_DigitacaoPedidoDetalheProduto>(&dono)) {
        F_DigitacaoPedidoDetalheProduto = janela_;
    }
    ~JanelaDoItem() {
        // The window is freed first and the global cleared after, so the global still points at
        // the window while its destructor runs.
        rtl::Free(janela_);
        F_DigitacaoPedidoDetalheProduto = nullptr;
    }
    // Not copyable: a second copy would free the same window again.
    JanelaDoItem(const JanelaDoItem&) = delete;
    JanelaDoItem& operator=(const JanelaDoItem&) = delete;
    TF_DigitacaoPedidoDetalheProduto* operator->() const { return janela_; }

private:
    TF_DigitacaoPedidoDetalheProduto* janela_;
};

// Runs the clean-up of a command after its body, also after an error; an error of the clean-up
// itself never hides the body's.
template <class Corpo, class Fim> void ComFim(Corpo corpo, Fim fim) {
    // The error path runs the clean-up, swallows any error from it and rethrows the first one. On
    // the normal path the clean-up runs outside the try, so its own error reaches the caller. A
    // return inside the body ends only the body, and the clean-up still follows. If Abort is
    // called in the body, the clean-up runs and the abort then continues.
    try {
        corpo();
    } catch (...) {
        try {
            fim();
        } catch (...) {
        }
        throw;
    }
    fim();
}

// Reopens a dataset for the order given.
void Reabre(rtl::TQuery& q, const char* parametro, const rtl::Variant& pedido) {
    // The dataset is closed before its parameter changes, because an open one would keep showing
    // the rows of the old value. The type is set explicitly so that it does not depend on the
    // value, which may be null.
    q.Close();
    q.ParamByName(parametro).DataType = rtl::ftFloat;
    q.ParamByName(parametro).SetValue(pedido);
    q.Open();
}

// Adds a column the user never sees, so that the drawing can find the field's value by column. The
// name is the view's name followed by the field name, the same pattern by which the mouse handler
// looks up its units column.
rtl::TcxGridColumn* ColunaOculta(rtl::TcxGridDBTableView* v, const std::string& campo) {
    rtl::TcxGridColumn* c = v->CreateColumn();
    c->SetName(v->Name() + campo);
    c->DataBinding.FieldName = campo;
    c->Visible = false;
    c->Options.Editing = false;
    return c;
}

} // namespace

// Connects the buttons, menu entries, grid events and dataset events to their methods. It belongs
// to the set-up of the window and should run once, since each call would create the hidden columns
// and the hint controller again. The buttons, the menu entries, the grid view and the datasets
// must exist by then.
void TF_DigitacaoPedidoDetalhe::LigaBotoesItens() {
    B_Adiciona->OnClick = [this](rtl::TObject* s) { B_AdicionaClick(s); };
    B_Altera->OnClick = [this](rtl::TObject* s) { B_AlteraClick(s); };
    B_Exclui->OnClick = [this](rtl::TObject* s) { B_ExcluiClick(s); };
    btnListaCortesProdutos->OnClick = [this](rtl::TObject* s) { btnListaCortesProdutosClick(s); };
    btnCortarProdutoPedido->OnClick = [this](rtl::TObject* s) { btnCortarProdutoPedidoClick(s); };
    btnLiberarPrecoVenda->OnClick = [this](rtl::TObject* s) { btnLiberarPrecoVendaClick(s); };
    // The menu goes through the buttons, so a detached button's entry does nothing either.
    Adiciona2->OnClick = [this](rtl::TObject*) { B_Adiciona->Click(); };
    Exclui2->OnClick = [this](rtl::TObject*) { B_Exclui->Click(); };
    ListadeCortesdeProdutos1->OnClick = [this](rtl::TObject*) { btnListaCortesProdutos->Click(); };
    CortarProduto1->OnClick = [this](rtl::TObject*) { btnCortarProdutoPedido->Click(); };

    // What the drawing reads of a row besides the columns shown.
    for (const char* campo : {"SEQUENCIAL_ITEM_PEDIDO", "ROTULO", "QUANTIDADE_CORTE"})
        ColunaOculta(cxGridItensDBTV, campo);
    cxGridItensDBTV->OnCustomDrawCell = [this](rtl::TcxCustomGridTableView* v, rtl::TcxCanvas* c,
                                               rtl::TcxGridTableDataCellViewInfo* i, bool& done) {
        cxGridItensDBTVCustomDrawCell(v, c, i, done);
    };
    cxGridItensDBTV->OnMouseMove = [this](rtl::TObject* s, rtl::TShiftState sh, int x, int y) {
        cxGridItensDBTVMouseMove(s, sh, x, y);
    };
    cxGridItensDBTV->OnMouseLeave = [this](rtl::TObject* s) { cxGridItensDBTVMouseLeave(s); };
    // A double click on an item goes the same way as the change button.
    cxGridItensDBTV->OnDblClick = [this](rtl::TObject* s) { cxGridItensDBTVDblClick(s); };
    cxHintStyleController1 =
        montagem::Cria<rtl::TcxHintStyleController>(this, "cxHintStyleController1", nullptr);
    pnlMensagemGrid->SetCaption(kMensagemPrecoMinimo);
    pnlMensagemGrid->SetVisible(false);

    // The two datasets of other pages need no help from whoever opens them: one fetches its order
    // key just before opening, the other formats its fields just after.
    Q_HistoricoReentrega->BeforeOpen = [this](rtl::TDataSet* d) { Q_HistoricoReentregaBeforeOpen(d); };
    Q_ItemComissao->AfterOpen = [this](rtl::TDataSet* d) { Q_ItemComissaoAfterOpen(d); };

    Q_LiberacaoPreco = std::make_unique<rtl::TQuery>("Q_LiberacaoPreco");
    Q_LiberacaoPreco->DatabaseName = "Data_Base";
    // Finds a release matching the order's customer, representative, price table, product,
    // company, date and quantity. NVL on both sides makes an empty quantity equal to 0. The
    // release may belong to this item or to none; Oracle sorts nulls last in ascending order, so a
    // release made for this very item comes first, and the click handler reads only the first row.
    Q_LiberacaoPreco->SQL.SetText(
        "/*PRG#270*/ SELECT L.ID_LIBERACAO_PRECO FROM MORVA_VEN.LIBERACAO_PRECO L\n"
        "WHERE L.CODIGO_CLIENTE = :CODIGO_CLIENTE AND L.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE\n"
        " AND L.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO AND L.SEQUENCIAL_PRODUTO = "
        ":SEQUENCIAL_PRODUTO\n"
        " AND L.CODIGO_EMPRESA = :CODIGO_EMPRESA AND L.DATA_VENCIMENTO = :DATA_VENCIMENTO\n"
        " AND NVL(L.PESO_MINIMO_LIBERACAO, 0) = NVL(:QUANTIDADE, 0)\n"
        " AND (L.SEQUENCIAL_ITEM_PEDIDO IS NULL OR L.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO)\n"
        "ORDER BY L.SEQUENCIAL_ITEM_PEDIDO");
}

// A closed dataset counts as empty, and Active is tested first so that IsEmpty is asked only of an
// open one. Commands that need a current item check this before doing anything.
bool TF_DigitacaoPedidoDetalhe::ItensVazios() const {
    return !Q_Item_Pedido->Active() || Q_Item_Pedido->IsEmpty();
}

// ---- the three item commands -------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::B_AdicionaClick(rtl::TObject*) {
    // A save under way waits for the registry; an item typed meanwhile would go in behind it.
    if (GravandoPedido || salvando_) return;
    // Taken before the quantity check, so the Abort below also puts the click back.
    CliqueSuspenso suspenso(B_Adiciona);
    if (F_DigitacaoPedido != nullptr && F_DigitacaoPedido->vExibirQtdeNegociadaMixProduto) {
        // The text of the box counts when the window has one; otherwise the order's field is read.
        auto* prevista = dynamic_cast<rtl::TWinControl*>(FindComponent("edtQuantidadePrevista"));
        const std::string texto =
            rtl::Trim(prevista != nullptr ? prevista->Text() : Texto(Pedido(), "QUANTIDADE_PREVISTA"));
        if (texto == "0" || texto.empty()) {
            rtl::MessageDlg("Por favor Informe a Quantidade Prevista, não pode ser 0", rtl::mtInformation,
                            {rtl::mbOK});
            // Leaves the command before the item window is created, so nothing but the click has
            // to be undone.
            rtl::Abort();
        }
    }
    Visualiza_Descontos();
    {
        JanelaDoItem janela(*this);
        ComFim(
            [&] {
                // The test sits inside the body, so with a disabled button the items are still
                // reopened by the clean-up.
                if (!B_Adiciona->Enabled()) return;
                rtl::TQuery& p = Pedido();
                // An order that is still being typed goes through Grava and then Altera before the
                // item window starts. The flag modifica_item is false here and true in
                // B_AlteraClick, and has to be set before Grava is called.
                if (p.State() == rtl::dsEdit || p.State() == rtl::dsInsert) {
                    modifica_item = false;
                    Grava();
                    Altera();
                }
                // Drops pending cached changes of the items, so that the new record does not start
                // on top of leftovers.
                Q_Item_Pedido->CancelUpdates();
                janela->NovoRegistro(*Q_Item_Pedido);
            },
            [&] {
                // The order key is read when the clean-up runs, not when the command starts, so a
                // key that changes during the save is taken up.
                Reabre(*Q_Item_Pedido, "SEQUENCIAL_PEDIDO", Le(Pedido(), "SEQUENCIAL_PEDIDO"));
            });
        Reabre(*Q_Peso, "sequencial_pedido", Le(Pedido(), "SEQUENCIAL_PEDIDO"));
    }
    // Comes after the reopening because it depends on whether the order now has items. The item
    // window is already freed at this point.
    TravaAgenteCliente();
}

// The representative and the customer can be changed only while the order has no items. With the
// first item both boxes and both search buttons are locked.
void TF_DigitacaoPedidoDetalhe::TravaAgenteCliente() {
    const bool livre = ItensVazios();
    Trava(DBEdit1, livre);
    Trava(DBEdit4, livre);
    B_Cliente->SetEnabled(livre);
    if (!livre) {
        b_representante->SetEnabled(false);
        return;
    }
    // Without items the search button is off in one case only: filter "E", vRepresentanteDigitando
    // set, and a type other than "S" or "G". With "E", true and "G" the last test turns it on;
    // with filter "R" the first test already does.
    b_representante->SetEnabled(!(vFiltro_digitacao_pedido == "E" && vRepresentanteDigitando) ||
                                vTipoRepresentante == "S" || vTipoRepresentante == "G");
}

void TF_DigitacaoPedidoDetalhe::B_AlteraClick(rtl::TObject*) {
    // Changing needs a current item, so an empty list ends the command here, unlike adding.
    if (GravandoPedido || salvando_ || ItensVazios()) return;
    CliqueSuspenso suspenso(B_Altera);
    JanelaDoItem janela(*this);
    if (B_Altera->Enabled()) {
        rtl::TQuery& p = Pedido();
        if (p.State() == rtl::dsEdit || p.State() == rtl::dsInsert) {
            modifica_item = true;
            // alterarPedido decides whether the typed changes of the order are saved or cancelled.
            // Either way Altera follows before the item window opens.
            if (alterarPedido())
                Grava();
            else
                p.Cancel();
            Altera();
        }
        janela->AlteraRegistro(*Q_Item_Pedido);
        Reabre(*Q_Item_Pedido, "SEQUENCIAL_PEDIDO", Le(p, "SEQUENCIAL_PEDIDO"));
    }
    // Stands outside the test of the button, so the weights are read again even when the button
    // was disabled. An error above skips this line, while the two guards still restore the click
    // and free the window.
    Reabre(*Q_Peso, "sequencial_pedido", Le(Pedido(), "SEQUENCIAL_PEDIDO"));
}

// Follows the pattern of B_AlteraClick with two differences: an order being typed goes through
// Grava without asking alterarPedido, and modifica_item is left as it is.
void TF_DigitacaoPedidoDetalhe::B_ExcluiClick(rtl::TObject*) {
    if (GravandoPedido || salvando_ || ItensVazios()) return;
    CliqueSuspenso suspenso(B_Exclui);
    JanelaDoItem janela(*this);
    if (B_Exclui->Enabled()) {
        rtl::TQuery& p = Pedido();
        if (p.State() == rtl::dsEdit || p.State() == rtl::dsInsert) {
            Grava();
            Altera();
        }
        janela->ExcluiRegistro(*Q_Item_Pedido, true, 0);
        Reabre(*Q_Item_Pedido, "SEQUENCIAL_PEDIDO", Le(p, "SEQUENCIAL_PEDIDO"));
    }
    Reabre(*Q_Peso, "sequencial_pedido", Le(Pedido(), "SEQUENCIAL_PEDIDO"));
}

void TF_DigitacaoPedidoDetalhe::cxGridItensDBTVDblClick(rtl::TObject*) {
    // Goes through the button, so a double click during a running change finds the click detached
    // and does nothing.
    B_Altera->Click();
}

// ---- cuts ----------------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::btnListaCortesProdutosClick(rtl::TObject*) {
    // The menu entry calls Click in code, so the handler itself checks that the button is enabled.
    if (!btnListaCortesProdutos->Enabled()) return;
    // Items and customer credit are refreshed after the list, even when it ends in an error,
    // because cuts may have changed both.
    ComFim([&] { MostraListaCortesProdutos(); },
           [&] {
               AbreItens();
               AtualizaCreditoCliente();
           });
}

void TF_DigitacaoPedidoDetalhe::btnCortarProdutoPedidoClick(rtl::TObject*) {
    if (!btnCortarProdutoPedido->Enabled() || ItensVazios()) return;
    // PermiteCortarItem has already told the user the reason, so Abort only ends the command. It
    // happens before ComFim, so a refusal reloads nothing.
    if (!PermiteCortarItem(Num(*Q_Item_Pedido, "SEQUENCIAL_ITEM_PEDIDO"))) rtl::Abort();
    ComFim([&] { MostraCorteProduto(); },
           [&] {
               AbreItens();
               AtualizaCreditoCliente();
           });
}

// Asks the database whether lots are already recorded for the item. The count is a subquery, so an
// item without lots still returns its row, with LOTES 0, and may be cut. With LOTES 2 the message
// names the product and the answer is false. An item the query does not find is allowed.
bool TF_DigitacaoPedidoDetalhe::PermiteCortarItem(double item) {
    rtl::TQuery q("Q_PermiteCortarItem");
    q.DatabaseName = "Data_Base";
    q.SQL.SetText("/*PRG#270*/ SELECT PR.CODIGO_PRODUTO || ' - ' || PR.NOME PRODUTO,\n"
                  " (SELECT COUNT(*) FROM MORVA_VEN.ITEM_PEDIDO_LOTE L\n"
                  "   WHERE L.SEQUENCIAL_ITEM_PEDIDO = IT.SEQUENCIAL_ITEM_PEDIDO) LOTES\n"
                  "FROM MORVA_VEN.ITEM_PEDIDO IT, MORVA_VEN.PRODUTO PR\n"
                  "WHERE PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO\n"
                  " AND IT.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO");
    q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").DataType = rtl::ftFloat;
    q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(item);
    q.Open();
    if (q.IsEmpty() || q.FieldByName("LOTES")->AsFloat() <= 0) return true;
    rtl::MessageDlg("ATENÇÃO: O produto " + q.FieldByName("PRODUTO")->AsString() +
                        " encontra-se em expedição! Não será possível realizar o corte de produtos.",
                    rtl::mtInformation, {rtl::mbOK});
    return false;
}

// ---- price release -------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::btnLiberarPrecoVendaClick(rtl::TObject*) {
    // The release is always for the current item, so without one there is nothing to do. After
    // that the method checks the remaining quantity, looks for an existing release, fills one
    // entry of the shared array and opens the release window to change or to add.
    if (ItensVazios()) return;
    rtl::TQuery& p = Pedido();
    rtl::TQuery& i = *Q_Item_Pedido;
    // 1
    if (Num(p, "RESTANTE_MIX_PRODUTO") > 0) {
        rtl::MessageDlg(
            "Não é permitido lançar Liberação de Preço enquanto a quantidade restante for maior que zero",
            rtl::mtError, {rtl::mbOK});
        rtl::Abort();
    }
    auto* lista = dynamic_cast<TF_LiberacaoPreco*>(F_LiberacaoPreco);
    // Both release windows must already exist; when either is absent the command ends without a
    // message.
    if (lista == nullptr || F_LiberacaoPrecoDetalhe == nullptr) return;
    // A reference to the array held by the detail window, not a copy: what is written here is what
    // that window finds.
    TLiberacaoTelaPedidoArray& tela = F_LiberacaoPrecoDetalhe->vLiberacaoTelaPedido;
    ComFim(
        [&] {
            // 2
            const double item = Num(i, "SEQUENCIAL_ITEM_PEDIDO");
            // Drops the time of day, so 45000.75 becomes 45000 and can equal a DATA_VENCIMENTO
            // stored as a plain date.
            const double emissao = std::floor(Num(p, "DATA_EMISSAO"));
            rtl::TQuery& q = *Q_LiberacaoPreco;
            q.Close();
            auto numero = [&q](const char* nome, const rtl::Variant& v) {
                q.ParamByName(nome).DataType = rtl::ftFloat;
                q.ParamByName(nome).SetValue(v);
            };
            numero("CODIGO_CLIENTE", Le(p, "CODIGO_CLIENTE"));
            numero("CODIGO_REPRESENTANTE", Le(p, "CODIGO_REPRESENTANTE"));
            numero("SEQUENCIAL_TABELA_PRECO", Le(p, "SEQUENCIAL_TABELA_PRECO"));
            numero("SEQUENCIAL_PRODUTO", Le(i, "SEQUENCIAL_PRODUTO"));
            numero("CODIGO_EMPRESA", Le(p, "CODIGO_EMPRESA"));
            q.ParamByName("DATA_VENCIMENTO").DataType = rtl::ftDate;
            q.ParamByName("DATA_VENCIMENTO").SetValue(rtl::Variant(rtl::TDateTime(emissao)));
            numero("QUANTIDADE", Le(p, "QUANTIDADE_PREVISTA"));
            numero("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(item));
            q.Open();
            // 3
            lista->SelecionaEmpresa(Le(p, "CODIGO_EMPRESA"));
            // The array gets its single entry before the list's search runs. The reference to the
            // entry is taken only after the search, since a resize of the array would leave an
            // earlier one dangling.
            tela.assign(1, TLiberacaoTelaPedido{});
            lista->B_LocalizaClick(lista->B_Localiza);
            TLiberacaoTelaPedido& e = tela[0];
            // 4: a release the list does not show is never changed in another's place.
            if (!q.IsEmpty() &&
                lista->MainTable->Locate("ID_LIBERACAO_PRECO", q.FieldByName("ID_LIBERACAO_PRECO")->Value())) {
                // An existing release only gets the item's price; its other data stay. Both paths
                // call B_NovoClick, here with B_Altera as the sender and for a new release with
                // B_Novo.
                e.PRECO_LIBERADO = Num(i, "VALOR_UNITARIO");
                lista->B_NovoClick(lista->B_Altera);
                // Leaves only the body, so the array is still cleared and the items reopened.
                return;
            }
            // 5
            e.CODIGO_CLIENTE = Num(p, "CODIGO_ENTIDADE_CLIENTE");
            // Client and representative of the new entry come from the CODIGO_ENTIDADE_ fields,
            // while the query above compares CODIGO_CLIENTE and CODIGO_REPRESENTANTE. The two
            // kinds of code must not be swapped.
            e.CODIGO_EMPRESA = Num(p, "CODIGO_EMPRESA");
            e.CODIGO_REPRESENTANTE = Num(p, "CODIGO_ENTIDADE_REPRESENTANTE");
            e.SEQUENCIAL_TABELA_PRECO = Num(p, "SEQUENCIAL_TABELA_PRECO");
            e.NUMERO_TABELA = Num(p, "NUMERO_TABELA");
            double codigo = 0;
            // A product code that is no number, such as "A10", goes in as 0.
            e.CODIGO_PRODUTO = rtl::TryStrToFloat(Texto(i, "CODIGO_PRODUTO"), codigo) ? codigo : 0;
            e.PRECO_ANTERIOR = 0;
            e.PRECO_LIBERADO = Num(i, "VALOR_UNITARIO");
            e.DATA = rtl::TDateTime(Num(p, "DATA_EMISSAO"));
            const std::string tipo = Texto(p, "TIPO_QTDE_NEGOCIADA");
            // Type "P" takes the planned quantity of the whole order, "I" the quantity of this
            // item, and other types set no minimum. With 500 planned and 80 in the item, "P" gives
            // 500, "I" gives 80 and a blank type 0.
            e.PESO_MINIMO_LIBERACAO = tipo == "P"   ? Num(p, "QUANTIDADE_PREVISTA")
                                      : tipo == "I" ? Num(i, "QUANTIDADE_ITEM_FATOR")
                                                    : 0;
            e.SEQUENCIAL_CONDICAO_PAGAMENTO = Num(p, "SEQUENCIAL_CONDICAO_PAGAMENTO");
            e.CODIGO_CONDICAO_PAGAMENTO = Texto(p, "CODIGO_CONDICAO_PAGAMENTO");
            e.SEQUENCIAL_ITEM_PEDIDO = item;
            lista->B_NovoClick(lista->B_Novo);
        },
        [&] {
            // 6
            tela.clear();
            // Comes after the clearing, so a failure to reopen cannot leave the entry behind for
            // the next use of the detail window.
            Reabre(*Q_Item_Pedido, "SEQUENCIAL_PEDIDO", Le(p, "SEQUENCIAL_PEDIDO"));
        });
}

// ---- button rules, drawing and hint ------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterScroll(rtl::TDataSet*) {
    rtl::TQuery& p = Pedido();
    rtl::TQuery& i = *Q_Item_Pedido;
    // True while nothing of the current item is marked as shipped. It separates items that are
    // free to change from those that are not in both invoicing branches below.
    const bool semLote = Num(i, "EXPEDIDO") <= 0;
    auto grade = [this](bool on) { HabilitaControles(cxGridItens, on); };
    // 1
    if (Num(p, "FECHADO") == 1 || !Le(p, "SEQUENCIAL_PEDIDO_ORIGEM").IsNullOrEmpty()) {
        // A closed order, or one that came from another order, accepts no new, deleted or cut
        // items. Only the change button stays on.
        Liga({B_Adiciona, B_Exclui, btnListaCortesProdutos, btnCortarProdutoPedido}, false);
        B_Altera->SetEnabled(true);
        grade(false);
        return;
    }
    // 2: the settings stay as they were when the window first needed them.
    if (!faturamentoLido_) {
        calculoFaturamento_ = rtl::VarToStr(LeConfiguracao("CALCULO_FATURAMENTO"));
        formaFaturamento_ = rtl::VarToStr(LeConfiguracao("forma_faturamento"));
        faturamentoLido_ = true;
    }
    // With this setting the buttons keep the state they had, and btnCalcular at the end is not
    // updated either.
    if (calculoFaturamento_ == "METODO_C") return;
    const bool refaturado = Num(p, "PEDIDO_REFATURADO") == 1;
    if (formaFaturamento_ != "R") {
        // 3
        if (Texto(p, "CONDICAO_PEDIDO") == "FATURADO" || refaturado) {
            // B_Altera is not touched here, so it keeps its earlier state.
            Liga({B_Adiciona, B_Exclui, btnListaCortesProdutos, btnCortarProdutoPedido}, false);
            grade(false);
        } else if (semLote) {
            HabilitaControles(Panel2, true);
            grade(true);
        } else {
            // Once the item has shipped it can be changed but not deleted or cut. B_Adiciona and
            // the grid are left as they were.
            B_Altera->SetEnabled(true);
            Liga({B_Exclui, btnListaCortesProdutos, btnCortarProdutoPedido}, false);
        }
    } else {
        // 4
        const bool embarqueAberto =
            Num(p, "MODO_EMBARQUE") > 0 && Texto(p, "SITUACAO_PED") != "Faturado" && !refaturado;
        // A filled seal number blocks the normal rules unless the shipment is still open. With a
        // seal and MODO_EMBARQUE 0 this branch runs; with a seal, MODO_EMBARQUE 1, a situation
        // other than "Faturado" and no re-invoicing, the other one does. The comparison is
        // case-sensitive, and the branch above tests a different field against "FATURADO".
        if (!Le(p, "NUMERO_LACRE").IsNullOrEmpty() && !embarqueAberto) {
            Liga({B_Altera, btnListaCortesProdutos, btnCortarProdutoPedido}, true);
        } else {
            // Adding depends on the order alone, so it is on whether or not the current item has
            // shipped.
            B_Adiciona->SetEnabled(true);
            if (semLote) {
                HabilitaControles(Panel2, true);
                grade(true);
            } else {
                B_Altera->SetEnabled(true);
                B_Exclui->SetEnabled(false);
                grade(false);
                Liga({btnListaCortesProdutos, btnCortarProdutoPedido}, false);
            }
        }
    }
    // 5
    if (F_DigitacaoPedido != nullptr && F_DigitacaoPedido->vExibirQtdeNegociadaMixProduto)
        if (auto* calcular = dynamic_cast<rtl::TControl*>(FindComponent("btnCalcular")))
            calcular->SetEnabled(!i.IsEmpty());
}

void TF_DigitacaoPedidoDetalhe::cxGridItensDBTVCustomDrawCell(rtl::TcxCustomGridTableView*,
                                                              rtl::TcxCanvas* ACanvas,
                                                              rtl::TcxGridTableDataCellViewInfo* AViewInfo,
                                                              bool& ADone) {
    ACanvas->FillRect();
    // Leaves the drawing to the grid, which then uses the font and brush colours set below.
    ADone = false;
    const rtl::TcxCustomGridRecord& linha = *AViewInfo->GridRecord;
    // Values are read from the drawn row, not from the dataset, whose current record is usually
    // another one. A field without a column gives null, which is why the hidden columns are
    // created.
    auto valor = [this, &linha](const char* campo) {
        rtl::TcxGridColumn* c = cxGridItensDBTV->GetColumnByFieldName(campo);
        return c == nullptr ? rtl::Variant::Null() : linha.Values(c->Index());
    };
    auto numero = [&valor](const char* campo) {
        const rtl::Variant v = valor(campo);
        return v.IsNullOrEmpty() ? 0.0 : v.AsFloat();
    };
    // Later tests override earlier ones: cancelled is red, wholly cut is green, a price below the
    // minimum is red, and the selected row is white whatever came before. Quantity 0 with 5 cut
    // gives green; quantity 3 with 5 cut stays black.
    rtl::TColor cor = rtl::clBlack;
    if (rtl::VarToStr(valor("ROTULO")) == "CANCELADO")
        cor = rtl::clRed;
    else if (numero("QUANTIDADE") == 0 && numero("QUANTIDADE_CORTE") > 0)
        cor = rtl::clGreen;
    // Prices are not compared while an item is being typed, when its values may be half entered.
    if (vPERMITE_LIBERAR_PRECO_VENDA && Q_Item_Pedido->State() != rtl::dsEdit &&
        Q_Item_Pedido->State() != rtl::dsInsert) {
        // The minimum is looked up by the item's key first; the PRECO_MINIMO column serves only
        // when that gives no text.
        std::string minimo = PrecoMinimoExibido(numero("SEQUENCIAL_ITEM_PEDIDO"));
        if (minimo.empty()) minimo = rtl::VarToStr(valor("PRECO_MINIMO"));
        double piso = 0;
        const rtl::Variant unitario = valor("VALOR_UNITARIO");
        if (NumeroExibido(minimo, piso) && !unitario.IsNullOrEmpty()) {
            try {
                // Strictly below: with a minimum shown as "1.234,5000", a price of 1234.5 keeps
                // its colour and 1234.49 turns red.
                if (unitario.AsFloat() < piso) {
                    cor = rtl::clRed;
                    pnlMensagemGrid->SetVisible(true);
                }
            } catch (const std::exception&) {
                // A price that is no number draws as it is.
            }
        }
    }
    // Comes last so that the text stays readable on the dark background.
    if (AViewInfo->Selected) {
        cor = rtl::clWhite;
        ACanvas->Brush.Color = kFundoSelecao;
    }
    ACanvas->Font.Color = cor;
}

void TF_DigitacaoPedidoDetalhe::cxGridItensDBTVMouseMove(rtl::TObject*, rtl::TShiftState, int X, int Y) {
    const rtl::TcxGridHitTest hit = cxGridItensDBTV->GetHitTest(X, Y);
    rtl::TcxGridColumn* unidades =
        dynamic_cast<rtl::TcxGridColumn*>(FindComponent("cxGridItensDBTVUNIDADES_VENDIDAS"));
    // The test for a null column matters because unidades is null when the component is not found,
    // and two nulls would compare equal.
    if (hit.HitTestCode == rtl::htCell && hit.Column != nullptr && hit.Column == unidades) {
        // The hint for this row is already on screen; showing it on each mouse move would restart
        // it.
        if (hit.RecordIndex == linhaHint_) return;
        linhaHint_ = hit.RecordIndex;
        cxHintStyleController1->ShowHint(X, Y, "", kHintUnidades);
        return;
    }
    cxHintStyleController1->HideHint();
    // -1 stands for no row, so coming back to the same row shows the hint again.
    linhaHint_ = -1;
}

// Outside the grid no further move event arrives to hide the hint, so it is hidden here and the
// row forgotten.
void TF_DigitacaoPedidoDetalhe::cxGridItensDBTVMouseLeave(rtl::TObject*) {
    cxHintStyleController1->HideHint();
    linhaHint_ = -1;
}

// ---- other pages ---------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::Q_HistoricoReentregaBeforeOpen(rtl::TDataSet*) {
    // Set at each opening, so the history always belongs to the order that is current at that
    // moment.
    rtl::TParam& pedido = Q_HistoricoReentrega->ParamByName("sequencial_pedido");
    pedido.DataType = rtl::ftFloat;
    pedido.SetValue(Le(Pedido(), "SEQUENCIAL_PEDIDO"));
}

void TF_DigitacaoPedidoDetalhe::Q_ItemComissaoAfterOpen(rtl::TDataSet*) {
    // A field missing from the query is skipped. With this format 1234.5 appears with a thousands
    // separator and two decimals.
    for (const char* campo : {"VALOR_BASE", "ALIQUOTA_COMISSAO", "VALOR_COMISSAO"})
        if (rtl::TField* f = Q_ItemComissao->FindField(campo)) f->DisplayFormat = "###,###0.00";
}

} // namespace kortavo
