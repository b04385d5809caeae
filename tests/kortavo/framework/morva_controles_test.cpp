// The routines that work on windows: locking controls by kind, check-box preferences per user and
// window, and exporting a grid to a spreadsheet file read back by independent readers.
#include "kortavo/framework/NumEdit.h"
#include "kortavo/framework/U_MORVA.h"
#include "platform/core/IniFiles.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/cxEdit.h"
#include "platform/vcl/cxGrid.h"
#include "tests/kortavo/framework/morva_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace kortavo::testing {
namespace {

namespace fs = std::filesystem;
using namespace rtl;

// Names get a suffix per parent, so the same kind can sit at two depths of one window.
template <class T> T* Cria(TComponent* owner, const std::string& nome, TWinControl* pai) {
    // Component names must be unique within an owner. The lookup runs before the new control has a
    // name, so it finds only earlier ones: a second "Edit1" placed in Panel2 becomes
    // "Edit1_Panel2". There is one fallback only, so a third use needs a parent with another name.
    T* c = new T(owner);
    c->SetName(owner->FindComponent(nome) == nullptr ? nome : nome + "_" + pai->Name());
    c->SetParent(pai);
    return c;
}

// ---- HabilitaControles

enum class Efeito { SomenteLeitura, Desabilita, Nada };

// Holds a factory instead of a control, because each kind is built twice, once for each depth.
struct ControleCaso {
    const char* name;
    std::function<TControl*(TComponent* owner, TWinControl* pai)> cria;
    // What locking must do to this kind. With SomenteLeitura the control stays enabled and only
    // refuses edits.
    Efeito efeito;
};

// A control that is no TCustomEdit counts as not read-only, so the same check can run over every
// row of the table.
bool SomenteLeitura(TControl* c) {
    auto* e = dynamic_cast<TCustomEdit*>(c);
    return e != nullptr && e->ReadOnly();
}

TEST(HabilitaControles, LocksEachKindInNestedContainersAndGivesItBack) {
    // The expectation goes by exact kind, not by family: cxDBCheckBox is disabled while cxCheckBox
    // is untouched, and DBLookupComboBox is disabled while ComboBox is not. Nada rows pin the
    // kinds that must be left alone.
    const std::vector<ControleCaso> rows = {
        {"Edit", [](TComponent* o, TWinControl* p) { return Cria<TEdit>(o, "Edit1", p); },
         Efeito::SomenteLeitura},
        {"DBEdit", [](TComponent* o, TWinControl* p) { return Cria<TDBEdit>(o, "DBEdit1", p); },
         Efeito::SomenteLeitura},
        {"MaskEdit", [](TComponent* o, TWinControl* p) { return Cria<TMaskEdit>(o, "MaskEdit1", p); },
         Efeito::Desabilita},
        {"Memo", [](TComponent* o, TWinControl* p) { return Cria<TMemo>(o, "Memo1", p); },
         Efeito::Desabilita},
        {"NumEdit", [](TComponent* o, TWinControl* p) { return Cria<TNumEdit>(o, "NumEdit1", p); },
         Efeito::Desabilita},
        {"Button", [](TComponent* o, TWinControl* p) { return Cria<TButton>(o, "Button1", p); },
         Efeito::Desabilita},
        {"BitBtn", [](TComponent* o, TWinControl* p) { return Cria<TBitBtn>(o, "BitBtn1", p); },
         Efeito::Desabilita},
        {"SpeedButton",
         [](TComponent* o, TWinControl* p) { return Cria<TSpeedButton>(o, "SpeedButton1", p); },
         Efeito::Desabilita},
        {"RadioGroup", [](TComponent* o, TWinControl* p) { return Cria<TRadioGroup>(o, "RadioGroup1", p); },
         Efeito::Desabilita},
        {"DBRadioGroup",
         [](TComponent* o, TWinControl* p) { return Cria<TDBRadioGroup>(o, "DBRadioGroup1", p); },
         Efeito::Desabilita},
        {"CheckBox", [](TComponent* o, TWinControl* p) { return Cria<TCheckBox>(o, "CheckBox1", p); },
         Efeito::Desabilita},
        {"DBCheckBox", [](TComponent* o, TWinControl* p) { return Cria<TDBCheckBox>(o, "DBCheckBox1", p); },
         Efeito::Desabilita},
        {"DBLookupComboBox",
         [](TComponent* o, TWinControl* p) { return Cria<TDBLookupComboBox>(o, "DBLookupComboBox1", p); },
         Efeito::Desabilita},
        {"cxGrid", [](TComponent* o, TWinControl* p) { return Cria<TcxGrid>(o, "cxGrid1", p); },
         Efeito::Desabilita},
        {"DBDateEdit", [](TComponent* o, TWinControl* p) { return Cria<TDBDateEdit>(o, "DBDateEdit1", p); },
         Efeito::Desabilita},
        {"cxRadioGroup",
         [](TComponent* o, TWinControl* p) { return Cria<TcxRadioGroup>(o, "cxRadioGroup1", p); },
         Efeito::Desabilita},
        {"cxDBRadioGroup",
         [](TComponent* o, TWinControl* p) { return Cria<TcxDBRadioGroup>(o, "cxDBRadioGroup1", p); },
         Efeito::Desabilita},
        {"cxDBCheckBox",
         [](TComponent* o, TWinControl* p) { return Cria<TcxDBCheckBox>(o, "cxDBCheckBox1", p); },
         Efeito::Desabilita},
        {"cxDateEdit", [](TComponent* o, TWinControl* p) { return Cria<TcxDateEdit>(o, "cxDateEdit1", p); },
         Efeito::Desabilita},
        {"cxDBDateEdit",
         [](TComponent* o, TWinControl* p) { return Cria<TcxDBDateEdit>(o, "cxDBDateEdit1", p); },
         Efeito::Desabilita},
        {"cxButton", [](TComponent* o, TWinControl* p) { return Cria<TcxButton>(o, "cxButton1", p); },
         Efeito::Desabilita},
        {"cxTextEdit", [](TComponent* o, TWinControl* p) { return Cria<TcxTextEdit>(o, "cxTextEdit1", p); },
         Efeito::Nada},
        {"cxCheckBox", [](TComponent* o, TWinControl* p) { return Cria<TcxCheckBox>(o, "cxCheckBox1", p); },
         Efeito::Nada},
        {"cxDBTextEdit",
         [](TComponent* o, TWinControl* p) { return Cria<TcxDBTextEdit>(o, "cxDBTextEdit1", p); },
         Efeito::Nada},
        {"Label", [](TComponent* o, TWinControl* p) { return Cria<TLabel>(o, "Label1", p); }, Efeito::Nada},
        {"ComboBox", [](TComponent* o, TWinControl* p) { return Cria<TComboBox>(o, "ComboBox1", p); },
         Efeito::Nada},
        {"ListBox", [](TComponent* o, TWinControl* p) { return Cria<TListBox>(o, "ListBox1", p); },
         Efeito::Nada},
    };
    auto form = MakeOwned<TForm>();
    // The nesting is form, Panel1, GroupBox1, Panel2. The form owns all of it, so the plain
    // pointers stay valid until the end of the test.
    TPanel* externo = Cria<TPanel>(form.get(), "Panel1", form.get());
    TGroupBox* grupo = Cria<TGroupBox>(form.get(), "GroupBox1", externo);
    TPanel* interno = Cria<TPanel>(form.get(), "Panel2", grupo);
    std::vector<TControl*> criados;
    // Each kind once at each depth: directly in the container and two containers down.
    for (const auto& r : rows)
        criados.push_back(r.cria(form.get(), externo));
    // The same order as the first pass, so the control for row n sits at n and at n + rows.size().
    // The checks below depend on that.
    for (const auto& r : rows) {
        criados.push_back(r.cria(form.get(), interno));
    }

    HabilitaControles(form.get(), false);
    for (std::size_t i = 0; i < criados.size(); ++i) {
        // With 27 rows there are 54 controls: index 3 is the Memo in Panel1, and index 30 gives 30
        // % 27 = 3, the Memo in Panel2.
        const ControleCaso& r = rows[i % rows.size()];
        const std::string quem = std::string(r.name) + (i >= rows.size() ? " nested" : "");
        // Both properties are checked for every row, so a kind that should be disabled must not
        // turn read-only as well, and the reverse.
        EXPECT_EQ(criados[i]->Enabled(), r.efeito != Efeito::Desabilita) << quem;
        EXPECT_EQ(SomenteLeitura(criados[i]), r.efeito == Efeito::SomenteLeitura) << quem;
    }
    EXPECT_TRUE(externo->Enabled() && grupo->Enabled() && interno->Enabled()) << "containers are left alone";

    // Unlocking must undo both ways of locking. The Nada rows pass too, since they were never
    // changed.
    HabilitaControles(form.get(), true);
    for (std::size_t i = 0; i < criados.size(); ++i) {
        EXPECT_TRUE(criados[i]->Enabled()) << rows[i % rows.size()].name;
        EXPECT_FALSE(SomenteLeitura(criados[i])) << rows[i % rows.size()].name;
    }
}

TEST(HabilitaControles, OnlyInsideTheContainerGiven) {
    auto form = MakeOwned<TForm>();
    TPanel* a = Cria<TPanel>(form.get(), "PanelA", form.get());
    TPanel* b = Cria<TPanel>(form.get(), "PanelB", form.get());
    TButton* dentro = Cria<TButton>(form.get(), "B_Dentro", a);
    TButton* fora = Cria<TButton>(form.get(), "B_Fora", b);
    // Only PanelA is passed. The button in its sibling PanelB has the same owner, so a walk over
    // owned components instead of child controls would fail here.
    HabilitaControles(a, false);
    EXPECT_FALSE(dentro->Enabled());
    EXPECT_TRUE(fora->Enabled());
    // A null container is accepted and simply does nothing visible.
    EXPECT_NO_THROW(HabilitaControles(nullptr, false));
}

// ---- preferences

class Preferencias : public MorvaFixture {
protected:
    void SetUp() override {
        MorvaFixture::SetUp();
        // The routine writes "<temp>/<form>.INI"; ctest runs these tests side by side, so each test
        // process gets a temporary folder of its own.
        const char* antes = std::getenv("TMPDIR");
        // Copied into a string because the pointer from getenv may not survive the setenv below.
        tmpdirAntes = antes != nullptr ? std::optional<std::string>(antes) : std::nullopt;
        // temp_directory_path reads TMPDIR on POSIX systems, so this has to be worked out before
        // the variable is changed.
        pasta =
            fs::temp_directory_path() /
            ("morva-pref-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // The folder must exist before TMPDIR names it: temp_directory_path reports an error for a
        // path that is no directory.
        fs::create_directories(pasta);
        setenv("TMPDIR", pasta.c_str(), 1);
        form = MakeOwned<TForm>();
        // The same text as kForm, the key under which the tests save and read.
        form->SetName("F_PreferenciaTeste");
        GroupBox1 = Cria<TGroupBox>(form.get(), "GroupBox1", form.get());
        TPanel* p1 = Cria<TPanel>(form.get(), "Panel1", GroupBox1);
        TPanel* p2 = Cria<TPanel>(form.get(), "Panel2", p1);
        // The tree is GroupBox1 holding Panel1 and CheckBox4, Panel1 holding Panel2, CheckBox1 and
        // CheckBox2, and Panel2 holding CheckBox3. The vector goes by number instead, and the
        // states given to Marca and returned by Estados follow the vector.
        caixas = {Cria<TCheckBox>(form.get(), "CheckBox1", p1), Cria<TCheckBox>(form.get(), "CheckBox2", p1),
                  Cria<TCheckBox>(form.get(), "CheckBox3", p2),
                  Cria<TCheckBox>(form.get(), "CheckBox4", GroupBox1)};
        // A sibling of the group box: saving and loading must both pass it by.
        fora = Cria<TCheckBox>(form.get(), "CheckBoxFora", form.get());
    }
    // The form goes first, while the base fixture is still up, and TMPDIR is put back before its
    // folder is deleted.
    void TearDown() override {
        form.reset();
        if (tmpdirAntes)
            setenv("TMPDIR", tmpdirAntes->c_str(), 1);
        else
            unsetenv("TMPDIR");
        // With an error code a failed removal does not throw, so the base TearDown still runs.
        std::error_code ec;
        fs::remove_all(pasta, ec);
        MorvaFixture::TearDown();
    }
    // estados needs one entry for each box, in the order of caixas; the index is not checked.
    void Marca(std::vector<bool> estados) {
        for (std::size_t i = 0; i < caixas.size(); ++i)
            caixas[i]->SetChecked(estados[i]);
    }
    std::vector<bool> Estados() const {
        std::vector<bool> out;
        for (TCheckBox* c : caixas)
            out.push_back(c->Checked());
        return out;
    }
    // Reads the stored column directly, without LePreferenciaUsuario, so a mistake made alike in
    // saving and loading cannot hide. The blob's bytes come back as text, and a null value as a
    // marker that no saved text would equal.
    std::string Guardado() {
        server::Value v =
            Scalar("select preferencia from morva.preferencia_usuario where username = 'MORVA' and form = :f",
                   {{"F", kForm}});
        if (v.isNull()) return "<null>";
        const server::Blob& b = v.asBlob();
        return std::string(b.begin(), b.end());
    }

    static constexpr const char* kForm = "F_PreferenciaTeste";
    // Empty when TMPDIR was not set at all; TearDown then unsets it instead of restoring a value.
    std::optional<std::string> tmpdirAntes;
    fs::path pasta;
    Owned<TForm> form;
    TGroupBox* GroupBox1 = nullptr;
    std::vector<TCheckBox*> caixas;
    TCheckBox* fora = nullptr;
};

TEST_F(Preferencias, RoundTripOverCheckBoxesNestedInPanels) {
    Marca({true, false, true, false});
    fora->SetChecked(true);
    GravaPreferenciaUsuario(kForm, GroupBox1);
    // The saved text is parsed as an INI file, with one section for each check box.
    const TMemIniFile guardado(Guardado());
    TStringList secoes;
    guardado.ReadSections(secoes);
    // In the order of the control tree: Panel2 sits before the boxes of Panel1.
    EXPECT_EQ(secoes.Lines(), (std::vector<std::string>{"CheckBox3", "CheckBox1", "CheckBox2", "CheckBox4"}));
    const std::vector<std::pair<const char*, const char*>> valores = {
        {"CheckBox1", "True"}, {"CheckBox2", "False"}, {"CheckBox3", "True"}, {"CheckBox4", "False"}};
    // The default "?" makes a missing key fail instead of passing for a stored False.
    for (const auto& [secao, valor] : valores)
        EXPECT_EQ(guardado.ReadString(secao, "Checked", "?"), valor) << secao;

    // Every box is turned to the opposite of what was saved, so loading has to change all four.
    // The outside box was on when saving and is off now; had it been stored, loading would switch
    // it on again.
    Marca({false, true, false, true});
    fora->SetChecked(false);
    LePreferenciaUsuario(kForm, GroupBox1);
    EXPECT_EQ(Estados(), (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(fora->Checked()) << "outside the group box";
    EXPECT_FALSE(fs::exists(fs::path(DiretorioTemporario()) / (kForm + std::string(".INI"))))
        << "no file of a fixed name";
}

// A link planted at the old fixed name leads nowhere: the file it points at keeps its bytes.
TEST_F(Preferencias, ALinkPlantedAtTheOldNameIsNotFollowed) {
    // The process id keeps the target's name apart from that of another run.
    const fs::path alvo = fs::path(DiretorioTemporario()) / ("morva-alvo-" + std::to_string(::getpid()));
    const fs::path armadilha = fs::path(DiretorioTemporario()) / (kForm + std::string(".INI"));
    { std::ofstream(alvo) << "conteudo de outro"; }
    // create_symlink fails when the name already exists, so a leftover is removed first.
    fs::remove(armadilha);
    fs::create_symlink(alvo, armadilha);
    Marca({true, false, true, false});
    GravaPreferenciaUsuario(kForm, GroupBox1);
    // Clears the boxes, so the pattern checked below can only come from the stored row.
    Marca({false, false, false, false});
    LePreferenciaUsuario(kForm, GroupBox1);
    EXPECT_EQ(Estados(), (std::vector<bool>{true, false, true, false}));
    // Reads the target itself: if the save had written through the link, these bytes would have
    // changed.
    std::ifstream lido(alvo);
    std::string conteudo((std::istreambuf_iterator<char>(lido)), std::istreambuf_iterator<char>());
    EXPECT_EQ(conteudo, "conteudo de outro");
    // Removes the link and not its target, which is why the target needs its own call.
    fs::remove(armadilha);
    fs::remove(alvo);
}

TEST_F(Preferencias, SavingAgainUpdatesTheOneRowOfTheUserAndForm) {
    Marca({true, true, true, true});
    GravaPreferenciaUsuario(kForm, GroupBox1);
    Marca({false, false, false, false});
    GravaPreferenciaUsuario(kForm, GroupBox1);
    // The same user under another form name must get a second row, and the row of the first form
    // must stay single.
    GravaPreferenciaUsuario("F_Outra", GroupBox1);
    EXPECT_EQ(Count("select count(*) from morva.preferencia_usuario where form = 'F_PreferenciaTeste'"), 1);
    EXPECT_EQ(Count("select count(*) from morva.preferencia_usuario"), 2);
    // The second save wins: its value replaces the one from the first, with CR LF line ends in the
    // stored text.
    EXPECT_NE(Guardado().find("[CheckBox1]\r\nChecked=False"), std::string::npos);
    // Two rows with two different ids, so the new row did not reuse the key of the first.
    EXPECT_EQ(Count("select count(distinct id_preferencia_usuario) from morva.preferencia_usuario"), 2);
}

TEST_F(Preferencias, AValueThatIsNoBooleanLeavesItsBoxAsItWas) {
    // Four situations in one text: CheckBox1 has a value that is no boolean, CheckBox2 a proper
    // one, CheckBox3 a section without the Checked key, and CheckBox4 no section at all.
    const std::string texto =
        "[CheckBox1]\r\nChecked=Talvez\r\n[CheckBox2]\r\nChecked=False\r\n[CheckBox3]\r\nOutra=1\r\n";
    // Inserted directly, because saving check boxes would not produce such a text.
    Run("insert into morva.preferencia_usuario (id_preferencia_usuario, username, form, preferencia) "
        "values (1, 'MORVA', :f, :p)",
        {{"F", kForm}, {"P", server::Value(server::Blob(texto.begin(), texto.end()))}});
    // All start on, so only CheckBox2 may change. A box that wrongly fell back to off would show
    // up.
    Marca({true, true, true, true});
    LePreferenciaUsuario(kForm, GroupBox1);
    EXPECT_EQ(Estados(), (std::vector<bool>{true, false, true, true}));
}

TEST_F(Preferencias, AnotherUsersRowIsNotRead) {
    // The opposite of what Marca sets for the first two boxes, so reading this row by mistake
    // would flip both.
    const std::string texto = "[CheckBox1]\r\nChecked=False\r\n[CheckBox2]\r\nChecked=True\r\n";
    Run("insert into morva.preferencia_usuario (id_preferencia_usuario, username, form, preferencia) "
        "values (100, 'OUTRO', :f, :p)",
        {{"F", kForm}, {"P", server::Value(server::Blob(texto.begin(), texto.end()))}});
    Marca({true, false, true, false});
    LePreferenciaUsuario(kForm, GroupBox1);
    EXPECT_EQ(Estados(), (std::vector<bool>{true, false, true, false}));
    // Saving must add a row for the current user beside the other one; an update that matched on
    // the form alone would leave the count at 1.
    GravaPreferenciaUsuario(kForm, GroupBox1);
    EXPECT_EQ(Count("select count(*) from morva.preferencia_usuario where form = 'F_PreferenciaTeste'"), 2);
}

TEST_F(Preferencias, NothingStoredLeavesEveryBox) {
    // A mixed pattern, so a reset to all on or to all off would both be noticed.
    Marca({true, false, true, false});
    LePreferenciaUsuario(kForm, GroupBox1);
    EXPECT_EQ(Estados(), (std::vector<bool>{true, false, true, false}));
}

// ---- ExportaGrid

// Prints "<row> <col> <kind> <value>" for every non-empty cell of the first sheet.
constexpr const char* kLeitor = R"PY(
import sys, datetime
path = sys.argv[1]
def show(r, c, kind, value):
    print(r, c, kind, value)
if path.lower().endswith(".xls"):
    import xlrd
    book = xlrd.open_workbook(path)
    sh = book.sheet_by_index(0)
    for r in range(sh.nrows):
        for c in range(sh.ncols):
            cell = sh.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            if cell.ctype == xlrd.XL_CELL_NUMBER:
                show(r, c, "number", repr(float(cell.value)))
            elif cell.ctype == xlrd.XL_CELL_DATE:
                show(r, c, "date", xlrd.xldate.xldate_as_datetime(cell.value, book.datemode).date().isoformat())
            else:
                show(r, c, "text", cell.value)
else:
    import openpyxl
    ws = openpyxl.load_workbook(path).worksheets[0]
    for row in ws.iter_rows():
        for cell in row:
            v = cell.value
            if v is None:
                continue
            r, c = cell.row - 1, cell.column - 1
            if isinstance(v, datetime.datetime):
                show(r, c, "date", v.date().isoformat())
            elif isinstance(v, (int, float)) and not isinstance(v, bool):
                show(r, c, "number", repr(float(v)))
            else:
                show(r, c, "text", v)
)PY";

// Builds a grid in memory, exports it with scripted dialog answers, and reads the file in a
// separate Python process, so the result is judged by other libraries than the code that wrote it.
class Exportacao : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, which
        // afterwards holds the real folder name.
        std::string modelo = (fs::temp_directory_path() / "kortavo-exporta-XXXXXX").string();
        ASSERT_NE(mkdtemp(modelo.data()), nullptr);
        pasta = modelo;
        // The temporary stream closes at the end of the statement, so the script is fully on disk
        // before Python opens it.
        std::ofstream(pasta / "leitor.py") << kLeitor;

        form = MakeOwned<TForm>();
        grid = Cria<TcxGrid>(form.get(), "cxGrid1", form.get());
        TcxGridLevel* nivel = grid->Levels().Add();
        view = new TcxGridTableView(form.get());
        view->SetName("cxGrid1TableView1");
        nivel->SetGridView(view);
        TcxGridColumn* codigo = view->CreateColumn();
        codigo->Caption = "Código";
        TcxGridColumn* produto = view->CreateColumn();
        produto->Caption = "Produto";
        // Hidden but filled in every record. It must not appear in the sheet, and it must leave no
        // gap: Peso is the fourth column created, yet it is expected in sheet column 2.
        TcxGridColumn* oculto = view->CreateColumn();
        oculto->Caption = "Oculto";
        oculto->Visible = false;
        TcxGridColumn* peso = view->CreateColumn();
        peso->Caption = "Peso";
        TcxGridColumn* entrega = view->CreateColumn();
        entrega->Caption = "Entrega";
        struct Linha {
            int codigo;
            const char* produto;
            double peso;
            TDateTime entrega;
        };
        // Integers, texts, fractions and dates, so each cell kind the reader can report occurs.
        // The weight 7 is a whole number held in a double.
        const Linha linhas[] = {{10, "Picanha", 12.5, EncodeDate(2026, 1, 5)},
                                {20, "Costela", 30.25, EncodeDate(2026, 2, 6)},
                                {30, "Fraldinha", 7, EncodeDate(2026, 3, 7)}};
        for (const Linha& l : linhas) {
            // AppendRecord gives the index of the new record, and SetValues takes that index and
            // then the column's.
            int r = view->DataController().AppendRecord();
            view->DataController().SetValues(r, codigo->Index(), Variant(l.codigo));
            view->DataController().SetValues(r, produto->Index(), Variant(l.produto));
            view->DataController().SetValues(r, oculto->Index(), Variant("x"));
            view->DataController().SetValues(r, peso->Index(), Variant(l.peso));
            view->DataController().SetValues(r, entrega->Index(), Variant(l.entrega));
        }
        view->SelectRecord(1, true); // a selection must not narrow the export
    }
    void TearDown() override {
        form.reset();
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }

