// The retail-chain stores dialog: ticking within the block and the 50-store limit, and writing the
// choice, where every new store takes a column of its own and a store taken away leaves its column
// empty, quantities included.
#include "kortavo/items/U_DigitacaoPedidoDetalhesRedeLojas.h"

#include "kortavo/framework/Montagem.h"
#include "kortavo/orders/CamposDetalhe.h"
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

#include <set>
#include <vector>

namespace kortavo {

// Lets the user tick the stores of the order customer's chain and stores the choice as numbered
// columns on the order's distribution rows. FormShow loads the stores with their present ticks and
// the count, the tick handler keeps that count and refuses ticks, and GravaLojasDistribuicao
// compares each row's tick with the one it was loaded with. The ticks live only in the dataset's
// cache; the database changes through separate blocks that each commit. The count must stay in
// step with the ticks, because zero makes the save delete the distribution.
TF_DigitacaoPedidoDetalhesRedeLojas* F_DigitacaoPedidoDetalhesRedeLojas = nullptr;

namespace {

using detalhe::Le;
using detalhe::Num;
using montagem::Cria;

// The generated SQL names the columns CODIGO_CLIENTE_1 to CODIGO_CLIENTE_50 and their QUANTIDADE_
// partners from this number, so the table has to match it. The text of kLimite repeats the number
// and must change with it.
constexpr int kLojas = 50;
// A TColor keeps red in the low byte, then green, then blue, so this is red 10, green 36, blue
// 106, a dark blue.
constexpr rtl::TColor kFundoSelecao = static_cast<rtl::TColor>(10 | (36 << 8) | (106 << 16));

const char* const kBloqueado = "ATENÇÃO! O Cliente está Bloqueado. Por favor verifique.";
const char* const kLimite =
    "ATENÇÃO! É permitido selecionar apenas 50 Lojas para a distribuição. Por favor verifique.";

// Holds for the rows of all items of one order; a statement that uses it needs the
// SEQUENCIAL_PEDIDO parameter bound.
const std::string kItensDoPedido = "SEQUENCIAL_ITEM_PEDIDO IN\n"
                                   "  (SELECT SEQUENCIAL_ITEM_PEDIDO FROM MORVA_VEN.ITEM_PEDIDO WHERE "
                                   "SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)";


// A store that already has a column comes out ticked, and OLD_SELECAO keeps that first state for
// the save to compare. The chain is found by the head office number, or by the customer's own
// number when it has none. The status is the history entry with the highest key on the latest
// date, and a store without history counts as 'D'. QTDE_ADICIONADA repeats the total of ticks on
// each row. Stores with a column come first, in column order.
std::string TextoRedesLojas() {
    return "/*PRG#270*/ SELECT X.*,\n"
           " CASE WHEN X.SITUACAO_CLIENTE = 'B' THEN 'Bloqueado' ELSE 'Desbloqueado' END "
           "DESCRICAO_SIT_CLIENTE,\n"
           " SUM(X.SELECIONADO) OVER () QTDE_ADICIONADA FROM (\n"
           "SELECT CASE WHEN L.COLUNA IS NULL THEN 0 ELSE 1 END SELECIONADO,\n"
           " CASE WHEN L.COLUNA IS NULL THEN 0 ELSE 1 END OLD_SELECAO,\n"
           " L.COLUNA, C.CODIGO_CLIENTE, C.CGC, C.NOME_FANTAZIA, C.RAZAO_SOCIAL,\n"
           " NVL((SELECT H.TIPO FROM MORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE H\n"
           "   WHERE H.ID_HISTORICO_BLOQUEIO = (SELECT MAX(H2.ID_HISTORICO_BLOQUEIO)\n"
           "     FROM MORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE H2 WHERE H2.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n"
           "      AND H2.DATA = (SELECT MAX(H3.DATA) FROM MORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE H3\n"
           "                      WHERE H3.CODIGO_CLIENTE = C.CODIGO_CLIENTE))), 'D') SITUACAO_CLIENTE\n"
           "FROM MORVA_FIN.CLIENTE C\n"
           " LEFT JOIN (" +
           TextoLocalizaColunaDistribuicao() +
           ") L ON L.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n"
           "WHERE C.CGC_MATRIZ = (SELECT NVL(CL.CGC_MATRIZ, CL.CGC) FROM MORVA_VEN.PEDIDO P, "
           "MORVA_FIN.CLIENTE CL\n"
           "  WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND CL.CODIGO_CLIENTE = P.CODIGO_CLIENTE)\n"
           ") X\n"
           "ORDER BY CASE WHEN X.COLUNA IS NULL THEN 1 ELSE 0 END, X.COLUNA, X.RAZAO_SOCIAL, "
           "X.CODIGO_CLIENTE";
}

// Sets the tick back when a tick is refused.
void Desmarca(rtl::TDataSet& q) {
    // The tick may already have been posted, and a field can be written only in edit state.
    if (q.State() != rtl::dsEdit) q.Edit();
    q.FieldByName("SELECIONADO")->SetAsFloat(0);
    q.Post();
}

} // namespace

// Runs one block for one order. The store parameter is bound only when a store is passed, so the
// SQL must contain :CODIGO_CLIENTE in that case.
void ExecutaBlocoDistribuicao(const std::string& sql, double pedido, const rtl::Variant& loja) {
    rtl::TQuery q("Q_Distribuicao");
    q.DatabaseName = "Data_Base";
    q.SQL.SetText(sql);
    q.ParamByName("SEQUENCIAL_PEDIDO").DataType = rtl::ftFloat;
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
    if (!loja.IsEmpty()) {
        q.ParamByName("CODIGO_CLIENTE").DataType = rtl::ftFloat;
        q.ParamByName("CODIGO_CLIENTE").SetValue(loja);
    }
    q.ExecSQL();
}

std::string ColunaLojaDistribuicao(int coluna) {
    return "CODIGO_CLIENTE_" + std::to_string(coluna);
}

// Returns one row for each column in use, with its store and number. MAX skips nulls and reduces
// the order's item rows to one value: if they hold store 731 in column 3, the result is 731 and 3.
// The text ends in an open WHERE clause on LC, so a caller can add further conditions with AND.
std::string TextoLocalizaColunaDistribuicao() {
    std::string s = "SELECT CODIGO_CLIENTE, COLUNA FROM (\n";
    for (int i = 1; i <= kLojas; ++i) {
        if (i > 1) s += " UNION ALL\n";
        s += " SELECT MAX(D." + ColunaLojaDistribuicao(i) + ") CODIGO_CLIENTE, " + std::to_string(i) +
             " COLUNA FROM MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE D, MORVA_VEN.ITEM_PEDIDO I\n"
             "  WHERE I.SEQUENCIAL_ITEM_PEDIDO = D.SEQUENCIAL_ITEM_PEDIDO AND I.SEQUENCIAL_PEDIDO = "
             ":SEQUENCIAL_PEDIDO\n";
    }
    return s + ") LC WHERE LC.CODIGO_CLIENTE IS NOT NULL";
}

TF_DigitacaoPedidoDetalhesRedeLojas::TF_DigitacaoPedidoDetalhesRedeLojas(rtl::TComponent* owner)
    : TF_Single_Form5(owner) {
    SetName("F_DigitacaoPedidoDetalhesRedeLojas");
    SetCaption("Redes Lojas");
    SetBounds(0, 0, 780, 420);
    ToolButton1 = Cria<rtl::TToolButton>(this, "ToolButton1", ToolBar1);
    ToolButton1->Style = rtl::tbsSeparator;
    ToolButton1->SetWidth(8);
    B_Adicionar =
        montagem::BotaoBarra(this, ToolBar1, "B_Adicionar", "&Confirmar", "Adicionar Lojas Selecionadas", 8);
    B_Adicionar->OnClick = [this](rtl::TObject* s) { B_AdicionarClick(s); };

    Q_RedesLojas = std::make_unique<rtl::TQuery>("Q_RedesLojas");
    Q_RedesLojas->DatabaseName = "Data_Base";
    Q_RedesLojas->SQL.SetText(TextoRedesLojas());
    // No statements: the ticks never reach the database through the dataset.
    UPD_RedesLojas = std::make_unique<rtl::TUpdateSQL>("UPD_RedesLojas");
    // Cached updates with an update object make the result of a joined query editable, which the
    // tick column needs.
    Q_RedesLojas->SetCachedUpdates(true);
    Q_RedesLojas->UpdateObject = UPD_RedesLojas.get();
    DS_RedesLojas = std::make_unique<rtl::TDataSource>("DS_RedesLojas");
    DS_RedesLojas->SetDataSet(Q_RedesLojas.get());
    Q_LocalizaColuna = std::make_unique<rtl::TQuery>("Q_LocalizaColuna");
    Q_LocalizaColuna->DatabaseName = "Data_Base";
    // Continues the open WHERE clause to find the column of a single store.
    Q_LocalizaColuna->SQL.SetText("/*PRG#270*/ " + TextoLocalizaColunaDistribuicao() +
                                  " AND LC.CODIGO_CLIENTE = :CODIGO_CLIENTE");

    cxGridRedesLojas = Cria<rtl::TcxGrid>(this, "cxGridRedesLojas", this);
    cxGridRedesLojasDBTV = Cria<rtl::TcxGridDBTableView>(this, "cxGridRedesLojasDBTV", nullptr);
    rtl::TcxGridDBTableView* v = cxGridRedesLojasDBTV;
    v->OptionsView.ColumnAutoWidth = true;
    v->OptionsView.GroupByBox = false;
    // Columns are read-only unless changed afterwards. The hidden ones stay in the view because
    // the drawing and the save read SITUACAO_CLIENTE and OLD_SELECAO by field name.
    auto coluna = [&](const std::string& campo, const std::string& titulo, bool visivel) {
        rtl::TcxGridColumn* c = v->CreateColumn();
        c->SetName("cxGridRedesLojasDBTV" + campo);
        c->DataBinding.FieldName = campo;
        c->Caption = titulo;
        c->Visible = visivel;
        c->Options.Editing = false;
        return c;
    };
    cxGridRedesLojasDBTVSELECIONADO = coluna("SELECIONADO", "", true);
    rtl::TcxGridColumn* marca = cxGridRedesLojasDBTVSELECIONADO;
    marca->Options.Editing = true;
    // The same numbers that the query returns and that the save compares with 1 and 0.
    marca->Properties.ValueChecked = rtl::Variant(1.0);
    marca->Properties.ValueUnchecked = rtl::Variant(0.0);
    // The change handler reads SELECIONADO from the query, so the new tick has to reach the
    // dataset at once and not when the row is left.
    marca->Properties.ImmediatePost = true;
    marca->Properties.OnChange = [this](rtl::TObject* s) {
        cxGridRedesLojasDBTVSELECIONADOPropertiesChange(s);
    };
    coluna("OLD_SELECAO", "", false);
    coluna("COLUNA", "", false);
    coluna("SITUACAO_CLIENTE", "", false);
    coluna("CODIGO_CLIENTE", "Código", true);
    coluna("CGC", "CNPJ", true);
    coluna("NOME_FANTAZIA", "Fantasia", true);
    coluna("RAZAO_SOCIAL", "Razão Social", true);
    coluna("DESCRICAO_SIT_CLIENTE", "Situação", true);
    v->OnCustomDrawCell = [this](rtl::TcxCustomGridTableView* s, rtl::TcxCanvas* c,
                                 rtl::TcxGridTableDataCellViewInfo* i,
                                 bool& d) { cxGridRedesLojasDBTVCustomDrawCell(s, c, i, d); };
    v->DataController().SetDataSource(DS_RedesLojas.get());
    cxGridRedesLojas->Levels().Add()->SetGridView(v);
    F_DigitacaoPedidoDetalhesRedeLojas = this;
}

TF_DigitacaoPedidoDetalhesRedeLojas::~TF_DigitacaoPedidoDetalhesRedeLojas() {
    if (F_DigitacaoPedidoDetalhesRedeLojas == this) F_DigitacaoPedidoDetalhesRedeLojas = nullptr;
    // Detaches the dataset first, so the data source does not point to a query that is being
    // destroyed.
    DS_RedesLojas->SetDataSet(nullptr);
}

void TF_DigitacaoPedidoDetalhesRedeLojas::FormShow(rtl::TObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    // Each position follows from the button before it, so this left-to-right order of assignments
    // matters.
    ToolButton1->SetLeft(0);
    B_Adicionar->SetLeft(ToolButton1->Left() + ToolButton1->Width());
    B_Sair->SetLeft(B_Adicionar->Left() + B_Adicionar->Width());
    // The order is read at each showing, as the window may be shown again for another one; 0
    // stands for no open detail window.
    pedido_ = F_DigitacaoPedidoDetalhe != nullptr ? F_DigitacaoPedidoDetalhe->SequencialPedidoAtual() : 0;
    rtl::TQuery& q = *Q_RedesLojas;
    // Closing and reopening discards ticks left from an earlier showing and lets the new order key
    // take effect.
    q.Close();
    q.ParamByName("SEQUENCIAL_PEDIDO").DataType = rtl::ftFloat;
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido_);
    q.Open();
    // The total is the same on every row, so the current one will do; an empty list has no row to
    // read.
    qtdeAdicionada = q.IsEmpty() ? 0 : static_cast<int>(Num(q, "QTDE_ADICIONADA"));
}

