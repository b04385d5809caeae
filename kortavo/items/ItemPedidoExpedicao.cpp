// The item window's shipping-criteria, export and reservation parts: their queries and update
// statements, the buttons that open the criterion, export and selection windows (each saving the
// item first), the criteria sum check and the reservation figures.
#include "kortavo/items/ItemPedidoExpedicao.h"

#include "kortavo/framework/Montagem.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/items/U_DigitacaoPedidoDetalheProdutoCriterioExpedicao.h"
#include "kortavo/items/U_DigitacaoPedidoDetalheProdutoExportacao.h"
#include "kortavo/items/U_DigitacaoPedidoDetalheReservaCaixa.h"
#include "kortavo/items/U_DigitacaoPedidoDetalheReservaPallet.h"
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

#include <cmath>

namespace kortavo {

namespace {

using montagem::Cria;

// Returns a closed query that the caller owns. Parameters are filled and the query opened later,
// mostly through Reabre, so creating it runs no statement.
std::unique_ptr<rtl::TQuery> Consulta(const std::string& nome, const std::string& sql) {
    auto q = std::make_unique<rtl::TQuery>(nome);
    q->DatabaseName = "Data_Base";
    q->SQL.SetText(sql);
    return q;
}

// The source only points at the dataset and doesn't own it. Each caller passes a query held in a
// member of this class, which the grids then read through the source.
std::unique_ptr<rtl::TDataSource> Fonte(const std::string& nome, rtl::TDataSet* d) {
    auto s = std::make_unique<rtl::TDataSource>(nome);
    s->SetDataSet(d);
    return s;
}

rtl::TSpeedButton* Botao(rtl::TComponent* dono, rtl::TWinControl* pai, const std::string& nome,
                         const std::string& legenda) {
    return CriaComLegenda<rtl::TSpeedButton>(dono, pai, nome, legenda);
}

// Columns appear in the order of the calls. FieldName must match a column or alias of the grid's
// query, since the titles are only display text.
void ColunaGrade(rtl::TDBGrid* g, const std::string& campo, const std::string& titulo) {
    rtl::TColumn& c = g->Columns().Add();
    c.FieldName = campo;
    c.Title.Caption = titulo;
}

// A null field reads as 0, so callers can't tell an empty value from a stored zero. The checks in
// this class rely on that: a null quantity fails a test for more than zero, and a null AUTOMATICO
// counts as not automatic.
double Num(rtl::TDataSet& d, const std::string& campo) {
    rtl::TField* f = d.FieldByName(campo);
    return f->IsNull() ? 0 : f->AsFloat();
}

// Closing first makes Open run the statement again with the new key instead of keeping the old
// rows. The parameter gets its type before its value, so the key is bound as a number. The query
// must name its parameter sequencial_item_pedido. The cursor's place is lost, so callers that need
// the same row must locate it again.
void Reabre(rtl::TQuery& q, double item) {
    q.Close();
    q.ParamByName("sequencial_item_pedido").DataType = rtl::ftFloat;
    q.ParamByName("sequencial_item_pedido").SetAsFloat(item);
    q.Open();
}

// Both spellings count as a unit item, and the comparison is case-sensitive. Weight types such as
// P and KG give false.
bool Unidade(const std::string& tipo) {
    return tipo == "U" || tipo == "UN";
}

// Releases a sub-window created for one click, also when the click fails.
template <class T> struct Libera {
    // A reference to the caller's own pointer, so the destructor clears that variable as well as
    // freeing the window. Declare the guard right after creating the window: an Abort raised
    // later, for example while the item is being saved, then still releases it.
    T*& janela;
    ~Libera() {
        if (janela != nullptr) rtl::Free(janela);
        janela = nullptr;
    }
};

} // namespace

// The criteria and the reservations share one tab, and the export data has its own. CriaExportacao
// runs last because it hands *this to a window, and by then the queries and controls of the other
// two parts exist.
TItemPedidoExpedicao::TItemPedidoExpedicao(rtl::TComponent* owner, IItemPedidoJanela& item,
                                           rtl::TWinControl* abaCriterio, rtl::TWinControl* abaExportacao)
    : rtl::TComponent(owner), item_(item) {
    SetName("ItemPedidoExpedicao");
    CriaCriterios(abaCriterio);
    CriaReservas(abaCriterio);
    CriaExportacao(abaExportacao);
}

// The export window is freed here unless Notification has already cleared the pointer because
// something else destroyed it first.
TItemPedidoExpedicao::~TItemPedidoExpedicao() {
    if (F_DigitacaoPedidoDetalheProdutoExportacao != nullptr)
        rtl::Free(F_DigitacaoPedidoDetalheProdutoExportacao);
    F_DigitacaoPedidoDetalheProdutoExportacao = nullptr;
    // The event handlers capture this. They are detached before the members are destroyed, so a
    // dataset event raised during teardown can't call into a half-destroyed object.
    for (rtl::TDataSet* d : {static_cast<rtl::TDataSet*>(Q_CriterioExpedicao.get()),
                             static_cast<rtl::TDataSet*>(Q_ItemPedidoExportacao.get())}) {
        d->AfterInsert = nullptr;
        d->BeforePost = nullptr;
        d->AfterPost = nullptr;
        d->AfterDelete = nullptr;
        d->AfterOpen = nullptr;
    }
}

// The export window is created on the item window, not on this component, so it can go first.
// FreeNotification in CriaExportacao asks for this call. Clearing the pointer here keeps the
// destructor from freeing the window a second time.
void TItemPedidoExpedicao::Notification(rtl::TComponent* component, rtl::TOperation operation) {
    rtl::TComponent::Notification(component, operation);
    if (operation == rtl::opRemove && component == F_DigitacaoPedidoDetalheProdutoExportacao)
        F_DigitacaoPedidoDetalheProdutoExportacao = nullptr;
}

// Read afresh from the item's dataset on each call, so after GravaItemAntes it gives the key of
// the saved item. It returns 0 while the item has no key.
double TItemPedidoExpedicao::SequencialItem() {
    return Num(item_.ItemPedido(), "SEQUENCIAL_ITEM_PEDIDO");
}

// ---- shipping criteria ---------------------------------------------------------------------

void TItemPedidoExpedicao::CriaCriterios(rtl::TWinControl* aba) {
    // AUTOMATICO is selected because the change and delete buttons test it, but neither the insert
    // nor the update statement below writes it. The value for rows entered here is therefore left
    // to the database.
    Q_CriterioExpedicao = Consulta(
        "Q_CriterioExpedicao",
        "/*PRG#270*/ SELECT ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO, DATA_INICIAL, DATA_FINAL,\n"
        "       QUANTIDADE, USUARIO_CRIACAO, AUTOMATICO, NUMERO_LOTE, CRITERIO\n"
        "  FROM MORVA_VEN.CRITERIO_EXPEDICAO\n"
        " WHERE SEQUENCIAL_ITEM_PEDIDO = :sequencial_item_pedido\n"
        " ORDER BY ID_CRITERIO_EXPEDICAO");
    Upd_CriterioExpedicao = std::make_unique<rtl::TUpdateSQL>("Upd_CriterioExpedicao");
    Upd_CriterioExpedicao->InsertSQL.SetText(
        "/*PRG#270*/ INSERT INTO MORVA_VEN.CRITERIO_EXPEDICAO (ID_CRITERIO_EXPEDICAO, "
        "SEQUENCIAL_ITEM_PEDIDO,\n"
        "  DATA_INICIAL, DATA_FINAL, QUANTIDADE, USUARIO_CRIACAO, NUMERO_LOTE, CRITERIO)\n"
        "VALUES (:ID_CRITERIO_EXPEDICAO, :SEQUENCIAL_ITEM_PEDIDO, :DATA_INICIAL, :DATA_FINAL, :QUANTIDADE,\n"
        "  :USUARIO_CRIACAO, :NUMERO_LOTE, :CRITERIO)");
    // The OLD_ parameter carries the key as it was read, so the statement finds the stored row
    // even if the key field was changed in the meantime.
    Upd_CriterioExpedicao->ModifySQL.SetText(
        "/*PRG#270*/ UPDATE MORVA_VEN.CRITERIO_EXPEDICAO SET ID_CRITERIO_EXPEDICAO = "
        ":ID_CRITERIO_EXPEDICAO,\n"
        "  SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO, DATA_INICIAL = :DATA_INICIAL,\n"
        "  DATA_FINAL = :DATA_FINAL, QUANTIDADE = :QUANTIDADE, USUARIO_CRIACAO = :USUARIO_CRIACAO,\n"
        "  NUMERO_LOTE = :NUMERO_LOTE, CRITERIO = :CRITERIO\n"
        " WHERE ID_CRITERIO_EXPEDICAO = :OLD_ID_CRITERIO_EXPEDICAO");
    Upd_CriterioExpedicao->DeleteSQL.SetText(
        "/*PRG#270*/ DELETE FROM MORVA_VEN.CRITERIO_EXPEDICAO WHERE ID_CRITERIO_EXPEDICAO = "
        ":OLD_ID_CRITERIO_EXPEDICAO");
    // With cached updates, Post keeps the row in memory, and the database is changed only when the
    // cache is applied. UpdateObject supplies the statements for that step.
    Q_CriterioExpedicao->SetCachedUpdates(true);
    Q_CriterioExpedicao->UpdateObject = Upd_CriterioExpedicao.get();
    Q_CriterioExpedicao->AfterInsert = [this](rtl::TDataSet* d) { Q_CriterioExpedicaoAfterInsert(d); };
    Q_CriterioExpedicao->BeforePost = [this](rtl::TDataSet* d) { Q_CriterioExpedicaoBeforePost(d); };
    // Post and delete both end in AtualizaCriterioExpedicao, because the first row added locks the
    // choice of criterion kind and the last row removed frees it again.
    Q_CriterioExpedicao->AfterPost = [this](rtl::TDataSet*) { AtualizaCriterioExpedicao(); };
    Q_CriterioExpedicao->AfterDelete = [this](rtl::TDataSet*) { AtualizaCriterioExpedicao(); };
    DS_CriterioExpedicao = Fonte("DS_CriterioExpedicao", Q_CriterioExpedicao.get());
    // The units of a unit item, through its product's composition when it has one.
    Q_Peso = Consulta(
        "Q_Peso", "/*PRG#270*/ SELECT CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN\n"
                  "         CASE WHEN EXISTS (SELECT 1 FROM MORVA_VEN.COMPOSICAO C\n"
                  "                            WHERE C.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO)\n"
                  "              THEN (SELECT SUM(IT.QUANTIDADE * C.QUANTIDADE) FROM MORVA_VEN.COMPOSICAO C\n"
                  "                     WHERE C.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO)\n"
                  "              ELSE IT.QUANTIDADE END\n"
                  "       ELSE 0 END QUANTIDADE\n"
                  "  FROM MORVA_VEN.ITEM_PEDIDO IT\n"
                  " WHERE IT.SEQUENCIAL_ITEM_PEDIDO = :sequencial_item_pedido");

    RBDataProducao = CriaComLegenda<rtl::TRadioButton>(this, aba, "RBDataProducao", "Data de Produção");
    // Production date is the starting choice. It is set before the click handlers are attached
    // further down, so no handler runs while the grid is still missing.
    RBDataProducao->SetChecked(true);
    RbDataValidade = CriaComLegenda<rtl::TRadioButton>(this, aba, "RbDataValidade", "Data de Validade");
    DBGrid1 = Cria<rtl::TDBGrid>(this, "DBGrid1", aba);
    DBGrid1->SetDataSource(DS_CriterioExpedicao.get());
    // Rows are changed only through the buttons or a double click, which apply the checks on
    // automatic rows and save the item before the criterion window edits anything.
    DBGrid1->ReadOnly = true;
    ColunaGrade(DBGrid1, "DATA_INICIAL", "Data Inicial");
    ColunaGrade(DBGrid1, "DATA_FINAL", "Data Final");
    ColunaGrade(DBGrid1, "QUANTIDADE", "Quantidade");
    B_Adiciona = Botao(this, aba, "B_Adiciona", "&Adiciona");
    B_Altera = Botao(this, aba, "B_Altera", "A&ltera");
    B_Exclui = Botao(this, aba, "B_Exclui", "&Exclui");
    B_Adiciona->OnClick = [this](rtl::TObject* s) { b_adicionaClick(s); };
    B_Altera->OnClick = [this](rtl::TObject* s) { b_alteraClick(s); };
    B_Exclui->OnClick = [this](rtl::TObject* s) { B_ExcluiClick(s); };
    DBGrid1->OnDblClick = [this](rtl::TObject* s) { DBGrid1DblClick(s); };
    RBDataProducao->OnClick = [this](rtl::TObject* s) { RBDataProducaoClick(s); };
    RbDataValidade->OnClick = [this](rtl::TObject* s) { RbDataValidadeClick(s); };
}

void TItemPedidoExpedicao::AbreCriterioExpedicao() {
    Reabre(*Q_CriterioExpedicao, SequencialItem());
}

void TItemPedidoExpedicao::b_adicionaClick(rtl::TObject*) {
    // A null campaign counts as none. For a FIFO campaign, Abort raises the silent exception,
    // which ends the click before a window is created or the item is saved.
    if (Num(item_.ItemPedido(), "ID_CAMPANHA_FIFO") != 0) {
        rtl::MessageDlg("Para a campanha FIFO o critério de Expedição será incluido automaticamente!",
                        rtl::mtWarning, {rtl::mbYes});
        rtl::Abort();
    }
    auto* janela = rtl::New<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao>(&item_.JanelaItem(), *this);
    Libera<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao> libera{janela};
    // The save comes before any use of the item's key: Q_Peso reads the stored item, and the new
    // criterion row takes the key in its AfterInsert. If the save fails, the guard above still
    // frees the window.
    item_.GravaItemAntes();
    // Tells the sum check in BeforePost that this row is new, so no earlier quantity is taken off.
    // It must be reset here because b_alteraClick leaves it at 1.
    situacao_alteracao = 0;
    Reabre(*Q_Peso, SequencialItem());
    // The ceiling has to be set before the window opens, since BeforePost compares against this
    // member and doesn't work it out itself.
    quantidade_pedido = Q_Peso->IsEmpty() ? 0 : Num(*Q_Peso, "QUANTIDADE");
    // A row can be inserted only into an open query. One that is already open is kept as it is.
    if (!Q_CriterioExpedicao->Active()) AbreCriterioExpedicao();
    janela->NovoRegistro(*Q_CriterioExpedicao);
    // Reading the list again replaces the in-memory rows with what the database holds for the
    // item.
    AbreCriterioExpedicao();
}

void TItemPedidoExpedicao::b_alteraClick(rtl::TObject*) {
    rtl::TQuery& c = *Q_CriterioExpedicao;
    // Without a current row there is nothing to change. This also covers a double click on an
    // empty grid, which arrives here through DBGrid1DblClick.
    if (!c.Active() || c.IsEmpty()) return;
    if (Num(c, "AUTOMATICO") == 1) {
        rtl::MessageDlg("Critério de Expedição incluido automaticamente, não será possível Alterar !",
                        rtl::mtWarning, {rtl::mbYes});
        rtl::Abort();
    }
    auto* janela = rtl::New<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao>(&item_.JanelaItem(), *this);
    Libera<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao> libera{janela};
    // The key is noted before the save because saving the item may move the cursor. Locate below
    // goes back to the row the user picked, and the order matters: the old quantity must be read
    // from that row.
    const double criterio = Num(c, "ID_CRITERIO_EXPEDICAO");
    item_.GravaItemAntes();
    Reabre(*Q_Peso, SequencialItem());
    quantidade_pedido = Q_Peso->IsEmpty() ? 0 : Num(*Q_Peso, "QUANTIDADE");
    c.Locate("ID_CRITERIO_EXPEDICAO", criterio);
    // The quantity before the change. BeforePost takes it off the stored sum, which still includes
    // this row, so the row isn't counted twice.
    peso_anterior = static_cast<int>(Num(c, "QUANTIDADE"));
    situacao_alteracao = 1;
    janela->AlteraRegistro(c);
}

void TItemPedidoExpedicao::DBGrid1DblClick(rtl::TObject* Sender) {
    b_alteraClick(Sender);
}

void TItemPedidoExpedicao::B_ExcluiClick(rtl::TObject*) {
    rtl::TQuery& c = *Q_CriterioExpedicao;
    if (!c.Active() || c.IsEmpty()) return;
    if (Num(c, "AUTOMATICO") == 1) {
        rtl::MessageDlg("Critério de Expedição incluido automaticamente, não será possível Excluir !",
                        rtl::mtWarning, {rtl::mbYes});
        rtl::Abort();
    }
    auto* janela = rtl::New<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao>(&item_.JanelaItem(), *this);
    Libera<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao> libera{janela};
    // Reopens the list when the click ends, whether the delete succeeded, was refused or threw.
    // Declared after the window guard, it is destroyed first, so the reopening takes place while
    // the window still exists.
    struct Reabre {
        TItemPedidoExpedicao& p;
        ~Reabre() {
            // A destructor must not let an exception out: during unwinding, or simply because
            // destructors are noexcept by default, that would end the program.
            try {
                p.AbreCriterioExpedicao();
            } catch (...) {
                // The delete's own failure is the one reported.
            }
        }
    } reabre{*this};
    janela->ExcluiRegistro(c, true, 0);
}

// Runs on every insert into the query and gives the row its two keys. The number is taken from the
// sequence at once, so an insert that is later cancelled leaves a gap. The item must be saved by
// then, or its key would be missing.
void TItemPedidoExpedicao::Q_CriterioExpedicaoAfterInsert(rtl::TDataSet*) {
    rtl::TQuery& c = *Q_CriterioExpedicao;
    c.FieldByName("ID_CRITERIO_EXPEDICAO")->SetAsFloat(ProximoSequencial("Morva_Ven.SQ_Criterio_Expedicao"));
    c.FieldByName("SEQUENCIAL_ITEM_PEDIDO")->SetAsFloat(SequencialItem());
}

// The last gate before a criterion is posted. It completes the row from the window and the radio
// buttons, then checks the sum for unit items. Abort stops the post, and the row stays in edit.
void TItemPedidoExpedicao::Q_CriterioExpedicaoBeforePost(rtl::TDataSet*) {
    rtl::TQuery& c = *Q_CriterioExpedicao;
    c.FieldByName("USUARIO_CRIACAO")->SetAsString(UsuarioBanco());
    // The dates are taken from the window's edits when it exists. A blank edit becomes null
    // instead of a default date, and DataField tells which column each edit belongs to.
    if (auto* janela = F_DigitacaoPedidoDetalheProdutoCriterioExpedicao) {
        for (rtl::TDBDateEdit* e : {janela->AdrockDBDateTimeEdit1, janela->AdrockDBDateTimeEdit2}) {
            rtl::TField* f = c.FieldByName(e->DataField());
            if (rtl::Trim(e->Text()).empty())
                f->Clear();
            else
                f->SetAsDateTime(e->Date());
        }
    }
    // A row holds either dates or a lot number. The side that doesn't apply is cleared, so values
    // typed before the kind was switched aren't stored along with it.
    const bool datas = RBDataProducao->Checked() || RbDataValidade->Checked();
    if (datas) {
        c.FieldByName("NUMERO_LOTE")->Clear();
    } else {
        c.FieldByName("DATA_INICIAL")->Clear();
        c.FieldByName("DATA_FINAL")->Clear();
    }
    // With neither date kind chosen, the row is stored as "L". AtualizaCriterioExpedicao reads
    // these letters back to set the buttons.
    c.FieldByName("CRITERIO")
        ->SetAsString(RBDataProducao->Checked()   ? "P"
                      : RbDataValidade->Checked() ? "V"
                                                  : "L");
    // Items sold by weight skip the sum check, because the ceiling is worked out in units.
    if (!Unidade(item_.ItemPedido().FieldByName("TIPO_UNIDADE_MEDIDA")->AsString())) return;
    rtl::TQuery q("Q_SomaCriterio");
    q.SQL.SetText(
        "/*PRG#270*/ SELECT NVL(SUM(C.QUANTIDADE), 0) QUANTIDADE\n"
        "  FROM MORVA_VEN.CRITERIO_EXPEDICAO C, MORVA_VEN.ITEM_PEDIDO I\n"
        " WHERE I.SEQUENCIAL_ITEM_PEDIDO = C.SEQUENCIAL_ITEM_PEDIDO AND I.TIPO_UNIDADE_MEDIDA = 'U'\n"
        "   AND C.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO");
    q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(SequencialItem());
    q.Open();
    // The sum comes from the stored rows, so it lacks the values now being posted. With stored
    // rows of 40 and 30, changing the 30 to 50 gives 70 - 30 + 50 = 90. That passes with a ceiling
    // of 90 and is refused with 80. For a new row nothing is subtracted.
    double total = Num(q, "QUANTIDADE");
    if (situacao_alteracao == 1) total -= peso_anterior;
    total += Num(c, "QUANTIDADE");
    if (total > quantidade_pedido) {
        rtl::MessageDlg("Quantidade do critério(" + rtl::FloatToStr(total) +
                            ") deve ser menor ou igual a quantidade do Pedido(" +
                            rtl::FloatToStr(quantidade_pedido) +
                            ")!!\r\rObs: Aqui é considerado a quantidade da "
                            "composição do produto.",
                        rtl::mtWarning, {rtl::mbOK});
        rtl::Abort();
    }
}

// The kind can be chosen only while the list is empty, so further rows follow the kind of the
// first one. With rows present, the buttons are set from the data; with none, they keep the user's
// choice.
void TItemPedidoExpedicao::AtualizaCriterioExpedicao() {
    rtl::TQuery& c = *Q_CriterioExpedicao;
    const bool vazio = !c.Active() || c.IsEmpty();
    RBDataProducao->SetEnabled(vazio);
    RbDataValidade->SetEnabled(vazio);
    if (!vazio) {
        // The kind is read from the first row, so the cursor is moved and then put back. Without
        // the bookmark, the user's selected row would change after each post.
        rtl::TBookmark marca = c.GetBookmark();
        c.First();
        const std::string criterio = c.FieldByName("CRITERIO")->AsString();
        c.GotoBookmark(marca);
        // A first row of kind "L" leaves both buttons unchecked, which BeforePost in turn reads as
        // neither date kind.
        RBDataProducao->SetChecked(criterio == "P");
        RbDataValidade->SetChecked(criterio == "V");
    }
    AjustaColunasCriterio();
}

// Works from the radio buttons and not from the stored rows, so it has to run after they are set.
// AtualizaCriterioExpedicao therefore calls it last, and both radio clicks call it too.
void TItemPedidoExpedicao::AjustaColunasCriterio() {
    const bool datas = RBDataProducao->Checked() || RbDataValidade->Checked();
    for (int i = 0; i < DBGrid1->Columns().Count(); ++i) {
        rtl::TColumn& col = DBGrid1->Columns()[i];
        col.Visible = col.FieldName == "QUANTIDADE" ? !datas : datas;
    }
}

void TItemPedidoExpedicao::RBDataProducaoClick(rtl::TObject*) {
    AjustaColunasCriterio();
}

void TItemPedidoExpedicao::RbDataValidadeClick(rtl::TObject*) {
    AjustaColunasCriterio();
}

// ---- export data ---------------------------------------------------------------------------

void TItemPedidoExpedicao::CriaExportacao(rtl::TWinControl* aba) {
    // The left joins keep an export row even if its entry note or supplier isn't found; those
    // columns are then empty. QUANTIDADE is the total entered on that note for the same material,
    // so several note lines of 100 and 50 show as 150. Only the columns of table X are written
    // back.
    Q_ItemPedidoExportacao = Consulta(
        "Q_ItemPedidoExportacao",
        "/*PRG#270*/ SELECT X.ID_ITEM_PEDIDO_EXPORTACAO, X.SEQUENCIAL_ITEM_PEDIDO, "
        "X.SEQUENCIAL_NOTA_ENTRADA,\n"
        "       X.CODIGO_MATERIAL, X.QUANTIDADE_EXPORTADA, X.NUMERO_RE, NE.NUMERO_NOTA NOTA_ENTRADA,\n"
        "       NE.ESPECIE, NE.SERIE, NE.DATA_ENTRADA,\n"
        "       F.CODIGO_FORNECEDOR || '-' || F.RAZAO_SOCIAL FORNECEDOR,\n"
        "       (SELECT SUM(IE.QUANTIDADE) FROM MORVA_MAT.ITEM_ENTRADA IE\n"
        "         WHERE IE.SEQUENCIAL_NOTA_ENTRADA = X.SEQUENCIAL_NOTA_ENTRADA\n"
        "           AND IE.CODIGO_MATERIAL = X.CODIGO_MATERIAL) QUANTIDADE\n"
        "  FROM MORVA_VEN.ITEM_PEDIDO_EXPORTACAO X\n"
        "  LEFT JOIN MORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = X.SEQUENCIAL_NOTA_ENTRADA\n"
        "  LEFT JOIN MORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR\n"
        " WHERE X.SEQUENCIAL_ITEM_PEDIDO = :sequencial_item_pedido\n"
        " ORDER BY X.ID_ITEM_PEDIDO_EXPORTACAO");
    Upd_ItemPedidoExportacao = std::make_unique<rtl::TUpdateSQL>("Upd_ItemPedidoExportacao");
    Upd_ItemPedidoExportacao->InsertSQL.SetText(
        "/*PRG#270*/ INSERT INTO MORVA_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO,\n"
        "  SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE_EXPORTADA, "
        "NUMERO_RE)\n"
        "VALUES (:ID_ITEM_PEDIDO_EXPORTACAO, :SEQUENCIAL_ITEM_PEDIDO, :SEQUENCIAL_NOTA_ENTRADA,\n"
        "  :CODIGO_MATERIAL, :QUANTIDADE_EXPORTADA, :NUMERO_RE)");
    // The item key isn't among the updated columns, so a change can't move a row to another item.
    Upd_ItemPedidoExportacao->ModifySQL.SetText(
        "/*PRG#270*/ UPDATE MORVA_VEN.ITEM_PEDIDO_EXPORTACAO SET\n"
        "  SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL = :CODIGO_MATERIAL,\n"
        "  QUANTIDADE_EXPORTADA = :QUANTIDADE_EXPORTADA, NUMERO_RE = :NUMERO_RE\n"
        " WHERE ID_ITEM_PEDIDO_EXPORTACAO = :OLD_ID_ITEM_PEDIDO_EXPORTACAO");
    Upd_ItemPedidoExportacao->DeleteSQL.SetText(
        "/*PRG#270*/ DELETE FROM MORVA_VEN.ITEM_PEDIDO_EXPORTACAO WHERE ID_ITEM_PEDIDO_EXPORTACAO = "
        ":OLD_ID_ITEM_PEDIDO_EXPORTACAO");
    Q_ItemPedidoExportacao->SetCachedUpdates(true);
    Q_ItemPedidoExportacao->UpdateObject = Upd_ItemPedidoExportacao.get();
    Q_ItemPedidoExportacao->AfterInsert = [this](rtl::TDataSet* d) { Q_ItemPedidoExportacaoAfterInsert(d); };
    // Formats are set after each open and not once here, because the fields come into being when
    // the query opens.
    Q_ItemPedidoExportacao->AfterOpen = [this](rtl::TDataSet* d) { Q_ItemPedidoExportacaoAfterOpen(d); };
    Q_ItemPedidoExportacao->BeforePost = [this](rtl::TDataSet* d) { Q_ItemPedidoExportacaoBeforePost(d); };
    DS_ItemPedidoExportacao = Fonte("DS_ItemPedidoExportacao", Q_ItemPedidoExportacao.get());

    // Gives null when the parent isn't a tab sheet. ConfiguraExportacao tests for that before it
    // shows or hides the tab.
    TabSheetExport = dynamic_cast<rtl::TTabSheet*>(aba);
    GroupBoxExp = CriaComLegenda<rtl::TGroupBox>(this, aba, "GroupBoxExp", "Exportação Indireta");
    lblQuantExpt = CriaComLegenda<rtl::TLabel>(this, aba, "lblQuantExpt", "");
    lblpesoexpr = CriaComLegenda<rtl::TLabel>(this, aba, "lblpesoexpr", "");
    DBEditdrAWN = Cria<rtl::TDBEdit>(this, "DBEditdrAWN", aba);
    // The item's data source belongs to the order window. If that window doesn't exist, the edit
    // stays unbound.
    if (F_DigitacaoPedidoDetalhe != nullptr)
        DBEditdrAWN->SetDataSource(F_DigitacaoPedidoDetalhe->DSQ_Item_Pedido.get());
    DBEditdrAWN->SetDataField("NUMERO_DRAWNBACK");
    cxGridExportacao = Cria<rtl::TcxGrid>(this, "cxGridExportacao", GroupBoxExp);
    // The view has no parent control. It appears once it is attached to a level of the grid below.
    cxGridExportacaoDBTV = Cria<rtl::TcxGridDBTableView>(this, "cxGridExportacaoDBTV", nullptr);
    rtl::TcxGridColumn* exportada = nullptr;
    for (const auto& [campo, titulo] : std::initializer_list<std::pair<const char*, const char*>>{
             {"ESPECIE", "Espécie"},
             {"SERIE", "Série"},
             {"NOTA_ENTRADA", "Documento"},
             {"FORNECEDOR", "Fornecedor"},
             {"DATA_ENTRADA", "Emissão"},
             {"QUANTIDADE", "Qtd. Compra"},
             {"QUANTIDADE_EXPORTADA", "Qtd. Exportada"},
             {"NUMERO_RE", "Nro. RE"}}) {
        rtl::TcxGridColumn* c = cxGridExportacaoDBTV->CreateColumn();
        c->SetName(std::string("cxGridExportacaoDBTV") + campo);
        c->DataBinding.FieldName = campo;
        c->Caption = titulo;
        c->Options.Editing = false;
        c->Options.Filtering = false;
        // Remembers the exported quantity column while the loop runs, because the footer sum needs
        // the column object and not its name.
        if (std::string(campo) == "QUANTIDADE_EXPORTADA") exportada = c;
    }
    cxGridExportacaoDBTV->OptionsData.Editing = false;
    cxGridExportacaoDBTV->OptionsData.Deleting = false;
    cxGridExportacaoDBTV->OptionsView.Footer = true;
    // The format has one part for positive and one for negative totals: 1234.5 shows as 1,234.500
    // with a leading space, and the negative gets a minus sign, with separators following the
    // locale.
    cxGridExportacaoDBTV->DataController().AddFooterSummary(rtl::skSum, exportada, " ,0.000;- ,0.000");
    cxGridExportacaoDBTV->DataController().SetDataSource(DS_ItemPedidoExportacao.get());
    cxGridExportacao->Levels().Add()->SetGridView(cxGridExportacaoDBTV);
    Panel5expindireta = Cria<rtl::TPanel>(this, "Panel5expindireta", GroupBoxExp);
    btnincluiNEEXP = Botao(this, Panel5expindireta, "btnincluiNEEXP", "Incluir");
    btnAlteraItemExp = Botao(this, Panel5expindireta, "btnAlteraItemExp", "Alterar");
    btnexcluiItemExp = Botao(this, Panel5expindireta, "btnexcluiItemExp", "Excluir");
    btnincluiNEEXP->OnClick = [this](rtl::TObject* s) { btnincluiNEEXPClick(s); };
    btnAlteraItemExp->OnClick = [this](rtl::TObject* s) { btnAlteraItemExpClick(s); };
    btnexcluiItemExp->OnClick = [this](rtl::TObject* s) { btnexcluiItemExpClick(s); };
    // The item window creates its export sub-window with itself and keeps it for its whole life.
    F_DigitacaoPedidoDetalheProdutoExportacao =
        rtl::New<TF_DigitacaoPedidoDetalheProdutoExportacao>(&item_.JanelaItem(), *this);
    // The window's owner is the item window, so this component must ask to be told when the window
    // is destroyed; Notification then clears the pointer.
    F_DigitacaoPedidoDetalheProdutoExportacao->FreeNotification(this);
}

void TItemPedidoExpedicao::AbreItemPedidoExportacao() {
    Reabre(*Q_ItemPedidoExportacao, SequencialItem());
}

void TItemPedidoExpedicao::ConfiguraExportacao() {
    // Hidden first, so each early return below leaves the indirect export group out of sight. Only
    // the last stage shows it again.
    GroupBoxExp->SetVisible(false);
    auto mostraAba = [this](bool v) {
        if (TabSheetExport != nullptr) TabSheetExport->SetTabVisible(v);
    };
    const rtl::Variant usa = LeConfiguracao("UTILIZA_EXPORTACAO");
    if (!usa.IsNullOrEmpty() && usa.AsFloat() != 0) return mostraAba(false);
    rtl::TQuery q("Q_CategoriaExportacao");
    q.SQL.SetText(
        "/*PRG#270*/ SELECT SUB_OPERACAO, NVL(VENDA_EXPORTACAO_INDIRETA, 0) VENDA_EXPORTACAO_INDIRETA\n"
        "  FROM MORVA_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO");
    q.ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO")
        .SetAsFloat(Num(item_.PedidoDoItem(), "SEQUENCIAL_CATEGORIA_PEDIDO"));
    q.Open();
    // A category that isn't found, including a null one that was looked up as 0, is treated like
    // one that isn't an export and hides the tab.
    if (q.IsEmpty() || q.FieldByName("SUB_OPERACAO")->AsString() != "EXP") return mostraAba(false);
    mostraAba(true);
    // A plain export category shows the tab without the indirect group, and its export rows aren't
    // opened. The value must be exactly 1 to go on.
    if (Num(q, "VENDA_EXPORTACAO_INDIRETA") != 1) return;
    GroupBoxExp->SetVisible(true);
    AbreItemPedidoExportacao();
    rtl::TQuery& i = item_.ItemPedido();
    // A field can be written only while the dataset is inserting or editing. When the item is just
    // being viewed, its shipping mode stays unchanged.
    if (i.State() == rtl::dsInsert || i.State() == rtl::dsEdit)
        i.FieldByName("MODO_EMBARQUE")->SetAsString("B");
}

void TItemPedidoExpedicao::btnincluiNEEXPClick(rtl::TObject*) {
    // The item is saved first because the new export row takes the item's key in AfterInsert.
    item_.GravaItemAntes();
    if (!Q_ItemPedidoExportacao->Active()) AbreItemPedidoExportacao();
    F_DigitacaoPedidoDetalheProdutoExportacao->NovoRegistro(*Q_ItemPedidoExportacao);
    // The note and supplier columns come from joins, so only a new read fills them for the row
    // just added.
    AbreItemPedidoExportacao();
}

void TItemPedidoExpedicao::btnAlteraItemExpClick(rtl::TObject*) {
    if (!Q_ItemPedidoExportacao->Active() || Q_ItemPedidoExportacao->IsEmpty()) return;
    // The same steps as for a criterion: note the key, save the item, then find the row again.
    // Otherwise the window could open on a different row after the save.
    const double linha = Num(*Q_ItemPedidoExportacao, "ID_ITEM_PEDIDO_EXPORTACAO");
    item_.GravaItemAntes();
    Q_ItemPedidoExportacao->Locate("ID_ITEM_PEDIDO_EXPORTACAO", linha);
    F_DigitacaoPedidoDetalheProdutoExportacao->AlteraRegistro(*Q_ItemPedidoExportacao);
    AbreItemPedidoExportacao();
}

void TItemPedidoExpedicao::btnexcluiItemExpClick(rtl::TObject*) {
    if (!Q_ItemPedidoExportacao->Active() || Q_ItemPedidoExportacao->IsEmpty()) return;
    // Finding the row again matters even more here, since the delete acts on whatever row is
    // current after the save.
    const double linha = Num(*Q_ItemPedidoExportacao, "ID_ITEM_PEDIDO_EXPORTACAO");
    item_.GravaItemAntes();
    Q_ItemPedidoExportacao->Locate("ID_ITEM_PEDIDO_EXPORTACAO", linha);
    F_DigitacaoPedidoDetalheProdutoExportacao->ExcluiRegistro(*Q_ItemPedidoExportacao, true, 0);
    AbreItemPedidoExportacao();
}

// Gives a new export row its own key and the item's, and proposes the material of the item's
// product. If the product isn't found, the material stays empty.
void TItemPedidoExpedicao::Q_ItemPedidoExportacaoAfterInsert(rtl::TDataSet*) {
    rtl::TQuery& x = *Q_ItemPedidoExportacao;
    x.FieldByName("ID_ITEM_PEDIDO_EXPORTACAO")
        ->SetAsFloat(ProximoSequencial("morva_Ven.sq_item_pedido_exportacao"));
    x.FieldByName("SEQUENCIAL_ITEM_PEDIDO")->SetAsFloat(SequencialItem());
    rtl::TQuery q("Q_MaterialProduto");
    q.SQL.SetText("/*PRG#270*/ SELECT CODIGO_MATERIAL FROM MORVA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = "
                  ":SEQUENCIAL_PRODUTO");
    q.ParamByName("SEQUENCIAL_PRODUTO").SetAsFloat(Num(item_.ItemPedido(), "SEQUENCIAL_PRODUTO"));
    q.Open();
    if (!q.IsEmpty()) x.FieldByName("CODIGO_MATERIAL")->SetValue(q.FieldByName("CODIGO_MATERIAL")->Value());
}

void TItemPedidoExpedicao::Q_ItemPedidoExportacaoAfterOpen(rtl::TDataSet*) {
    Q_ItemPedidoExportacao->FieldByName("QUANTIDADE_EXPORTADA")->DisplayFormat = "###,###0.000";
    Q_ItemPedidoExportacao->FieldByName("QUANTIDADE")->DisplayFormat = "###,###0.000";
}

// Checks the registration number first, then the quantity. Abort leaves at the first failure, so
// the user sees one message at a time.
void TItemPedidoExpedicao::Q_ItemPedidoExportacaoBeforePost(rtl::TDataSet*) {
    rtl::TQuery& x = *Q_ItemPedidoExportacao;
    auto* janela = F_DigitacaoPedidoDetalheProdutoExportacao;
    auto recusa = [](const std::string& texto, rtl::TWinControl* foco) {
        rtl::MessageDlg(texto, rtl::mtError, {rtl::mbOK});
        // SetFocus raises an error on a control that is hidden or disabled, and that error would
        // take the place of the quiet Abort. CanFocus prevents it.
        if (foco != nullptr && foco->CanFocus()) foco->SetFocus();
        rtl::Abort();
    };
    // Trimming first means a number made up only of spaces is refused as well.
    if (rtl::Trim(x.FieldByName("NUMERO_RE")->AsString()).empty())
        recusa("Atenção! É obrigatório informar o Número Registro de Exportação (R.E.)! Por favor verifique!",
               janela != nullptr ? janela->DBEditRE : nullptr);
    // A null quantity reads as 0 and is refused along with zero and negative values.
    if (Num(x, "QUANTIDADE_EXPORTADA") <= 0)
        recusa("Atenção! A quantidade exportada deve ser maior que zero! Por favor verifique!",
               janela != nullptr ? janela->DBEditqtd : nullptr);
}

void TItemPedidoExpedicao::PageControl1Change(rtl::TObject*) {
    rtl::TQuery& i = item_.ItemPedido();
    const std::string tipo = i.FieldByName("TIPO_UNIDADE_MEDIDA")->AsString();
    // Weight items already hold their quantity in kilos, so it is shown as it is and no average
    // weight is needed.
    if (tipo == "P" || tipo == "KG") {
        lblpesoexpr->SetCaption("Quilos");
        lblQuantExpt->SetCaption(rtl::FloatToStr(Num(i, "QUANTIDADE")));
        return;
    }
    // The item's own average weight has priority. Only a unit item without one goes to the
    // database, where the stock average comes first and the product's net weight fills in when
    // that is null.
    double media = Num(i, "PESO_MEDIO");
    if (Unidade(tipo) && media == 0) {
        // The lookup below joins the stored item, so an unsaved item has to be written first or
        // the query would find no row.
        item_.GravaItemAntes();
        i.FieldByName("TIPO_UNIDADE_MEDIDA")->SetAsString("U");
        rtl::TQuery q("Q_PesoMedioItem");
        q.SQL.SetText("/*PRG#270*/ SELECT NVL(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO) PESO\n"
                      "  FROM MORVA_VEN.ITEM_PEDIDO IT, MORVA_VEN.PRODUTO PR\n"
                      " WHERE PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO\n"
                      "   AND IT.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO");
        q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(SequencialItem());
        q.Open();
        media = q.IsEmpty() ? 0 : Num(q, "PESO");
    }
    lblpesoexpr->SetCaption("Unidade");
    // Quantity times average weight: 12 units at 1.25 show 15. Without any weight the result is 0.
    lblQuantExpt->SetCaption(rtl::FloatToStr(Num(i, "QUANTIDADE_ITEM") * media));
}

// ---- box and pallet reservations -----------------------------------------------------------

void TItemPedidoExpedicao::CriaReservas(rtl::TWinControl* aba) {
    // QUANTIDADE counts only the lots of this item's product on the pallet. For products moved as
    // 'L' it adds up the lot quantities; for others each lot counts as 1. Three lots of 10, null
    // and 5 give 15 in the first case and 3 in the second.
    Q_ReservaPallet = Consulta(
        "Q_ReservaPallet",
        "/*PRG#270*/ SELECT RP.ID_ITEM_RESERVA_PALLET, RP.ID_PALLET, CA.DESCRICAO CAMARA,\n"
        "       EA.DESCRICAO ENDERECO,\n"
        "       (SELECT SUM(CASE WHEN PR.FORMA_MOVIMENTACAO = 'L' THEN NVL(LE.QUANTIDADE, 0) ELSE 1 END)\n"
        "          FROM MORVA_PCP.LOTE_ENTRADA LE, MORVA_VEN.PRODUTO PR\n"
        "         WHERE LE.ID_PALLET = RP.ID_PALLET AND PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO\n"
        "           AND LE.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO) QUANTIDADE,\n"
        "       RP.QUANTIDADE_RESERVADA\n"
        "  FROM MORVA_VEN.ITEM_RESERVA_PALLET RP\n"
        "  JOIN MORVA_VEN.ITEM_PEDIDO IT ON IT.SEQUENCIAL_ITEM_PEDIDO = RP.SEQUENCIAL_ITEM_PEDIDO\n"
        "  LEFT JOIN MORVA_PCP.PALLET PA ON PA.ID_PALLET = RP.ID_PALLET\n"
        "  LEFT JOIN MORVA_MAT.ENDERECO_ALMOXARIFADO EA ON EA.ID_ENDERECO_ALMOXARIFADO = "
        "PA.ID_ENDERECO_ALMOXARIFADO\n"
        "  LEFT JOIN MORVA_MAT.CAMARA CA ON CA.ID_CAMARA = EA.ID_CAMARA\n"
        " WHERE RP.SEQUENCIAL_ITEM_PEDIDO = :sequencial_item_pedido\n"
        " ORDER BY RP.ID_ITEM_RESERVA_PALLET");
    DS_ReservaPallet = Fonte("DS_ReservaPallet", Q_ReservaPallet.get());
    // The address is the pallet's, or the lot's own when the box isn't on a pallet or the pallet
    // has no address. The left joins keep a reserved box in the list even without a known place.
    Q_ReservaCaixa = Consulta(
        "Q_ReservaCaixa",
        "/*PRG#270*/ SELECT RC.ID_ITEM_RESERVA_CAIXA, RC.ID_LOTE_ENTRADA, LE.ID_PALLET, CA.DESCRICAO "
        "CAMARA,\n"
        "       EA.DESCRICAO ENDERECO\n"
        "  FROM MORVA_VEN.ITEM_RESERVA_CAIXA RC\n"
        "  LEFT JOIN MORVA_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = RC.ID_LOTE_ENTRADA\n"
        "  LEFT JOIN MORVA_PCP.PALLET PA ON PA.ID_PALLET = LE.ID_PALLET\n"
        "  LEFT JOIN MORVA_MAT.ENDERECO_ALMOXARIFADO EA\n"
        "    ON EA.ID_ENDERECO_ALMOXARIFADO = NVL(PA.ID_ENDERECO_ALMOXARIFADO, LE.ID_ENDERECO_ALMOXARIFADO)\n"
        "  LEFT JOIN MORVA_MAT.CAMARA CA ON CA.ID_CAMARA = EA.ID_CAMARA\n"
        " WHERE RC.SEQUENCIAL_ITEM_PEDIDO = :sequencial_item_pedido\n"
        " ORDER BY RC.ID_ITEM_RESERVA_CAIXA");
    DS_ReservaCaixa = Fonte("DS_ReservaCaixa", Q_ReservaCaixa.get());
    // Adds the quantities reserved on pallets to the number of reserved boxes, each box counting
    // as 1. Pallets of 12 and 5 plus three boxes give 20. SUM over no rows is null and would make
    // the whole total null, hence the NVL; COUNT gives 0 by itself.
    Q_Reserva = Consulta(
        "Q_Reserva",
        "/*PRG#270*/ SELECT NVL((SELECT SUM(RP.QUANTIDADE_RESERVADA) FROM MORVA_VEN.ITEM_RESERVA_PALLET RP\n"
        "                      WHERE RP.SEQUENCIAL_ITEM_PEDIDO = :sequencial_item_pedido), 0)\n"
        "     + (SELECT COUNT(*) FROM MORVA_VEN.ITEM_RESERVA_CAIXA RC\n"
        "         WHERE RC.SEQUENCIAL_ITEM_PEDIDO = :sequencial_item_pedido) TOTAL_RESERVA\n"
        "  FROM DUAL");

    gbReservas = CriaComLegenda<rtl::TGroupBox>(this, aba, "gbReservas", "Reservas");
    grdReservaPallet = Cria<rtl::TDBGrid>(this, "grdReservaPallet", gbReservas);
    grdReservaPallet->SetDataSource(DS_ReservaPallet.get());
    grdReservaPallet->ReadOnly = true;
    ColunaGrade(grdReservaPallet, "ID_PALLET", "Pallet");
    ColunaGrade(grdReservaPallet, "CAMARA", "Câmara");
    ColunaGrade(grdReservaPallet, "ENDERECO", "Endereço");
    ColunaGrade(grdReservaPallet, "QUANTIDADE", "Qtde.");
    ColunaGrade(grdReservaPallet, "QUANTIDADE_RESERVADA", "Reserva");
    grdReservaCaixa = Cria<rtl::TDBGrid>(this, "grdReservaCaixa", gbReservas);
    grdReservaCaixa->SetDataSource(DS_ReservaCaixa.get());
    grdReservaCaixa->ReadOnly = true;
    ColunaGrade(grdReservaCaixa, "ID_LOTE_ENTRADA", "Número Caixa");
    ColunaGrade(grdReservaCaixa, "ID_PALLET", "Pallet");
    ColunaGrade(grdReservaCaixa, "CAMARA", "Câmara");
    ColunaGrade(grdReservaCaixa, "ENDERECO", "Endereço");
    CriaComLegenda<rtl::TLabel>(this, gbReservas, "lblTotalDoITem", "Total do Ítem:");
    lblTotalDoITemValor = CriaComLegenda<rtl::TLabel>(this, gbReservas, "lblTotalDoITemValor", "00");
    CriaComLegenda<rtl::TLabel>(this, gbReservas, "lblFaltam", "Faltam:");
    lblFaltamValor = CriaComLegenda<rtl::TLabel>(this, gbReservas, "lblFaltamValor", "00");
    btnReservaCaixa = Botao(this, gbReservas, "btnReservaCaixa", "Reservar Caixa");
    btnExcluiReservaCaixa = Botao(this, gbReservas, "btnExcluiReservaCaixa", "Excluir Caixa");
    btnReservaPallet = Botao(this, gbReservas, "btnReservaPallet", "Reservar Pallet");
    btnExcluiReservaPallet = Botao(this, gbReservas, "btnExcluiReservaPallet", "Excluir Pallet");
    btnReservaCaixa->OnClick = [this](rtl::TObject* s) { btnReservaCaixaClick(s); };
    btnExcluiReservaCaixa->OnClick = [this](rtl::TObject* s) { btnExcluiReservaCaixaClick(s); };
    btnReservaPallet->OnClick = [this](rtl::TObject* s) { btnReservaPalletClick(s); };
    btnExcluiReservaPallet->OnClick = [this](rtl::TObject* s) { btnExcluiReservaPalletClick(s); };
}

// Reads both lists and the total again, then fills the two labels. Run it after anything that
// changes the reservations or the item's quantity, because the labels don't follow by themselves.
// Q_Reserva must be reopened before TotalReserva is called.
void TItemPedidoExpedicao::AtualizaDadosReserva() {
    const double item = SequencialItem();
    Reabre(*Q_ReservaPallet, item);
    Reabre(*Q_ReservaCaixa, item);
    Reabre(*Q_Reserva, item);
    // Both figures are rounded to whole numbers before subtracting. In the default rounding mode,
    // halves go to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4.
    const double quantidade = std::nearbyint(Num(item_.ItemPedido(), "QUANTIDADE"));
    const double faltam = quantidade - std::nearbyint(TotalReserva());
    // A quantity of 10 with 7 reserved shows "03". When everything is reserved, or more than was
    // ordered, the label shows "0" and never a negative number.
    lblFaltamValor->SetCaption(faltam < 1 ? "0" : rtl::FormatFloat("00", faltam));
    lblTotalDoITemValor->SetCaption(rtl::FormatFloat("00", quantidade));
}

// Gives the total as of the last AtualizaDadosReserva, without going to the database. Before the
// first opening it returns 0.
double TItemPedidoExpedicao::TotalReserva() const {
    if (!Q_Reserva->Active() || Q_Reserva->IsEmpty()) return 0;
    return Num(*Q_Reserva, "TOTAL_RESERVA");
}

void TItemPedidoExpedicao::btnReservaCaixaClick(rtl::TObject*) {
    // The boxes hang on the stored item: a new or changed item is saved first.
    item_.GravaItemAntes();
    // The window isn't freed when it closes, so one left from an earlier click is released here
    // before the next is created. The last one remains after this method returns.
    if (F_DigitacaoPedidoDetalheReservaCaixa != nullptr) rtl::Free(F_DigitacaoPedidoDetalheReservaCaixa);
    auto* janela = rtl::New<TF_DigitacaoPedidoDetalheReservaCaixa>(&item_.JanelaItem(), *this);
    // The selection is loaded before ShowModal, which doesn't return until the user closes the
    // window.
    janela->AbreSelecao(Num(item_.ItemPedido(), "SEQUENCIAL_PRODUTO"));
    janela->ShowModal();
}

void TItemPedidoExpedicao::btnReservaPalletClick(rtl::TObject*) {
    item_.GravaItemAntes();
    // Brings the lists and the total up to date for the item just saved, before the pallet window,
    // which gets this object, is created.
    AtualizaDadosReserva();
    if (F_DigitacaoPedidoDetalheReservaPallet != nullptr) rtl::Free(F_DigitacaoPedidoDetalheReservaPallet);
    auto* janela = rtl::New<TF_DigitacaoPedidoDetalheReservaPallet>(&item_.JanelaItem(), *this);
    janela->AbreSelecao(Num(item_.ItemPedido(), "SEQUENCIAL_PRODUTO"));
    janela->ShowModal();
}

namespace {

// Whether the reservation of the list's current row was deleted.
bool ExcluiReserva(const std::string& pergunta, const std::string& tabela, const std::string& chave,
                   rtl::TQuery& lista) {
    // False means nothing was deleted, either because there is no current row or because the user
    // said no. The callers then skip the refresh.
    if (!lista.Active() || lista.IsEmpty()) return false;
    if (rtl::MessageDlg(pergunta, rtl::mtConfirmation, {rtl::mbYes, rtl::mbNo}) != rtl::mrYes) return false;
    rtl::TQuery q("Q_ExcluiReserva");
    // Table and column names can't be bound as parameters, so they are joined into the text; pass
    // only fixed names, as both callers do. The key value itself is bound. The COMMIT makes the
    // delete final at once, along with other pending work in the same session, so cancelling the
    // item later doesn't bring the reservation back.
    q.SQL.SetText("/*PRG#270*/ BEGIN\n DELETE FROM " + tabela + " WHERE " + chave + " = :" + chave +
                  ";\n COMMIT;\nEND;");
    q.ParamByName(chave).DataType = rtl::ftFloat;
    q.ParamByName(chave).SetValue(lista.FieldByName(chave)->Value());
    q.ExecSQL();
    return true;
}

} // namespace

void TItemPedidoExpedicao::btnExcluiReservaPalletClick(rtl::TObject*) {
    if (ExcluiReserva("Deseja excluir o Pallet da reserva?", "MORVA_VEN.ITEM_RESERVA_PALLET",
                      "ID_ITEM_RESERVA_PALLET", *Q_ReservaPallet))
        AtualizaDadosReserva();
}

void TItemPedidoExpedicao::btnExcluiReservaCaixaClick(rtl::TObject*) {
    if (ExcluiReserva("Deseja excluir a Caixa da reserva?", "MORVA_VEN.ITEM_RESERVA_CAIXA",
                      "ID_ITEM_RESERVA_CAIXA", *Q_ReservaCaixa))
        AtualizaDadosReserva();
}

} // namespace kortavo