    // Returns what the script prints, one entry for each line. The paths go between single quotes
    // in a shell command, so spaces are fine but a path must not contain a single quote.
    std::vector<std::string> LeDeVolta(const fs::path& arquivo) {
        const std::string cmd =
            "/usr/bin/python3 '" + (pasta / "leitor.py").string() + "' '" + arquivo.string() + "'";
        FILE* pipe = popen(cmd.c_str(), "r");
        // Returned as a line, so the caller's comparison fails and shows the reason.
        if (pipe == nullptr) return {"popen failed"};
        std::string out;
        char buf[4096];
        std::size_t n = 0;
        // Reads to the end before pclose, otherwise the script could block on a full pipe while
        // this side waits for it.
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
            out.append(buf, n);
        // A status other than zero means that the script failed, for instance on a file it could
        // not open.
        EXPECT_EQ(pclose(pipe), 0) << out;
        std::vector<std::string> linhas;
        std::size_t ini = 0;
        // ini marks where the next line starts. For "a\nb\n" the breaks are at 1 and 3: the first
        // gives "a" and moves ini to 2, the second gives "b" and moves it to 4, where the search
        // ends. Text after the last break would be dropped, but print ends each line with one.
        for (std::size_t p = out.find('\n'); p != std::string::npos; p = out.find('\n', ini)) {
            linhas.push_back(out.substr(ini, p - ini));
            ini = p + 1;
        }
        return linhas;
    }