void TF_DigitacaoPedidoDetalhesRedeLojas::cxGridRedesLojasDBTVSELECIONADOPropertiesChange(rtl::TObject*) {
    rtl::TQuery& q = *Q_RedesLojas;
    // Unticking is never refused. A blocked store that was ticked on loading may therefore stay,
    // but once unticked it cannot be ticked again.
    if (Num(q, "SELECIONADO") == 0) {
        --qtdeAdicionada;
        return;
    }
    if (rtl::VarToStr(Le(q, "SITUACAO_CLIENTE")) == "B") {
        rtl::MessageDlg(kBloqueado, rtl::mtError, {rtl::mbOK});
        // The count has not been raised yet, so undoing the tick needs no correction to it.
        Desmarca(q);
        rtl::Abort();
    }
    // With 49 ticked the next makes 50 and passes; with 50 ticked the next would make 51 and is
    // undone.
    if (qtdeAdicionada + 1 > kLojas) {
        rtl::MessageDlg(kLimite, rtl::mtError, {rtl::mbOK});
        Desmarca(q);
        rtl::Abort();
    }
    ++qtdeAdicionada;
}

void TF_DigitacaoPedidoDetalhesRedeLojas::B_AdicionarClick(rtl::TObject* Sender) {
    // Saving comes first: if it throws, the window stays open.
    GravaLojasDistribuicao();
    TF_Single_Form5::B_SairClick(Sender);
}

