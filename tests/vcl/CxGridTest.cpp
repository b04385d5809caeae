// The DevExpress-like grid: bound and unbound views, bands, sorting and filtering, footer
// summaries, focus and selection, master rows with their detail level, drawing and hits.
#include "platform/vcl/cxGrid.h"

#include "platform/data/DB.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/cxEdit.h"
#include "platform/vcl/cxVGrid.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

using namespace rtl;
using namespace testsupport;

namespace {

// An order list with items: a banded master view and an item level under each order.
class CxGrid : public ::testing::Test {
protected:
    // Fills both datasets before any view is bound, then builds the two views and joins them
    // through levels. Tests that sort, filter or edit start from this state and change it freely,
    // since the fixture is built anew for each test.
    void SetUp() override {
        orders.FieldDefs.Add("SEQUENCIAL_PEDIDO", ftInteger);
        orders.FieldDefs.Add("NUMERO_PEDIDO", ftInteger);
        orders.FieldDefs.Add("NOME_CLIENTE", ftString, 30);
        orders.FieldDefs.Add("PESO", ftFloat);
        orders.FieldDefs.Add("VALOR_TOTAL", ftFloat);
        orders.FieldDefs.Add("VALOR_TOTAL_GRID", ftFloat);
        orders.FieldDefs.Add("SITUACAO_PED", ftString, 20);
        orders.CreateDataSet();
        // The three orders are chosen so that each ordering differs: entry order is Frigo Sul,
        // ACME, Bovinos; by name it is ACME, Bovinos, Frigo Sul; by weight it is 100, 800.25,
        // 1200.5. A sort or filter that does nothing therefore shows up in the expected lists.
        AddOrder(10, 501, "Frigo Sul", 1200.5, 3000, "Pendente");
        AddOrder(11, 502, "ACME", 800.25, 1500.5, "Cancelado");
        AddOrder(12, 503, "Bovinos", 100, 250, "Aprovado");
        // Appending leaves the cursor on the last order. Going back to the first makes record 0
        // the focused one, which the focus, key and drawing tests start from.
        orders.First();
        ordersSource.SetDataSet(&orders);

        items.FieldDefs.Add("SEQUENCIAL_PEDIDO", ftInteger);
        items.FieldDefs.Add("PRODUTO", ftString, 10);
        items.FieldDefs.Add("QUANTIDADE", ftFloat);
        items.CreateDataSet();
        // Order 10 gets two items, order 12 gets one and order 11 gets none, so the detail tests
        // meet a full, a single and an empty list.
        for (auto [order, product, qty] :
             {std::tuple{10, "P1", 2.0}, std::tuple{10, "P2", 3.0}, std::tuple{12, "P3", 1.5}}) {
            items.Append();
            items.FieldByName("SEQUENCIAL_PEDIDO")->SetAsInteger(order);
            items.FieldByName("PRODUTO")->SetAsString(product);
            items.FieldByName("QUANTIDADE")->SetAsFloat(qty);
            items.Post();
        }
        itemsSource.SetDataSet(&items);

        form = MakeOwned<TForm>();
        grd_Pedido = new TcxGrid(form.get());
        grd_Pedido->SetParent(form.get());
        view_Pedido = new TcxGridDBBandedTableView(form.get());
        view_Pedido->SetName("view_Pedido");
        // Band 0 is fixed on the left and holds just the order number; the other three columns go
        // into band 1.
        view_Pedido->AddBand("", fkLeft);
        view_Pedido->AddBand("Pedido");
        colNumero = Column(view_Pedido, "NUMERO_PEDIDO", "Nº Pedido", 0);
        colNome = Column(view_Pedido, "NOME_CLIENTE", "Nome", 1);
        colPeso = Column(view_Pedido, "PESO", "Peso Total", 1);
        // The format is written with a comma for grouping and a point for decimals, whatever the
        // display uses. With the separators shown here 1200.5 comes out as "1.200,500".
        colPeso->Properties.DisplayFormat = ",0.000";
        colValor = Column(view_Pedido, "VALOR_TOTAL_GRID", "Valor Total", 1);
        colValor->Properties.DisplayFormat = ",0.00";
        // ColIndex counts within one band, so colNumero and colNome can both be 0. The band
        // decides first and the index second, which gives Nº Pedido, Nome, Peso Total, Valor
        // Total.
        colNumero->Position.ColIndex = 0;
        colNome->Position.ColIndex = 0;
        colPeso->Position.ColIndex = 1;
        colValor->Position.ColIndex = 2;
        view_Pedido->DataController().KeyFieldNames = "SEQUENCIAL_PEDIDO";
        view_Pedido->DataController().SetDataSource(&ordersSource);

        view_ItemPedido = new TcxGridDBTableView(form.get());
        view_ItemPedido->SetName("view_ItemPedido");
        auto* prod = view_ItemPedido->CreateColumn();
        prod->DataBinding.FieldName = "PRODUTO";
        prod->Caption = "Produto";
        auto* qty = view_ItemPedido->CreateColumn();
        qty->DataBinding.FieldName = "QUANTIDADE";
        qty->Caption = "Quantidade";
        qty->Properties.DisplayFormat = "0.000";
        // Pairs the key of the order with the same field in the items. For record 0 the key is 10,
        // which picks out P1 and P2.
        view_ItemPedido->DataController().MasterKeyFieldNames = "SEQUENCIAL_PEDIDO";
        view_ItemPedido->DataController().DetailKeyFieldNames = "SEQUENCIAL_PEDIDO";
        view_ItemPedido->DataController().SetDataSource(&itemsSource);

        // The nesting of levels is what makes view_Pedido a master and gives view_ItemPedido its
        // MasterView; the key names alone only tell how to match the rows.
        TcxGridLevel* top = grd_Pedido->Levels().Add();
        top->SetGridView(view_Pedido);
        top->Add()->SetGridView(view_ItemPedido);
    }
    // Writes the value to both VALOR_TOTAL and VALOR_TOTAL_GRID. The column shows the second field
    // while a footer summary can read the first, and the figures agree. The dataset is left on the
    // new record.
    void AddOrder(int seq, int number, const char* name, double weight, double value, const char* situation) {
        orders.Append();
        orders.FieldByName("SEQUENCIAL_PEDIDO")->SetAsInteger(seq);
        orders.FieldByName("NUMERO_PEDIDO")->SetAsInteger(number);
        orders.FieldByName("NOME_CLIENTE")->SetAsString(name);
        orders.FieldByName("PESO")->SetAsFloat(weight);
        orders.FieldByName("VALOR_TOTAL")->SetAsFloat(value);
        orders.FieldByName("VALOR_TOTAL_GRID")->SetAsFloat(value);
        orders.FieldByName("SITUACAO_PED")->SetAsString(situation);
        orders.Post();
    }
    // Sets the band but not the place inside it; the caller assigns Position.ColIndex afterwards.
    TcxGridColumn* Column(TcxCustomGridTableView* view, const char* field, const char* caption, int band) {
        TcxGridColumn* c = view->CreateColumn();
        c->DataBinding.FieldName = field;
        c->Caption = caption;
        c->Position.BandIndex = band;
        return c;
    }
    // Collects customer names by walking the shown records, so the result reflects the sort order
    // and both kinds of filter at the moment of the call. Tests compare it again after each
    // change.
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        view_Pedido->ForEachShownRecord(
            [&](TcxCustomGridRecord& r) { out.push_back(r.DisplayTexts(colNome->Index())); });
        return out;
    }

