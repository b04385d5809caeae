// Data-aware controls and the plain data grid over a memory dataset.
#include "platform/data/DB.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/Forms.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

using namespace rtl;
using namespace testsupport;

namespace {

class DBControls : public ::testing::Test {
protected:
    // Fills orders and customers, binds their sources and creates an empty form. Each test adds
    // the controls it needs.
    void SetUp() override {
        orders.FieldDefs.Add("NUMERO", ftInteger);
        orders.FieldDefs.Add("CLIENTE", ftString, 30);
        orders.FieldDefs.Add("FECHADO", ftString, 1);
        orders.FieldDefs.Add("TIPO", ftString, 1);
        orders.FieldDefs.Add("EMISSAO", ftDateTime);
        orders.FieldDefs.Add("OBS", ftString, 200);
        orders.CreateDataSet();
        AddOrder(1, "ACME", "S", "V", 45000);
        AddOrder(2, "Frigo Sul", "N", "T", 45001);
        // Back to the first order, since appending leaves the cursor on the second. The controls
        // created later start out showing ACME.
        orders.First();
        source.SetDataSet(&orders);

        customers.FieldDefs.Add("CODIGO", ftInteger);
        customers.FieldDefs.Add("NOME", ftString, 30);
        customers.CreateDataSet();
        for (auto [code, name] : {std::pair{1, "ACME"}, std::pair{2, "Frigo Sul"}}) {
            customers.Append();
            customers.FieldByName("CODIGO")->SetAsInteger(code);
            customers.FieldByName("NOME")->SetAsString(name);
            customers.Post();
        }
        customerSource.SetDataSet(&customers);

        form = New<TForm>(&app.App());
        form->SetName("F_Pedido");
    }
    // Leaves OBS unset, so it is Null in both orders; the memo test relies on that.
    void AddOrder(int number, const char* customer, const char* closed, const char* kind, double date) {
        orders.Append();
        orders.FieldByName("NUMERO")->SetAsInteger(number);
        orders.FieldByName("CLIENTE")->SetAsString(customer);
        orders.FieldByName("FECHADO")->SetAsString(closed);
        orders.FieldByName("TIPO")->SetAsString(kind);
        // The date is a count of days from 30 December 1899, so 45000 is 15 March 2023.
        orders.FieldByName("EMISSAO")->SetAsDateTime(TDateTime(date));
        orders.Post();
    }
    // Creates a control of the given type, owned and parented by the form, and links it to the
    // orders. The record is loaded during linking, so a control whose value mapping is set
    // afterwards needs a DataLink().Reset().
    template <class T> T* Bound(const std::string& name, const std::string& field) {
        T* c = new T(form);
        c->SetName(name);
        c->SetParent(form);
        c->SetDataSource(&source);
        c->SetDataField(field);
        return c;
    }
    std::string Cliente() const { return orders.FieldByName("CLIENTE")->AsString(); }