void TF_DigitacaoPedidoDetalhesRedeLojas::cxGridRedesLojasDBTVCustomDrawCell(
    rtl::TcxCustomGridTableView* Sender, rtl::TcxCanvas* ACanvas,
    rtl::TcxGridTableDataCellViewInfo* AViewInfo, bool& ADone) {
    // Read by the index of the record being drawn, which is usually not the dataset's current row.
    const rtl::Variant situacao =
        Sender->DataController().FieldValue(AViewInfo->GridRecord->RecordIndex, "SITUACAO_CLIENTE");
    ACanvas->Font.Color = rtl::VarToStr(situacao) == "B" ? rtl::clRed : rtl::clBlack;
    // Comes after the status colour, so a selected blocked store is white on dark blue and not
    // red.
    if (AViewInfo->Selected) {
        ACanvas->Brush.Color = kFundoSelecao;
        ACanvas->Font.Color = rtl::clWhite;
    }
    // False leaves the drawing of the cell to the grid, with the colours set here.
    ADone = false;
}

void TF_DigitacaoPedidoDetalhesRedeLojas::GravaLojasDistribuicao() {
    // With no store ticked the order's distribution rows are deleted whole, quantities included,
    // and no columns need to be handled one by one.
    if (qtdeAdicionada == 0) {
        ExecutaBlocoDistribuicao("/*PRG#270*/ BEGIN\n DELETE FROM MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE " + kItensDoPedido +
                  ";\n COMMIT;\nEND;",
              pedido_);
        return;
    }
    // Gives a row to each item of the order that has none and leaves existing rows alone. The
    // updates below change only existing rows, so without this step an item without a row would
    // miss the new stores.
    ExecutaBlocoDistribuicao("/*PRG#270*/ BEGIN\n MERGE INTO MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE D\n"
          "  USING (SELECT SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO FROM MORVA_VEN.ITEM_PEDIDO\n"
          "          WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) I\n"
          "  ON (D.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO)\n"
          "  WHEN NOT MATCHED THEN INSERT (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_PEDIDO, "
          "SEQUENCIAL_ITEM_PEDIDO)\n"
          "  VALUES (MORVA_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, I.SEQUENCIAL_PEDIDO, "
          "I.SEQUENCIAL_ITEM_PEDIDO);\n"
          " COMMIT;\nEND;",
          pedido_);
    // The grid's rows in record order: the stores taken away first, so their columns are free for
    // the stores added in the same confirmation.
    rtl::TcxDataController& dc = cxGridRedesLojasDBTV->DataController();
    // New stores are only collected in the first loop and written after it, once all removals are
    // done.
    std::vector<rtl::Variant> novas;
    for (int r = 0; r < dc.RecordCount(); ++r) {
        const rtl::Variant sel = dc.FieldValue(r, "SELECIONADO");
        const rtl::Variant old = dc.FieldValue(r, "OLD_SELECAO");
        const double s = sel.IsNullOrEmpty() ? 0 : sel.AsFloat();
        const double o = old.IsNullOrEmpty() ? 0 : old.AsFloat();
        const rtl::Variant loja = dc.FieldValue(r, "CODIGO_CLIENTE");
        // Loaded as 0 and now 1 means added, loaded as 1 and now 0 means removed; a row whose tick
        // did not change is passed over.
        if (o == 0 && s == 1) novas.push_back(loja);
        if (o != 1 || s != 0) continue;
        rtl::TQuery& l = *Q_LocalizaColuna;
        l.Close();
        l.ParamByName("SEQUENCIAL_PEDIDO").DataType = rtl::ftFloat;
        l.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido_);
        l.ParamByName("CODIGO_CLIENTE").DataType = rtl::ftFloat;
        l.ParamByName("CODIGO_CLIENTE").SetValue(loja);
        l.Open();
        const int coluna = l.IsEmpty() ? 0 : static_cast<int>(Num(l, "COLUNA"));
        l.Close();
        // The store no longer has a column in the order, so there is nothing to free.
        if (coluna == 0) continue;
        // The freed column keeps no quantity that would count unseen or pass to the next store.
        const std::string n = std::to_string(coluna);
        // Clears the column on all items of the order in one statement, so a store never keeps its
        // place on some items only.
        ExecutaBlocoDistribuicao("/*PRG#270*/ BEGIN\n UPDATE MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE SET CODIGO_CLIENTE_" + n +
                  " = NULL, QUANTIDADE_" + n + " = NULL\n  WHERE " + kItensDoPedido + ";\n COMMIT;\nEND;",
              pedido_);
    }
    for (const rtl::Variant& loja : novas) {
        // The lowest column no row of the order uses; its old quantities go with it.
        rtl::TQuery uso("Q_ColunasUsadas");
        // Asked again for each new store, because the store written just before has taken a
        // column.
        uso.DatabaseName = "Data_Base";
        uso.SQL.SetText("/*PRG#270*/ " + TextoLocalizaColunaDistribuicao());
        uso.ParamByName("SEQUENCIAL_PEDIDO").DataType = rtl::ftFloat;
        uso.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido_);
        uso.Open();
        std::set<int> usadas;
        for (; !uso.Eof(); uso.Next())
            usadas.insert(static_cast<int>(Num(uso, "COLUNA")));
        // With columns 1, 2 and 4 in use the first new store gets 3 and the next gets 5. Zero
        // means that none was found.
        int livre = 0;
        for (int i = 1; i <= kLojas && livre == 0; ++i)
            if (usadas.count(i) == 0) livre = i;
        // Ends the loop when all 50 columns are taken; the stores written before it stay, since
        // each block has committed.
        if (livre == 0) throw rtl::Exception(kLimite);
        const std::string n = std::to_string(livre);
        ExecutaBlocoDistribuicao("/*PRG#270*/ BEGIN\n UPDATE MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE SET CODIGO_CLIENTE_" + n +
                  " = :CODIGO_CLIENTE, QUANTIDADE_" + n + " = NULL\n  WHERE " + kItensDoPedido +
                  ";\n COMMIT;\nEND;",
              pedido_, loja);
    }
}

} // namespace kortavo