    // The datasets and sources are declared before the form on purpose of lifetime: members are
    // destroyed in reverse order, so the form and the views it owns go while the data they are
    // bound to still exists.
    TDataSet orders{"MainTable"};
    TDataSource ordersSource;
    TDataSet items{"Q_Itens"};
    TDataSource itemsSource;
    Owned<TForm> form;
    // These plain pointers are owned by the form passed to the constructors and must not be
    // deleted here.
    TcxGrid* grd_Pedido = nullptr;
    TcxGridDBBandedTableView* view_Pedido = nullptr;
    TcxGridDBTableView* view_ItemPedido = nullptr;
    TcxGridColumn *colNumero = nullptr, *colNome = nullptr, *colPeso = nullptr, *colValor = nullptr;
};

TEST_F(CxGrid, ClassNamesAndColumnsAreComponentsOfTheWindow) {
    EXPECT_EQ(grd_Pedido->ClassName(), "TcxGrid");
    EXPECT_EQ(view_Pedido->ClassName(), "TcxGridDBBandedTableView");
    EXPECT_EQ(colNome->ClassName(), "TcxGridDBBandedColumn");
    EXPECT_EQ(view_ItemPedido->Columns(0)->ClassName(), "TcxGridDBColumn");
    EXPECT_EQ(colNome->Owner(), form.get());
    // The column resolves its field name to the very field object of the dataset, so the pointers
    // are equal and not just the names.
    EXPECT_EQ(colPeso->Field(), orders.FieldByName("PESO"));
}