    fs::path pasta;
    Owned<TForm> form;
    TcxGrid* grid = nullptr;
    TcxGridTableView* view = nullptr;
    testsupport::ScriptedDialogs dialogs;
};

// Row, column, kind and value, counted from zero, with the captions in row 0. The reader turns
// numbers into floats, so the integer 10 appears as 10.0. One list serves both formats.
const std::vector<std::string> kEsperado = {
    "0 0 text Código", "0 1 text Produto",   "0 2 text Peso",    "0 3 text Entrega",
    "1 0 number 10.0", "1 1 text Picanha",   "1 2 number 12.5",  "1 3 date 2026-01-05",
    "2 0 number 20.0", "2 1 text Costela",   "2 2 number 30.25", "2 3 date 2026-02-06",
    "3 0 number 30.0", "3 1 text Fraldinha", "3 2 number 7.0",   "3 3 date 2026-03-07",
};

TEST_F(Exportacao, BothFormatsReadBackWithEveryShownRecord) {
    // The capitals in the second name check that the extension is recognised whatever its case.
    for (const char* nome : {"grid.xlsx", "grid.XLS"}) {
        const fs::path arquivo = pasta / nome;
        // The save dialog answers first, then the closing message; Pending at 0 shows that both
        // came up.
        dialogs.ExpectKind(TDialogKind::SaveFile, mrOk, arquivo.string());
        dialogs.Expect("Exportação do grid concluída.", mrOk);
        ExportaGrid(grid);
        EXPECT_EQ(dialogs.Pending(), 0) << nome;
        EXPECT_EQ(LeDeVolta(arquivo), kEsperado) << nome;
    }
    // Calls pile up over both passes, two for each, so 0 and 1 are the save dialog and the closing
    // message of the first file.
    const DialogRequest& pedido = dialogs.Calls()[0].Request;
    EXPECT_EQ(pedido.Caption, "Exportar dados do grid");
    EXPECT_EQ(pedido.Filter, "Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS");
    EXPECT_EQ(dialogs.Calls()[1].Request.Icon, mtInformation);
}

TEST_F(Exportacao, AnUnsupportedExtensionRaisesAfterTheFileWasChosen) {
    const fs::path arquivo = pasta / "grid.csv";
    dialogs.ExpectKind(TDialogKind::SaveFile, mrOk, arquivo.string());
    try {
        ExportaGrid(grid);
        // Without this the test would pass when nothing is thrown, since the check sits in the
        // catch block.
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Extensão de arquivo não suportada!");
    }
    // The refusal must come before anything is written, so not even an empty file may remain.
    EXPECT_FALSE(fs::exists(arquivo));
}

TEST_F(Exportacao, CancellingTheDialogEndsSilently) {
    dialogs.ExpectKind(TDialogKind::SaveFile, mrCancel);
    EXPECT_NO_THROW(ExportaGrid(grid));
    // One call only: neither a closing message nor an error follows the cancelled dialog.
    EXPECT_EQ(dialogs.Calls().size(), 1u);
}

TEST_F(Exportacao, AnExistingFileIsReplacedOnlyWhenTheUserSaysYes) {
    const fs::path arquivo = pasta / "existente.xlsx";
    std::ofstream(arquivo) << "antigo";

    dialogs.ExpectKind(TDialogKind::SaveFile, mrOk, arquivo.string());
    // After No there is no closing message to script. The question must therefore be the last
    // call, and the old bytes must still be there.
    dialogs.Expect("Arquivo já existe. Deseja substituí-lo?", mrNo);
    ExportaGrid(grid);
    EXPECT_EQ(dialogs.Calls().back().Request.Buttons, mbYesNo);
    std::ifstream antigo(arquivo);
    std::string conteudo((std::istreambuf_iterator<char>(antigo)), std::istreambuf_iterator<char>());
    EXPECT_EQ(conteudo, "antigo");

    // The same path again with Yes: save dialog, question and closing message in turn, after which
    // the text file has become a readable workbook.
    dialogs.ExpectKind(TDialogKind::SaveFile, mrOk, arquivo.string());
    dialogs.Expect("Arquivo já existe. Deseja substituí-lo?", mrYes);
    dialogs.Expect("Exportação do grid concluída.", mrOk);
    ExportaGrid(grid);
    EXPECT_EQ(LeDeVolta(arquivo), kEsperado);
}

// Orders and their items on two memory datasets, the items on a detail level keyed by order.
TEST_F(Exportacao, MasterRowsAreFollowedByTheirDetailRecordsEvenWhenCollapsed) {
    // Local to the test, while the views bound to them belong to the form, which lives until
    // TearDown. That is why the sources are detached at the end.
    TDataSet pedidos, itens;
    pedidos.FieldDefs.Add("PEDIDO", ftInteger);
    pedidos.FieldDefs.Add("CLIENTE", ftString, 20);
    pedidos.CreateDataSet();
    itens.FieldDefs.Add("PEDIDO", ftInteger);
    itens.FieldDefs.Add("PRODUTO", ftString, 20);
    itens.FieldDefs.Add("PESO", ftFloat);
    itens.CreateDataSet();
    for (auto [pedido, cliente] : {std::pair{1, "Alfa"}, std::pair{2, "Beta"}}) {
        pedidos.Append();
        pedidos.FieldByName("PEDIDO")->SetAsInteger(pedido);
        pedidos.FieldByName("CLIENTE")->SetAsString(cliente);
        pedidos.Post();
    }
    struct Item {
        int pedido;
        const char* produto;
        double peso;
    };
    // The items of order 1 are not stored together: order 2 stands between them. Output in storage
    // order would put Fraldinha before Costela.
    for (const Item& i : {Item{1, "Picanha", 10}, Item{2, "Fraldinha", 3}, Item{1, "Costela", 5.5}}) {
        itens.Append();
        itens.FieldByName("PEDIDO")->SetAsInteger(i.pedido);
        itens.FieldByName("PRODUTO")->SetAsString(i.produto);
        itens.FieldByName("PESO")->SetAsFloat(i.peso);
        itens.Post();
    }
    TDataSource dsPedidos, dsItens;
    dsPedidos.SetDataSet(&pedidos);
    dsItens.SetDataSet(&itens);

    TcxGrid* g = Cria<TcxGrid>(form.get(), "cxGrid2", form.get());
    TcxGridLevel* nivel = g->Levels().Add();
    auto* mestre = new TcxGridDBTableView(form.get());
    nivel->SetGridView(mestre);
    for (auto [campo, titulo] : {std::pair{"PEDIDO", "Pedido"}, std::pair{"CLIENTE", "Cliente"}}) {
        TcxGridColumn* c = mestre->CreateColumn();
        c->DataBinding.FieldName = campo;
        c->Caption = titulo;
    }
    mestre->DataController().SetDataSource(&dsPedidos);
    auto* detalhe = new TcxGridDBTableView(form.get());
    // A level added under the master's level, which is what makes this view its detail.
    nivel->Add()->SetGridView(detalhe);
    for (auto [campo, titulo] : {std::pair{"PRODUTO", "Produto"}, std::pair{"PESO", "Peso"}}) {
        TcxGridColumn* c = detalhe->CreateColumn();
        c->DataBinding.FieldName = campo;
        c->Caption = titulo;
    }
    // Links the two views: the PEDIDO of a master row selects the items with the same PEDIDO. The
    // detail has no column for that field, so the key does not appear in its rows.
    detalhe->DataController().MasterKeyFieldNames = "PEDIDO";
    detalhe->DataController().DetailKeyFieldNames = "PEDIDO";
    detalhe->DataController().SetDataSource(&dsItens);
    // Collapsed before the export, so the items are not on screen and have to be written all the
    // same.
    mestre->CollapseAll();

    const fs::path arquivo = pasta / "pedidos.xlsx";
    dialogs.ExpectKind(TDialogKind::SaveFile, mrOk, arquivo.string());
    dialogs.Expect("Exportação do grid concluída.", mrOk);
    ExportaGrid(g);
    // Each order is followed by its items, moved one column to the right and without captions of
    // their own: rows 2 and 3 belong to order 1, and row 5 to order 2. Within an order the items
    // keep their stored order.
    EXPECT_EQ(LeDeVolta(arquivo), (std::vector<std::string>{
                                      "0 0 text Pedido",
                                      "0 1 text Cliente",
                                      "1 0 number 1.0",
                                      "1 1 text Alfa",
                                      "2 1 text Picanha",
                                      "2 2 number 10.0",
                                      "3 1 text Costela",
                                      "3 2 number 5.5",
                                      "4 0 number 2.0",
                                      "4 1 text Beta",
                                      "5 1 text Fraldinha",
                                      "5 2 number 3.0",
                                  }));
    EXPECT_FALSE(mestre->Expanded(0)) << "the window's own view is left as it was";
    // Both views outlive this function, so they let go of the sources before these local objects
    // are destroyed.
    mestre->DataController().SetDataSource(nullptr);
    detalhe->DataController().SetDataSource(nullptr);
}

TEST_F(Exportacao, EscolheArquivoExportacaoGivesTheNameOrNothing) {
    // No further dialog is scripted: novo.xls does not exist, so no replace question is due, and
    // the closing message comes only with an export.
    dialogs.ExpectKind(TDialogKind::SaveFile, mrOk, (pasta / "novo.xls").string());
    EXPECT_EQ(EscolheArquivoExportacao(), (pasta / "novo.xls").string());
    dialogs.ExpectKind(TDialogKind::SaveFile, mrCancel);
    EXPECT_EQ(EscolheArquivoExportacao(), "");
}

} // namespace
} // namespace kortavo::testing
