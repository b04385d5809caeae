// The record-window base as a descendant uses it: the designed first field gets the focus, the
// menu reaches the descendant's own button actions, read-only mode touches only the kinds it
// names, and a later edit run gives back the show handler but not the buttons.
#include "kortavo/framework/C_DetailGrid5.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/kortavo/framework/morva_fixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace kortavo::testing {
namespace {

using testsupport::Click;
using testsupport::PressEsc;

// A record window as descendants write one: its own edits, a designed active control, and its
// own actions for two buttons.
class TF_ClienteTeste : public TF_DetailGrid5 {
public:
    // The edits are children of the window and leave their data source unset, because the dataset
    // they show does not exist yet when the window is built. The fixture connects them afterwards.
    explicit TF_ClienteTeste(rtl::TComponent* owner) : TF_DetailGrid5(owner) {
        SetName("F_ClienteTeste");
        E_Codigo = Edita("E_Codigo", "CODIGO");
        E_Nome = Edita("E_Nome", "NOME");
        // E_Nome is built second on purpose for the focus test: a first field picked by creation
        // order would be E_Codigo, so finding E_Nome shows that the designed active control
        // decided.
        SetActiveControl(E_Nome);
    }
    // The count rises before the base action runs, so it records the call itself. The base must
    // still be called, since the menu test also checks that the new name reached the table.
    void B_GravaClick(rtl::TObject* Sender) override {
        ++gravacoes;
        TF_DetailGrid5::B_GravaClick(Sender);
    }
    void B_SairClick(rtl::TObject* Sender) override {
        ++saidas;
        TF_DetailGrid5::B_SairClick(Sender);
    }
    // The window is both owner, which frees the edit with it, and parent, which places the edit on
    // it.
    rtl::TDBEdit* Edita(const char* nome, const char* campo) {
        auto* e = new rtl::TDBEdit(this);
        e->SetName(nome);
        e->SetParent(this);
        e->SetDataField(campo);
        return e;
    }
    rtl::TDBEdit* E_Codigo;
    rtl::TDBEdit* E_Nome;
    int gravacoes = 0;
    int saidas = 0;
};

// Gives the tests a record window over an open query with cached updates. The window belongs to
// the application, so this class keeps a plain pointer and does not delete it.
class AuditDetailGrid : public BasesFixture {
protected:
    void SetUp() override {
        BasesFixture::SetUp();
        // The OLD_ prefix asks for the key as it was before the edit, so the row is still found if
        // CODIGO was changed on screen. NOME is the one column written back.
        upd.ModifySQL.SetText("UPDATE MORVA.CLIENTE_TESTE SET NOME = :NOME WHERE CODIGO = :OLD_CODIGO");
        q = std::make_unique<rtl::TQuery>("MainTable");
        q->DatabaseName = "Data_Base";
        q->UpdateObject = &upd;
        // With cached updates the edits stay in memory until they are applied, and the update
        // object then supplies the statement that writes them.
        q->SetCachedUpdates(true);
        q->SQL.SetText("SELECT CODIGO, NOME FROM MORVA.CLIENTE_TESTE ORDER BY CODIGO");
        q->Open();
        ds.SetDataSet(q.get());
        janela = rtl::New<TF_ClienteTeste>(&app.App());
        janela->E_Codigo->SetDataSource(&ds);
        janela->E_Nome->SetDataSource(&ds);
    }
    void TearDown() override {
        // The window's edits point at ds, a member that dies after this method. Detaching the
        // dataset first means that the teardown of the base no longer reaches the query through
        // them.
        ds.SetDataSet(nullptr);
        BasesFixture::TearDown();
    }
    // The order of these members matters: they are destroyed in reverse, so ds goes before the
    // query and the query before upd, whose address it holds.
    rtl::TUpdateSQL upd;
    std::unique_ptr<rtl::TQuery> q;
    rtl::TDataSource ds;
    TF_ClienteTeste* janela = nullptr;
};

// Three runs on one window: the first finds the focus on E_Nome, the second leaves it on E_Codigo
// when closing, and the third must find it on E_Nome again.
TEST_F(AuditDetailGrid, TheDesignedActiveControlIsTheFirstFieldAndGetsTheFocus) {
    EXPECT_EQ(janela->FirstTabField, janela->E_Nome);
    modals.Expect("F_ClienteTeste", [&](rtl::TCustomForm& f) {
        EXPECT_EQ(f.ActiveControl(), janela->E_Nome);
        PressEsc(f);
    });
    janela->AlteraRegistro(*q);
    // Shown again after the focus went elsewhere: the first field has it again.
    modals.Expect("F_ClienteTeste", [&](rtl::TCustomForm& f) {
        testsupport::Focus(*janela->E_Codigo);
        PressEsc(f);
    });
    janela->AlteraRegistro(*q);
    modals.Expect("F_ClienteTeste", [&](rtl::TCustomForm& f) {
        EXPECT_EQ(f.ActiveControl(), janela->E_Nome);
        PressEsc(f);
    });
    janela->AlteraRegistro(*q);
}

TEST_F(AuditDetailGrid, TheMenuAndEscReachTheDescendantsOwnButtonActions) {
    // Stands on the row with CODIGO 1, so the count after saving looks at the same row that the
    // window edited.
    ASSERT_TRUE(q->Locate("CODIGO", 1.0));
    modals.Expect("F_ClienteTeste", [&](rtl::TCustomForm&) {
        testsupport::Retype(*janela->E_Nome, "pelo menu");
        testsupport::Menu(*janela->Grava1);
    });
    janela->AlteraRegistro(*q);
    EXPECT_EQ(janela->gravacoes, 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM MORVA.CLIENTE_TESTE WHERE CODIGO = 1 AND NOME = 'pelo menu'"), 1);

    modals.Expect("F_ClienteTeste", [&](rtl::TCustomForm& f) { PressEsc(f); });
    janela->AlteraRegistro(*q);
    modals.Expect("F_ClienteTeste", [&](rtl::TCustomForm&) { testsupport::Menu(*janela->Sair1); });
    janela->AlteraRegistro(*q);
    // Esc gives one exit and the menu item the other. A total of 2 also shows that the saving run
    // before them ended without passing through B_SairClick.
    EXPECT_EQ(janela->saidas, 2);
    EXPECT_EQ(janela->gravacoes, 1);
}

TEST_F(AuditDetailGrid, ReadOnlyModeTouchesOnlySpeedButtonsMenuItemsAndDataGrids) {
    // The extra controls are added before the run so that the read-only pass can meet them. The
    // grid should change; the button, the bitmap button and the check box should not.
    auto* botao = new rtl::TButton(janela);
    botao->SetParent(janela);
    auto* bitbtn = new rtl::TBitBtn(janela);
    bitbtn->SetParent(janela);
    auto* caixa = new rtl::TCheckBox(janela);
    caixa->SetParent(janela);
    auto* grade = new rtl::TDBGrid(janela);
    grade->SetParent(janela);
    Direitos(0, 1, 0);
    modals.Expect("F_ClienteTeste", [&](rtl::TCustomForm& f) {
        EXPECT_FALSE(janela->B_Grava->Enabled());
        EXPECT_FALSE(janela->Grava1->Enabled);
        EXPECT_TRUE(grade->ReadOnly);
        EXPECT_TRUE(botao->Enabled()) << "a plain button is not one of the kinds";
        EXPECT_TRUE(bitbtn->Enabled()) << "nor a bitmap button";
        EXPECT_TRUE(caixa->Enabled());
        EXPECT_TRUE(janela->E_Nome->Enabled());
        // The edit itself stays open for typing in this mode; what stops a save is that the button
        // and its menu item are disabled.
        EXPECT_FALSE(janela->E_Nome->ReadOnly());
        PressEsc(f);
    });
    janela->AlteraRegistro(*q);
    EXPECT_TRUE(dialogs.Calls().empty()) << "a read-only window closes without a question";
}

TEST_F(AuditDetailGrid, ALaterEditRunGivesBackTheShowHandlerButOnlyANewRecordTheButtons) {
    int mostras = 0;
    // The original handler is copied before OnShow is replaced, and the new one captures that
    // copy. Reading OnShow again inside the wrapper would make it call itself without end.
    rtl::TNotifyEvent base = janela->OnShow;
    janela->OnShow = [&, base](rtl::TObject* s) {
        ++mostras;
        rtl::Fire(base, s);
    };
    Direitos(0, 1, 0);
    modals.Expect("F_ClienteTeste", [&](rtl::TCustomForm& f) { PressEsc(f); });
    janela->AlteraRegistro(*q);
    // The number is kept instead of checked, so the test does not depend on how often the
    // read-only run fires the handler. The next run must add exactly one.
    const int depoisDoSomenteLeitura = mostras;

    // Without the rights rows the next run is no longer read-only, so NO_Update is false there
    // although B_Grava keeps the disabled state from the run before.
    Run("DELETE FROM MORVA.DIREITO_USUARIO");
    modals.Expect("F_ClienteTeste", [&](rtl::TCustomForm& f) {
        EXPECT_FALSE(janela->NO_Update);
        EXPECT_TRUE(static_cast<bool>(f.OnShow));
        EXPECT_FALSE(janela->B_Grava->Enabled()) << "only NovoRegistro gives the buttons back";
        PressEsc(f);
    });
    janela->AlteraRegistro(*q);
    EXPECT_EQ(mostras, depoisDoSomenteLeitura + 1) << "the show handler ran again";

    modals.Expect("F_ClienteTeste", [&](rtl::TCustomForm& f) {
        EXPECT_TRUE(janela->B_Grava->Enabled());
        EXPECT_TRUE(janela->Grava1->Enabled);
        Click(*janela->B_Sair);
        (void)f;
    });
    // The same window goes from a read-only edit to a normal edit to a new record, in that order.
    // The state left by one run is what the next one is checked against.
    janela->NovoRegistro(*q);
}

} // namespace
} // namespace kortavo::testing