TEST_F(CxGrid, ABoundViewReadsTheRowsAndShowsFormattedValues) {
    ASSERT_EQ(view_Pedido->RecordCountShown(), 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Frigo Sul", "ACME", "Bovinos"}));
    EXPECT_EQ(view_Pedido->Records(0).DisplayTexts(colPeso->Index()), "1.200,500");
    EXPECT_EQ(view_Pedido->Records(1).DisplayTexts(colValor->Index()), "1.500,50");
}

TEST_F(CxGrid, BandedColumnsShowBandByBandInPosition) {
    std::vector<std::string> captions;
    for (TcxGridColumn* c : view_Pedido->VisibleColumns())
        captions.push_back(c->Caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"Nº Pedido", "Nome", "Peso Total", "Valor Total"}));
    // Hiding the band takes its three columns out of the list although their own Visible is
    // untouched. Only colNumero in band 0 remains.
    view_Pedido->Bands()[1].Visible = false;
    EXPECT_EQ(view_Pedido->VisibleColumns().size(), 1u);
}

TEST_F(CxGrid, SortingAndFilteringDecideTheWalkOverShownRows) {
    colNome->SetSortOrder(soAscending);
    EXPECT_EQ(Names(), (std::vector<std::string>{"ACME", "Bovinos", "Frigo Sul"}));
    view_Pedido->ClickHeader(colNome); // second click: descending
    EXPECT_EQ(Names(), (std::vector<std::string>{"Frigo Sul", "Bovinos", "ACME"}));
    auto& filter = view_Pedido->DataController().Filter;
    // The weight limit drops Bovinos with 100 and keeps 1200.5 and 800.25. The descending name
    // order from the header click still holds for what is left.
    filter.Items.push_back({colPeso, foGreater, Variant(500.0)});
    filter.Active = true;
    EXPECT_EQ(Names(), (std::vector<std::string>{"Frigo Sul", "ACME"}));
    // The handler works together with the active filter and does not replace it: a row must pass
    // both. ACME passes the weight limit but is "Cancelado", so Frigo Sul alone remains. The index
    // r is a record number, which is what FieldValue expects, not a position on screen.
    view_Pedido->DataController().OnFilterRecord = [&](TcxDataController* dc, int r, bool& accept) {
        accept = dc->FieldValue(r, "SITUACAO_PED").AsString() != "Cancelado";
    };
    EXPECT_EQ(Names(), std::vector<std::string>{"Frigo Sul"});
}

// One footer case. An empty field is enough for a count, which reads no values. The name becomes
// part of the test name, so it must be unique and hold just letters, digits or underscores.
struct SummaryCase {
    const char* name;
    TcxSummaryKind kind;
    const char* field;
    const char* format;
    const char* text;
};

class CxSummary : public CxGrid, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(CxSummary, FooterSummariesOverTheShownRows) {
    const SummaryCase& c = GetParam();
    // The column says where the text stands and the field says what is computed, so a sum of PESO
    // can be shown under Valor Total.
    view_Pedido->DataController().AddFooterSummary(c.kind, colValor, c.format, c.field);
    EXPECT_EQ(view_Pedido->DataController().FooterText(colValor), c.text);
}