    TDataSet orders{"Pedidos"};
    TDataSource source{"DataSource1"};
    TDataSet customers{"Clientes"};
    TDataSource customerSource{"DataSource2"};
    // Declared after the datasets and sources, so it is destroyed first and takes the form and its
    // bound controls with it while their data still exists.
    TestApplication app;
    TForm* form = nullptr;
};

TEST_F(DBControls, AnEditKeepsTheTypedTextApartFromTheFieldUntilExit) {
    auto* cliente = Bound<TDBEdit>("DBEdit1", "CLIENTE");
    auto* other = new TEdit(form);
    other->SetParent(form);
    form->Show();
    EXPECT_EQ(cliente->Text(), "ACME");
    // Typing opens the dataset for editing, but the text stays in the control; the field changes
    // only when the focus moves on.
    Retype(*cliente, "Nova Carne");
    EXPECT_EQ(orders.State(), dsEdit);
    EXPECT_EQ(Cliente(), "ACME");
    Focus(*other);
    EXPECT_EQ(Cliente(), "Nova Carne");
}

TEST_F(DBControls, ClearingTheActiveControlWritesTheEditsText) {
    auto* cliente = Bound<TDBEdit>("DBEdit1", "CLIENTE");
    std::vector<std::string> seenInExit;
    cliente->OnExit = [&](TObject*) { seenInExit.push_back(Cliente()); };
    form->Show();
    Retype(*cliente, "Outro");
    // Having no active control counts as leaving the edit, so the pending text is written although
    // no other control takes over.
    form->SetActiveControl(nullptr);
    EXPECT_EQ(Cliente(), "Outro");
    EXPECT_EQ(seenInExit, std::vector<std::string>{"Outro"}); // written before the exit handler
}

TEST_F(DBControls, PostWritesTheFocusedEditFirstAndEscDropsTyping) {
    auto* cliente = Bound<TDBEdit>("DBEdit1", "CLIENTE");
    form->Show();
    Retype(*cliente, "Tipado");
    // Escape throws the typed text away and shows the value of the field again.
    PressEsc(*form);
    EXPECT_EQ(cliente->Text(), "ACME");
    Retype(*cliente, "Gravado");
    // The edit still has the focus, so its text has not reached the field yet. Post first lets the
    // linked controls write, otherwise "Gravado" would be lost.
    orders.Post();
    EXPECT_EQ(Cliente(), "Gravado");
}

TEST_F(DBControls, ScrollingShowsTheNewRecord) {
    auto* cliente = Bound<TDBEdit>("DBEdit1", "CLIENTE");
    auto* text = Bound<TDBText>("DBText1", "NUMERO");
    orders.Next();
    EXPECT_EQ(cliente->Text(), "Frigo Sul");
    EXPECT_EQ(text->Caption(), "2");
}

TEST_F(DBControls, AReadOnlyFieldCannotBeTypedInto) {
    auto* cliente = Bound<TDBEdit>("DBEdit1", "CLIENTE");
    // Set after the edit was bound: the read-only state is looked up when typing starts, and the
    // dataset is not even put into edit mode.
    orders.FieldByName("CLIENTE")->ReadOnly = true;
    form->Show();
    Type(*cliente, "x");
    EXPECT_EQ(orders.State(), dsBrowse);
    EXPECT_EQ(cliente->Text(), "ACME");
}

TEST_F(DBControls, CheckBoxWithItsOwnValuesWritesAtOnce) {
    auto* fechado = Bound<TDBCheckBox>("DBCheckBox1", "FECHADO");
    fechado->ValueChecked = "S";
    fechado->ValueUnchecked = "N";
    // The box was loaded before it knew its values. The reset compares the field again, so "S" now
    // counts as checked.
    fechado->DataLink().Reset();
    int clicks = 0;
    fechado->OnClick = [&](TObject*) { ++clicks; };
    EXPECT_TRUE(fechado->Checked());
    form->Show();
    Click(*fechado);
    // Unlike a text edit, the box writes at the click and does not wait for the focus to leave.
    EXPECT_EQ(orders.FieldByName("FECHADO")->AsString(), "N");
    EXPECT_FALSE(fechado->Checked());
    EXPECT_EQ(clicks, 1);
    orders.Post();
    orders.Next();
    EXPECT_FALSE(fechado->Checked());
    EXPECT_EQ(clicks, 1); // showing a record is no click
}

// Items and Values are matched by position: "Venda" goes with "V" and "Transferência" with "T".
// Both lists must be filled before the reset, which then finds "V" at index 0.
TEST_F(DBControls, RadioGroupMapsItemsToValues) {
    auto* tipo = Bound<TDBRadioGroup>("DBRadioGroup1", "TIPO");
    tipo->Items().Add("Venda");
    tipo->Items().Add("Transferência");
    tipo->Values().Add("V");
    tipo->Values().Add("T");
    tipo->DataLink().Reset();
    EXPECT_EQ(tipo->ItemIndex(), 0);
    tipo->Pick(1);
    EXPECT_EQ(orders.FieldByName("TIPO")->AsString(), "T");
    EXPECT_EQ(tipo->Value(), "T");
}

TEST_F(DBControls, LookupComboShowsTheListTextOfTheKey) {
    orders.FieldDefs.Clear();
    auto* combo = new TDBLookupComboBox(form);
    // The field holds a key and the list source supplies its text: NUMERO 1 is looked up in CODIGO
    // and shows as "ACME".
    combo->ListSource = &customerSource;
    combo->KeyField = "CODIGO";
    combo->ListField = "NOME";
    combo->SetDataSource(&source);
    combo->SetDataField("NUMERO");
    EXPECT_EQ(combo->Text(), "ACME");
    // The argument is the key and not a position: 2 is the CODIGO of Frigo Sul.
    combo->Pick(2);
    EXPECT_EQ(orders.FieldByName("NUMERO")->AsInteger(), 2);
    EXPECT_EQ(combo->Text(), "Frigo Sul");
}

TEST_F(DBControls, DateEditWritesADateOrClearsTheField) {
    auto* emissao = Bound<TDBDateEdit>("DBDateEdit1", "EMISSAO");
    auto* other = new TEdit(form);
    other->SetParent(form);
    EXPECT_EQ(emissao->Text(), DateToStr(TDateTime(45000)));
    form->Show();
    // Only the digits are typed, day first, and the mask supplies the separators: 01022024 is read
    // as 1 February 2024.
    Retype(*emissao, "01022024");
    Focus(*other);
    EXPECT_EQ(orders.FieldByName("EMISSAO")->AsDateTime().Value(), EncodeDate(2024, 2, 1).Value());
    Focus(*emissao); // entering selects everything
    PressKey(*form, VK_DELETE);
    EXPECT_EQ(emissao->EditText(), "__/__/____");
    Focus(*other);
    // Leaving the empty mask stores Null and does not fail as an invalid date.
    EXPECT_TRUE(orders.FieldByName("EMISSAO")->IsNull());
}

TEST_F(DBControls, AMemoWritesOnExit) {
    auto* obs = Bound<TDBMemo>("DBMemo1", "OBS");
    auto* other = new TEdit(form);
    other->SetParent(form);
    form->Show();
    Type(*obs, "linha");
    EXPECT_TRUE(orders.FieldByName("OBS")->IsNull());
    Focus(*other);
    EXPECT_EQ(orders.FieldByName("OBS")->AsString(), "linha");
}

TEST_F(DBControls, GridColumnsFieldsSelectionAndTitleClicks) {
    auto* grid = new TDBGrid(form);
    grid->SetParent(form);
    grid->SetDataSource(&source);
    // Adding columns by hand replaces the default ones, so index 2 is TIPO here and not FECHADO,
    // the third field of the dataset.
    for (const char* f : {"NUMERO", "CLIENTE", "TIPO"})
        grid->Columns().Add().FieldName = f;
    grid->Columns()[1].Title.Caption = "Cliente";
    EXPECT_EQ(grid->SelectedIndex(), 0);
    EXPECT_EQ(grid->SelectedField(), orders.FieldByName("NUMERO"));
    grid->SetSelectedIndex(2);
    EXPECT_EQ(grid->SelectedField()->FieldName, "TIPO");

    std::string clicked;
    grid->OnTitleClick = [&](TColumn* c) { clicked = c->Title.Caption; };
    EXPECT_TRUE(grid->ClickTitle(1));
    EXPECT_EQ(clicked, "Cliente");

    grid->Options.Include(dgMultiSelect);
    // Marks the row the dataset stands on. The selection is held as bookmarks, so it stays with
    // the record when the cursor moves on, and the next row starts out unselected.
    grid->SelectedRows().SetCurrentRowSelected(true);
    orders.Next();
    EXPECT_FALSE(grid->SelectedRows().CurrentRowSelected());
    grid->SelectedRows().SetCurrentRowSelected(true);
    ASSERT_EQ(grid->SelectedRows().Count(), 2);
    // Entry 0 is the row of order 1, and its bookmark takes the dataset back there.
    orders.GotoBookmark(grid->SelectedRows()[0]);
    EXPECT_EQ(orders.FieldByName("NUMERO")->AsInteger(), 1);
}

TEST_F(DBControls, AGridWithoutDeclaredColumnsFollowsTheFieldsOfEachOpening) {
    auto* grid = new TDBGrid(form);
    grid->SetDataSource(&source);
    // Without declared columns there is one for each of the six fields, titled with the field
    // name.
    ASSERT_EQ(grid->Columns().Count(), 6);
    EXPECT_EQ(grid->Columns()[1].FieldName, "CLIENTE");
    EXPECT_EQ(grid->Columns()[1].Title.Caption, "CLIENTE");
    // An after-open handler sees the new columns and may hide some.
    orders.AfterOpen = [grid](TDataSet*) {
        for (int i = 0; i < grid->Columns().Count(); ++i) {
            if (grid->Columns()[i].FieldName == "OBS") grid->Columns()[i].Visible = false;
        }
    };
    grid->Options.Include(dgMultiSelect);
    grid->SelectedRows().SetCurrentRowSelected(true);
    // Closing empties the selection, as its bookmarks belong to the data that was open.
    orders.Close();
    EXPECT_EQ(grid->SelectedRows().Count(), 0);
    // The default columns are built again before the handler runs. In the other order the handler
    // would hide an old column and the new OBS would be visible.
    orders.Open();
    ASSERT_NE(grid->Columns().Find("OBS"), nullptr);
    EXPECT_FALSE(grid->Columns().Find("OBS")->Visible);
    grid->Columns().Add().FieldName = "NUMERO"; // declared columns replace the default ones
    EXPECT_EQ(grid->Columns().Count(), 1);
}

TEST_F(DBControls, GridKeysMoveRowsAndColumns) {
    auto* grid = new TDBGrid(form);
    grid->SetParent(form);
    grid->SetDataSource(&source);
    for (const char* f : {"NUMERO", "CLIENTE"})
        grid->Columns().Add().FieldName = f;
    form->Show();
    Focus(*grid);
    // Moves the row by moving the dataset, so the record number shows the effect.
    PressKey(*form, VK_DOWN);
    EXPECT_EQ(orders.RecNo(), 2);
    PressKey(*form, VK_RIGHT);
    EXPECT_EQ(grid->SelectedIndex(), 1);
    PressKey(*form, VK_RIGHT); // stays on the last column
    EXPECT_EQ(grid->SelectedIndex(), 1);
    // Arrow keys stay inside the grid, even at its edge, and do not pass the focus to another
    // control.
    EXPECT_EQ(form->ActiveControl(), grid);
}

} // namespace