// The sums are 3000 + 1500.5 + 250 = 4750.5 and 1200.5 + 800.25 + 100 = 2100.75; the average is
// 4750.5 / 3 = 1583.5. Thousands are grouped only where the format has a comma, so the maximum
// reads "1200,5". In the count format the part before the first semicolon serves positive numbers.
INSTANTIATE_TEST_SUITE_P(
    Grid, CxSummary,
    ::testing::Values(SummaryCase{"SumOfAnotherField", skSum, "VALOR_TOTAL", ",0.00", "4.750,50"},
                      SummaryCase{"SumOfWeight", skSum, "PESO", ",0.000", "2.100,750"},
                      SummaryCase{"Count", skCount, "", ",0 Pedidos;-,0 Pedidos;", "3 Pedidos"},
                      SummaryCase{"Min", skMin, "PESO", "0.0", "100,0"},
                      SummaryCase{"Max", skMax, "PESO", "0.0", "1200,5"},
                      SummaryCase{"Average", skAverage, "VALOR_TOTAL", "0.00", "1583,50"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CxGrid, ASummaryTextHandlerCanBlankACountOfNoRows) {
    auto& item = view_Pedido->DataController().AddFooterSummary(skCount, colNumero, ",0 Pedidos");
    // The handler receives the raw value beside the text already formatted and may replace that
    // text in place. Testing the number keeps it independent of the format.
    item.OnGetText = [](TcxGridTableSummaryItem*, const Variant& v, std::string& text) {
        if (v.AsInteger() == 0) text.clear();
    };
    EXPECT_EQ(view_Pedido->DataController().FooterText(colNumero), "3 Pedidos");
    // Refusing every row brings the count to 0, and the next FooterText call sees it without an
    // explicit refresh.
    view_Pedido->DataController().OnFilterRecord = [](TcxDataController*, int, bool& accept) {
        accept = false;
    };
    EXPECT_EQ(view_Pedido->DataController().FooterText(colNumero), "");
}

TEST_F(CxGrid, FocusFollowsTheDatasetAndMovesIt) {
    std::vector<int> changes;
    // Attached after binding, so the initial focus on record 0 is not recorded. A missing record
    // would be noted as -1.
    view_Pedido->OnFocusedRecordChanged = [&](TcxCustomGridTableView*, TcxCustomGridRecord*,
                                              TcxCustomGridRecord* now, bool) {
        changes.push_back(now != nullptr ? now->RecordIndex : -1);
    };
    EXPECT_EQ(view_Pedido->FocusedRecordIndex(), 0);
    orders.Next();
    EXPECT_EQ(view_Pedido->FocusedRecordIndex(), 1);
    // The view moves the dataset here, the reverse of the Next call above. No sort is active, so
    // row 2 is also record 2, order 503.
    view_Pedido->SetFocusedRowIndex(2);
    EXPECT_EQ(orders.FieldByName("NUMERO_PEDIDO")->AsInteger(), 503);
    // One entry for each move: the dataset following the view does not come back as a second focus
    // change.
    EXPECT_EQ(changes, (std::vector<int>{1, 2}));
}

TEST_F(CxGrid, MultiSelectionInDisplayOrder) {
    view_Pedido->OptionsSelection.MultiSelect = true;
    colNome->SetSortOrder(soAscending);
    // SelectRecord takes record numbers, which sorting does not alter: 0 is still Frigo Sul though
    // it now stands last.
    view_Pedido->SelectRecord(0, true); // Frigo Sul
    view_Pedido->SelectRecord(1, true); // ACME
    // Rows now run ACME (1), Bovinos (2), Frigo Sul (0). The selected indexes come in that order,
    // giving 1, 0 and not the order of selecting.
    EXPECT_EQ(view_Pedido->SelectedRecordIndexes(), (std::vector<int>{1, 0}));
    view_Pedido->SelectAll();
    EXPECT_EQ(view_Pedido->SelectedRecordCount(), 3);
    view_Pedido->ClearSelection();
    EXPECT_EQ(view_Pedido->SelectedRecordCount(), 0);
}

TEST_F(CxGrid, MasterRowsExpandIntoTheirItemsAndCollapseAll) {
    EXPECT_TRUE(view_Pedido->IsMaster());
    EXPECT_EQ(view_Pedido->DetailRecords(0, *view_ItemPedido).size(), 2u);
    // Order 11 has no items; the result is an empty list and not an error.
    EXPECT_EQ(view_Pedido->DetailRecords(1, *view_ItemPedido).size(), 0u);
    view_Pedido->Records(2).Expand();
    EXPECT_TRUE(view_Pedido->Expanded(2));
    EXPECT_FALSE(view_Pedido->Expanded(0));
    // Expands row 1 as well, although it has no items to show. Being expanded is a state of the
    // row and does not depend on its details.
    view_Pedido->ExpandAll();
    EXPECT_TRUE(view_Pedido->Expanded(0) && view_Pedido->Expanded(1));
    view_Pedido->CollapseAll();
    EXPECT_FALSE(view_Pedido->Expanded(2));
    EXPECT_EQ(view_ItemPedido->MasterView(), view_Pedido);
}

TEST_F(CxGrid, ExpandedAndSelectedRowsSurviveTheDatasetChanging) {
    view_Pedido->OptionsSelection.MultiSelect = true;
    view_Pedido->SetExpanded(2, true);
    view_Pedido->SelectRecord(1, true);
    // Changing and posting a record makes the view read the data again. The expanded and selected
    // marks must outlive that, while the cell has to show the new weight. Selecting record 1 also
    // has to survive the focus moving to record 2.
    orders.Last();
    orders.Edit();
    orders.FieldByName("PESO")->SetAsFloat(7);
    orders.Post();
    EXPECT_TRUE(view_Pedido->Expanded(2));
    EXPECT_TRUE(view_Pedido->IsRecordSelected(1));
    EXPECT_EQ(view_Pedido->Records(2).DisplayTexts(colPeso->Index()), "7,000");
}

TEST_F(CxGrid, KeysAndDoubleClicksOnTheGridActOnItsTopView) {
    TestApplication app;
    auto* window = New<TForm>(&app.App());
    auto* grid = new TcxGrid(window);
    grid->SetParent(window);
    // The view of the fixture becomes the top view of a second grid, this time on a level without
    // children. The view still belongs to the fixture's form, so it outlives this window.
    grid->Levels().Add()->SetGridView(view_Pedido);
    int doubleClicks = 0;
    view_Pedido->OnDblClick = [&](TObject*) { ++doubleClicks; };
    window->Show();
    // The key is sent to the window and reaches the grid as its focused control, so the window
    // must be shown and the grid focused first.
    Focus(*grid);
    PressKey(*window, VK_DOWN);
    EXPECT_EQ(view_Pedido->FocusedRowIndex(), 1);
    EXPECT_EQ(orders.FieldByName("NUMERO_PEDIDO")->AsInteger(), 502);
    PressKey(*window, VK_RIGHT);
    EXPECT_FALSE(view_Pedido->Expanded(1)); // this grid's view has no detail level
    DblClick(*grid);
    EXPECT_EQ(doubleClicks, 1);
}

TEST_F(CxGrid, ExportWritesEveryRecordWithItsItems) {
    auto table = view_Pedido->ExportTable(true);
    // One heading, three orders and three items. Each order is followed at once by its own items:
    // row 1 is order 501, rows 2 and 3 are P1 and P2, and row 4 is ACME.
    ASSERT_EQ(table.size(), 1u + 3u + 3u);
    EXPECT_EQ(table[0], (std::vector<std::string>{"Nº Pedido", "Nome", "Peso Total", "Valor Total"}));
    // An item row starts with an empty cell that sets it off from the orders, then lists the
    // columns of the item view in their own format.
    EXPECT_EQ(table[2], (std::vector<std::string>{"", "P1", "2,000"}));
    EXPECT_EQ(table[4][1], "ACME");
}

TEST_F(CxGrid, CustomDrawColoursARowBySituation) {
    // The handler only changes the canvas and leaves the last argument alone, so the cell text is
    // still drawn by the view. It looks up the situation by record number because that field has
    // no column.
    view_Pedido->OnCustomDrawCell = [&](TcxCustomGridTableView*, TcxCanvas* canvas,
                                        TcxGridTableDataCellViewInfo* info, bool&) {
        Variant s = view_Pedido->DataController().FieldValue(info->GridRecord->RecordIndex, "SITUACAO_PED");
        if (s.AsString() == "Cancelado") canvas->Font.Color = 0x8C008C;
        if (info->Selected) canvas->Brush.Color = 0x6A240A;
    };
    EXPECT_EQ(view_Pedido->DrawCell(1, colNome).FontColor, 0x8C008C);
    // The colour set for the cancelled row does not carry over: each cell starts again from the
    // default colours.
    EXPECT_EQ(view_Pedido->DrawCell(2, colNome).FontColor, clWindowText);
    EXPECT_EQ(view_Pedido->DrawCell(0, colNome).BrushColor, 0x6A240A); // the focused record is selected
    EXPECT_EQ(view_Pedido->DrawCell(1, colNome).Text, "ACME");
}

TEST_F(CxGrid, HitTestFindsBandsHeadersCellsAndFooter) {
    view_Pedido->OptionsView.Footer = true;
    // Equal widths make the x positions easy to work out: Nº Pedido covers 0 to 99, Nome 100 to
    // 199, Peso Total 200 to 299 and Valor Total 300 to 399. At 450 there is nothing left to hit.
    for (TcxGridColumn* c : view_Pedido->VisibleColumns())
        c->Width = 100;
    struct Row {
        int x, y;
        TcxGridHitTestCode code;
        int record;
        TcxGridColumn* column;
    };
    // Going down, the points pass the bands, the headers, the first and third rows and then the
    // footer. The y values rest on the default heights, so changing those defaults moves the
    // expected hits. A record of -1 means the point lies on no record.
    const std::vector<Row> rows = {
        {10, 5, htBand, -1, nullptr},  {150, 25, htColumnHeader, -1, colNome}, {150, 41, htCell, 0, colNome},
        {250, 80, htCell, 2, colPeso}, {350, 100, htFooter, -1, colValor},     {450, 50, htNone, -1, nullptr},
    };
    for (const Row& r : rows) {
        TcxGridHitTest hit = view_Pedido->GetHitTest(r.x, r.y);
        EXPECT_EQ(hit.HitTestCode, r.code) << r.x << "," << r.y;
        EXPECT_EQ(hit.RecordIndex, r.record) << r.x << "," << r.y;
        // A null column in the table means the column is not checked for that point, not that the
        // hit must have none.
        if (r.column != nullptr) {
            EXPECT_EQ(hit.Column, r.column) << r.x << "," << r.y;
        }
    }
}

TEST_F(CxGrid, CellValidationRefusesAndAcceptedEditsReachTheField) {
    // The validator runs before anything is written. It refuses by setting the flag, and its error
    // text becomes the message of the exception that EditCell throws.
    colPeso->Properties.OnValidate = [](TObject*, Variant& v, std::string& error, bool& refused) {
        if (v.AsFloat() < 0) {
            refused = true;
            error = "Peso inválido";
        }
    };
    // EditCell works on the focused record, so this picks ACME, whose weight is then read back
    // through Records(1).
    view_Pedido->SetFocusedRowIndex(1);
    try {
        view_Pedido->EditCell(colPeso, Variant(-1.0));
        ADD_FAILURE() << "a negative weight was accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Peso inválido");
    }
    // The refused value did not even put the dataset into edit mode.
    EXPECT_EQ(orders.State(), dsBrowse);
    // An accepted value goes to the field at once, but the record stays in edit mode until it is
    // posted.
    view_Pedido->EditCell(colPeso, Variant(9.5));
    EXPECT_EQ(orders.State(), dsEdit);
    EXPECT_DOUBLE_EQ(orders.FieldByName("PESO")->AsFloat(), 9.5);
    view_Pedido->SetFocusedRowIndex(0); // leaving the record posts it
    EXPECT_EQ(orders.State(), dsBrowse);
    EXPECT_EQ(view_Pedido->Records(1).DisplayTexts(colPeso->Index()), "9,500");
    colPeso->Properties.ReadOnly = true;
    EXPECT_THROW(view_Pedido->EditCell(colPeso, Variant(1.0)), EInvalidOperation);
}

TEST_F(CxGrid, TheNewItemRowAppendsARecordWhoseCellsCanBeTyped) {
    // The row is hidden by default, and clicking it then is an error and not a silent no-op.
    EXPECT_THROW(view_Pedido->ClickNewItemRow(), EInvalidOperation);
    view_Pedido->OptionsView.NewItemRow.Visible = true;
    std::vector<std::string> focused;
    view_Pedido->OnFocusedItemChanged = [&](TcxCustomGridTableView*, TcxGridColumn*, TcxGridColumn* now) {
        focused.push_back(now != nullptr ? now->Caption : "");
    };
    const int antes = orders.RecordCount();
    view_Pedido->ClickNewItemRow();
    // The click itself starts the insert and moves the focus to the first visible column, which is
    // reported once.
    EXPECT_EQ(orders.State(), dsInsert);
    ASSERT_EQ(focused.size(), 1u);
    EXPECT_EQ(focused[0], view_Pedido->VisibleColumns().front()->Caption);
    view_Pedido->EditCell(colPeso, Variant(4.5));
    EXPECT_DOUBLE_EQ(orders.FieldByName("PESO")->AsFloat(), 4.5);
    // Stores the typed record; until then it exists just as an insert in progress.
    view_Pedido->PostEdit();
    EXPECT_EQ(orders.RecordCount(), antes + 1);
    // Focusing the column that already has the focus is no change.
    view_Pedido->SetFocusedColumn(view_Pedido->FocusedColumn());
    // Still one entry, so neither EditCell on another column nor PostEdit reported a change of
    // focused column.
    EXPECT_EQ(focused.size(), 1u);
    // Showing the row is not enough: inserting must be allowed too, so the same click now fails
    // with the row still visible.
    view_Pedido->OptionsData.Inserting = false;
    EXPECT_THROW(view_Pedido->ClickNewItemRow(), EInvalidOperation);
}

TEST(CxGridUnbound, AnUnboundViewHoldsItsOwnValues) {
    auto form = MakeOwned<TForm>();
    auto* view = new TcxGridTableView(form.get());
    auto* a = view->CreateColumn();
    auto* b = view->CreateColumn();
    // Without a data source the controller keeps the values itself. The record count is set first
    // to make room for the records 0 and 1 filled below.
    view->DataController().SetRecordCount(2);
    view->DataController().SetValues(0, a->Index(), Variant("x"));
    view->DataController().SetValues(1, a->Index(), Variant("y"));
    view->DataController().SetValues(1, b->Index(), Variant(2));
    a->SetSortOrder(soDescending);
    // SetValues addresses records, while Records goes by shown row. Descending order puts record 1
    // with "y" on top, so row 0 also yields its value 2 in the other column.
    EXPECT_EQ(view->Records(0).DisplayTexts(a->Index()), "y");
    EXPECT_EQ(view->Records(0).Values(b->Index()).AsInteger(), 2);
    // Freeing a column takes it out of the view as well, so no stale pointer stays in the column
    // list.
    Free(b);
    EXPECT_EQ(view->ColumnCount(), 1);
}

TEST(CxGridMemo, AMemoColumnShowsItsTextLineByLineAndTheRowGrowsToIt) {
    auto form = MakeOwned<TForm>();
    auto* view = new TcxGridTableView(form.get());
    auto* nome = view->CreateColumn();
    auto* motivo = view->CreateColumn();
    // The editor is chosen by this class name; a column without it is treated as a single-line
    // text.
    motivo->Properties.PropertiesClassName = "TcxMemoProperties";
    EXPECT_TRUE(motivo->Properties.IsMemo());
    EXPECT_FALSE(nome->Properties.IsMemo());
    view->DataController().SetRecordCount(2);
    view->DataController().SetValues(0, nome->Index(), Variant("a\r\nb"));
    // The text mixes three kinds of line end: CR LF, a bare LF and a closing CR. Each counts as
    // one break, and the last one leaves an empty fourth line.
    view->DataController().SetValues(0, motivo->Index(), Variant("Negada\r\nCartão vencido\nLigue\r"));
    view->DataController().SetValues(1, motivo->Index(), Variant("Uma linha"));
    // One reading of a cell: record, column, line limit and the expected lines. A limit of 0 means
    // all lines.
    struct Caso {
        int linha;
        TcxGridColumn* coluna;
        int visiveis;
        std::vector<std::string> esperado;
    };
    for (const Caso& c : {Caso{0, motivo, 0, {"Negada", "Cartão vencido", "Ligue", ""}},
                          Caso{0, motivo, 2, {"Negada", "Cartão vencido"}},
                          Caso{1, motivo, 0, {"Uma linha"}},
                          Caso{0, nome, 0, {"a b"}}, // a text edit shows one line
                          Caso{1, nome, 0, {""}}}) {
        // The limit is set on the memo column in every round, also when the other column is read,
        // so no round inherits the limit of 2.
        motivo->Properties.VisibleLineCount = c.visiveis;
        EXPECT_EQ(view->Records(c.linha).DisplayLines(c.coluna->Index()), c.esperado)
            << c.linha << " " << c.visiveis;
    }
    // The text itself is kept whole.
    EXPECT_EQ(view->Records(0).DisplayTexts(motivo->Index()), "Negada\r\nCartão vencido\nLigue\r");
    motivo->Properties.VisibleLineCount = 0;
    // A row keeps the standard height even with a four-line text, as long as CellAutoHeight is
    // off.
    EXPECT_EQ(view->RowHeight(0), view->OptionsView.DataRowHeight);
    view->OptionsView.CellAutoHeight = true;
    // The height is a multiple of the standard row: four lines in record 0 give four times, one
    // line in record 1 gives one.
    EXPECT_EQ(view->RowHeight(0), 4 * view->OptionsView.DataRowHeight);
    EXPECT_EQ(view->RowHeight(1), view->OptionsView.DataRowHeight);
    motivo->Visible = false; // a hidden column does not make its row taller
    EXPECT_EQ(view->RowHeight(0), view->OptionsView.DataRowHeight);
}

// ---- the vertical grid

class CxVerticalGrid : public ::testing::Test {
protected:
    // Leaves COTA_FATURAMENTO_ATE unset so that the switch row can be tested on Null. The first
    // argument of AddRow is the parent: two editor rows go under the category, while layout stands
    // beside it at the top.
    void SetUp() override {
        params.FieldDefs.Add("COTA_FATURAMENTO_ATE", ftInteger);
        params.FieldDefs.Add("COTA_QUANTIDADE_DIAS", ftInteger);
        params.FieldDefs.Add("LAYOUT", ftString, 20);
        params.CreateDataSet();
        params.Append();
        params.FieldByName("COTA_QUANTIDADE_DIAS")->SetAsInteger(5);
        params.FieldByName("LAYOUT")->SetAsString("L1");
        params.Post();
        source.SetDataSet(&params);
        form = MakeOwned<TForm>();
        grid = new TcxDBVerticalGrid(form.get());
        grid->SetDataSource(&source);
        category = grid->AddRow<TcxCategoryRow>(nullptr, "DBVerticalGrid_FaturamentoCategoryRow1");
        category->Properties.Caption = "Parâmetros Faturamento";
        cota = grid->AddRow<TcxDBEditorRow>(category, "VG_COTA");
        cota->Properties.Caption = "Limitar Cota de Faturamento";
        cota->Properties.DataBinding.FieldName = "COTA_FATURAMENTO_ATE";
        // Ties the stored numbers to the shown words: 1 reads "Sim" and 0 reads "Não".
        cota->Properties.EditProperties.ValueChecked = Variant(1);
        cota->Properties.EditProperties.ValueUnchecked = Variant(0);
        cota->Properties.EditProperties.DisplayChecked = "Sim";
        cota->Properties.EditProperties.DisplayUnchecked = "Não";
        dias = grid->AddRow<TcxDBEditorRow>(category, "VG_DIAS");
        dias->Properties.Caption = "Quantidade de Dias";
        dias->Properties.DataBinding.FieldName = "COTA_QUANTIDADE_DIAS";
        layout = grid->AddRow<TcxDBEditorRow>(nullptr, "VG_LAYOUT");
        layout->Properties.DataBinding.FieldName = "LAYOUT";
        // Closes this one row to editing without touching the field, which stays writable for the
        // dataset.
        layout->Properties.Options.Editing = false;
    }
    TDataSet params{"MainTable"};
    TDataSource source;
    Owned<TForm> form;
    TcxDBVerticalGrid* grid = nullptr;
    TcxCategoryRow* category = nullptr;
    TcxDBEditorRow *cota = nullptr, *dias = nullptr, *layout = nullptr;
};

TEST_F(CxVerticalGrid, RowsShowTheirFieldsAndSwitchesShowSimNao) {
    EXPECT_EQ(grid->DisplayText(*cota), "Não"); // Null shows as not ticked
    EXPECT_EQ(grid->DisplayText(*dias), "5");
    EXPECT_EQ(cota->ClassName(), "TcxDBEditorRow");
    EXPECT_EQ(category->ClassName(), "TcxCategoryRow");
}

TEST_F(CxVerticalGrid, CollapsingACategoryHidesItsRowsFromTheWalk) {
    EXPECT_EQ(grid->ShownRows().size(), 4u);
    // Collapsing leaves the category itself and layout, so four shown rows become two.
    grid->FullCollapse();
    EXPECT_EQ(grid->ShownRows().size(), 2u);
    // A hidden row cannot take the focus and the call says so by returning false. After expanding,
    // the same call succeeds.
    EXPECT_FALSE(grid->SetFocusedRow(dias));
    category->Expand(true);
    EXPECT_TRUE(grid->SetFocusedRow(dias));
    EXPECT_FALSE(grid->SetFocusedRow(category)); // categories take no focus
    // A refused call leaves the earlier focus where it was.
    EXPECT_EQ(grid->FocusedRow(), dias);
}

TEST_F(CxVerticalGrid, EditsReachTheFieldAtOnceAndReadOnlyRowsRefuse) {
    int changes = 0;
    cota->Properties.EditProperties.OnEditValueChanged = [&](TObject*) { ++changes; };
    // One edit does four things: it opens the dataset for editing, writes the field without
    // waiting for the row to be left, raises the change event once and moves the focus to the row.
    grid->EditRow(*cota, Variant(1));
    EXPECT_EQ(params.State(), dsEdit);
    EXPECT_EQ(params.FieldByName("COTA_FATURAMENTO_ATE")->AsInteger(), 1);
    EXPECT_EQ(grid->DisplayText(*cota), "Sim");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(grid->FocusedRow(), cota);
    EXPECT_THROW(grid->EditRow(*layout, Variant("L2")), EInvalidOperation);
    EXPECT_EQ(params.FieldByName("LAYOUT")->AsString(), "L1");
}

TEST_F(CxVerticalGrid, EnterMovesToTheNextEditorRow) {
    grid->OptionsBehavior.GoToNextCellOnEnter = true;
    grid->SetFocusedRow(cota);
    grid->DefaultKeyDown(VK_RETURN, {});
    EXPECT_EQ(grid->FocusedRow(), dias);
    // The walk leaves the category and reaches layout at the top level, although that row does not
    // allow editing.
    grid->DefaultKeyDown(VK_RETURN, {});
    EXPECT_EQ(grid->FocusedRow(), layout);
}

TEST(CxEditors, EditorsCarryTheirOwnClassNames) {
    auto form = MakeOwned<TForm>();
    EXPECT_EQ((new TcxDBCheckBox(form.get()))->ClassName(), "TcxDBCheckBox");
    EXPECT_EQ((new TcxDBRadioGroup(form.get()))->ClassName(), "TcxDBRadioGroup");
    EXPECT_EQ((new TcxButton(form.get()))->ClassName(), "TcxButton");
    auto* time = new TcxDBTimeEdit(form.get());
    // An empty time editor shows its mask and not an empty string.
    EXPECT_EQ(time->EditText(), "__:__");
    auto* button = new TcxButtonEdit(form.get());
    // Starts at -1, which is no button index, so a handler that was never called cannot pass for a
    // click.
    int clicked = -1;
    button->OnButtonClick = [&](TObject*, int index) { clicked = index; };
    button->ClickButton(1);
    EXPECT_EQ(clicked, 1);
}

} // namespace
