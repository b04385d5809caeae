// TF_DetailGrid5: entry operations, the saving protocol, read-only mode and the close question.
#include "kortavo/framework/C_DetailGrid5.h"

#include "components/JanelaBase.h"
#include "kortavo/framework/C_Global_Form5.h"
#include "kortavo/framework/Montagem.h"
#include "kortavo/framework/U_Datamodule_Library.h"
#include "kortavo/framework/U_MORVA.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/Dialogs.h"

namespace kortavo {

namespace {

using montagem::BotaoBarra;
using montagem::Cria;

bool Editando(const rtl::TDataSet* d) {
    return d != nullptr && (d->State() == rtl::dsEdit || d->State() == rtl::dsInsert);
}

} // namespace

void CommitPadrao(bool) {}
void CancelaPadrao() {}

TDireitos LeDireitos() {
    rtl::TQuery q("Q_Direitos");
    q.DatabaseName = "Data_Base";
    q.SQL.SetText("SELECT NVL(MORVA.PKG_MORVA.get_NO_INSERT, 0) NO_INSERT,\n"
                  "       NVL(MORVA.PKG_MORVA.get_NO_UPDATE, 0) NO_UPDATE,\n"
                  "       NVL(MORVA.PKG_MORVA.get_NO_DELETE, 0) NO_DELETE\n"
                  "  FROM DUAL");
    q.Open();
    TDireitos d;
    d.NO_Insert = q.FieldByName("NO_INSERT")->AsFloat() == 1;
    d.NO_Update = q.FieldByName("NO_UPDATE")->AsFloat() == 1;
    d.NO_Delete = q.FieldByName("NO_DELETE")->AsFloat() == 1;
    q.Close();
    return d;
}

rtl::TDatabase& BancoDaQuery(rtl::TQuery& query) {
    if (rtl::TDatabase* db = query.Database()) return *db;
    return *rtl::Session().OpenDatabase(query.DatabaseName);
}

TF_DetailGrid5::TF_DetailGrid5(rtl::TComponent* owner) : rtl::TForm(owner) {
    SetName("F_DetailGrid5");
    BorderStyle = rtl::bsSingle;
    Position = rtl::poScreenCenter;
    KeyPreview = true;

    const TBarraFerramentas5 barra = MontaBarraFerramentas5(*this);
    Panel_ToolBar = barra.Panel_ToolBar;
    ToolBar1 = barra.ToolBar1;
    B_Novo = BotaoBarra(this, ToolBar1, "B_Novo", "&Novo", "Gravar e inserir um registro", 0);
    B_Grava = BotaoBarra(this, ToolBar1, "B_Grava", "&Grava", "Gravar e fechar a tela", 70);
    ToolButton1 = Cria<rtl::TToolButton>(this, "ToolButton1", ToolBar1);
    ToolButton1->Style = rtl::tbsDivider;
    B_Sair = BotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela", 148);

    PopupMenu1 = Cria<rtl::TPopupMenu>(this, "PopupMenu1", nullptr);
    SetPopupMenu(PopupMenu1);
    Novo1 = rtl::NewItem(this, PopupMenu1->Items(), "&Novo", rtl::TextToShortCut("Insert"), nullptr, "Novo1");
    Grava1 =
        rtl::NewItem(this, PopupMenu1->Items(), "&Grava", rtl::TextToShortCut("Ctrl+S"), nullptr, "Grava1");
    N1 = rtl::NewItem(this, PopupMenu1->Items(), "-", 0, nullptr, "N1");
    Sair1 = rtl::NewItem(this, PopupMenu1->Items(), "&Sair", rtl::TextToShortCut("Esc"), nullptr, "Sair1");
    PopupMenu2 = Cria<rtl::TPopupMenu>(this, "PopupMenu2", nullptr);
    Adiciona1 = rtl::NewItem(this, PopupMenu2->Items(), "&Adiciona", rtl::TextToShortCut("Insert"), nullptr,
                             "Adiciona1");
    Modifica1 = rtl::NewItem(this, PopupMenu2->Items(), "&Modifica", rtl::TextToShortCut("Enter"), nullptr,
                             "Modifica1");
    Exclui1 = rtl::NewItem(this, PopupMenu2->Items(), "&Exclui", rtl::TextToShortCut("Ctrl+Del"), nullptr,
                           "Exclui1");

    siLang_F_DetailGrid5 = Cria<rtl::TsiLang>(this, "siLang_F_DetailGrid5", nullptr);
    siLang_F_DetailGrid5->AddString("IDS_0", "Deseja excluir registro?", "Desea borrar el registro?",
                                    "Do you delete record?");
    siLang_F_DetailGrid5->AddString("IDS_1", "Dados alterados. Deseja gravar o registro?",
                                    "Desea gravar el registro?", "Do you save record?");
    if (DataModule_Library != nullptr && DataModule_Library->siLangDispatcher_Main != nullptr)
        siLang_F_DetailGrid5->SetLangDispatcher(DataModule_Library->siLangDispatcher_Main);

    B_Novo->OnClick = [this](rtl::TObject* s) { B_NovoClick(s); };
    B_Grava->OnClick = [this](rtl::TObject* s) { B_GravaClick(s); };
    B_Sair->OnClick = [this](rtl::TObject* s) { B_SairClick(s); };
    Novo1->OnClick = [this](rtl::TObject* s) { Novo1Click(s); };
    Grava1->OnClick = [this](rtl::TObject* s) { Grava1Click(s); };
    Sair1->OnClick = [this](rtl::TObject* s) { Sair1Click(s); };
    OnCreate = [this](rtl::TObject* s) { FormCreate(s); };
    OnShow = [this](rtl::TObject* s) { FormShow(s); };
    OnActivate = [this](rtl::TObject* s) { FormActivate(s); };
    OnClose = [this](rtl::TObject* s, rtl::TCloseAction& a) { FormClose(s, a); };
    OnKeyPress = [this](rtl::TObject* s, char& k) { FormKeyPress(s, k); };
}

TF_DetailGrid5::~TF_DetailGrid5() = default;

void TF_DetailGrid5::Notification(rtl::TComponent* component, rtl::TOperation operation) {
    rtl::TForm::Notification(component, operation);
    if (operation != rtl::opRemove) return;
    // A component freed while read-only mode remembers it is not given anything back later.
    for (int i = 1; i < SavedObjectsCount; ++i)
        if (SavedObjects[static_cast<std::size_t>(i)].SavedObject == component)
            SavedObjects[static_cast<std::size_t>(i)].SavedObject = nullptr;
    if (component == FirstTabField) FirstTabField = nullptr;
}

void TF_DetailGrid5::LeDireitosDaJanela() {
    const TDireitos d = LeDireitos();
    NO_Insert = d.NO_Insert;
    NO_Update = d.NO_Update;
    NO_Delete = d.NO_Delete;
}

void TF_DetailGrid5::DesfazSomenteLeitura() {
    for (int i = 0; i < SavedObjectsCount; ++i) {
        TSavedObject& s = SavedObjects[static_cast<std::size_t>(i)];
        if (i == 0) {
            OnShow = s.OnShow;
            continue;
        }
        if (s.SavedObject == nullptr) continue;
        if (s.SavedClass == "TSpeedButton")
            static_cast<rtl::TSpeedButton*>(s.SavedObject)->SetEnabled(s.Enabled);
        else if (s.SavedClass == "TMenuItem")
            static_cast<rtl::TMenuItem*>(s.SavedObject)->Enabled = s.Enabled;
        else if (s.SavedClass == "TDBGrid")
            static_cast<rtl::TDBGrid*>(s.SavedObject)->ReadOnly = s.ReadOnly;
    }
    SavedObjects.clear();
    SavedObjectsCount = 0;
    SaveObjectsNow = false;
}

void TF_DetailGrid5::AplicaSomenteLeitura() {
    // Already read-only from an earlier run: the table keeps the states from before that run, so
    // that a later NovoRegistro still gives back the enabled controls.
    const bool registra = SavedObjectsCount == 0;
    if (registra) {
        SavedObjects.assign(1, TSavedObject{});
        SavedObjects[0].OnShow = OnShow;
        SavedObjectsCount = 1;
    }
    OnShow = nullptr;
    for (rtl::TComponent* c : std::vector<rtl::TComponent*>(ComponentList())) {
        const std::string classe = c->ClassName();
        const bool botao = classe == "TSpeedButton" && c != B_Sair;
        const bool item = classe == "TMenuItem" && c != Sair1;
        const bool grade = classe == "TDBGrid";
        if (!botao && !item && !grade) continue;
        if (registra) {
            TSavedObject& s = SavedObjects.emplace_back();
            ++SavedObjectsCount;
            s.SavedObject = c;
            s.SavedClass = classe;
            if (botao) s.Enabled = static_cast<rtl::TSpeedButton*>(c)->Enabled();
            if (item) s.Enabled = static_cast<rtl::TMenuItem*>(c)->Enabled;
            if (grade) s.ReadOnly = static_cast<rtl::TDBGrid*>(c)->ReadOnly;
            c->FreeNotification(this);
        }
        if (botao) static_cast<rtl::TSpeedButton*>(c)->SetEnabled(false);
        if (item) static_cast<rtl::TMenuItem*>(c)->Enabled = false;
        if (grade) static_cast<rtl::TDBGrid*>(c)->ReadOnly = true;
    }
    SaveObjectsNow = false;
}

void TF_DetailGrid5::MostraModal() {
    ShowModal();
    if (Editando(MainTable)) MainTable->Cancel();
}

void TF_DetailGrid5::NovoRegistro(rtl::TQuery& MTable) {
    MainTable = &MTable;
    LeDireitosDaJanela();
    DesfazSomenteLeitura();
    Novo();
    MostraModal();
}

void TF_DetailGrid5::AlteraRegistro(rtl::TQuery& MTable) {
    MainTable = &MTable;
    LeDireitosDaJanela();
    if (!OnShow && SavedObjectsCount > 0) OnShow = SavedObjects[0].OnShow;
    SaveObjectsNow = NO_Update;
    Altera();
    MostraModal();
}

void TF_DetailGrid5::ExcluiRegistro(rtl::TQuery& MTable, bool Pergunta, int Retorno) {
    if (Pergunta)
        Retorno = rtl::MessageDlg(siLang_F_DetailGrid5->GetText("IDS_0"), rtl::mtConfirmation, rtl::mbYesNo);
    if (Retorno != rtl::mrYes) return;
    MainTable = &MTable;
    rtl::TDatabase& banco = BancoDaQuery(MTable);
    if (!banco.InTransaction()) banco.StartTransaction();
    try {
        MainTable->Delete();
        MainTable->ApplyUpdates();
        rtl::Fire(OnCommit, true);
        if (banco.InTransaction()) banco.Commit();
    } catch (...) {
        if (banco.InTransaction()) banco.Rollback();
        Cancela();
        throw;
    }
    MainTable->CommitUpdates();
}

void TF_DetailGrid5::ConsultaRegistro(rtl::TQuery& MTable) {
    MainTable = &MTable;
    const bool grava = B_Grava->Enabled(), novo = B_Novo->Enabled();
    const bool grava1 = Grava1->Enabled, novo1 = Novo1->Enabled;
    B_Grava->SetEnabled(false);
    B_Novo->SetEnabled(false);
    Grava1->Enabled = false;
    Novo1->Enabled = false;
    struct Devolve {
        TF_DetailGrid5& f;
        bool grava, novo, grava1, novo1;
        ~Devolve() {
            f.B_Grava->SetEnabled(grava);
            f.B_Novo->SetEnabled(novo);
            f.Grava1->Enabled = grava1;
            f.Novo1->Enabled = novo1;
        }
    } devolve{*this, grava, novo, grava1, novo1};
    ShowModal();
}

void TF_DetailGrid5::Novo() {
    MainTable->Insert();
}

void TF_DetailGrid5::Altera() {
    MainTable->Edit();
}

void TF_DetailGrid5::Grava() {
    rtl::TDatabase& banco = BancoDaQuery(*MainTable);
    if (!banco.InTransaction()) banco.StartTransaction();
    try {
        if (Editando(MainTable)) MainTable->Post();
        MainTable->ApplyUpdates();
        rtl::Fire(OnCommit, false);
        if (banco.InTransaction()) banco.Commit();
    } catch (...) {
        if (banco.InTransaction()) banco.Rollback();
        try {
            Altera();
        } catch (...) {
            // The save's own error is the one the user must see.
        }
        throw;
    }
    MainTable->CommitUpdates();
}

void TF_DetailGrid5::Cancela() {
    MainTable->CancelUpdates();
}

void TF_DetailGrid5::ExecutaOnExit() {
    morva::ExecutaSaidaPendente(*this, false);
}

void TF_DetailGrid5::CliqueTitulo(rtl::TColumn* Column) {
    ReordenaPorTitulo(Column, true);
}

void TF_DetailGrid5::B_NovoClick(rtl::TObject*) {
    ExecutaOnExit();
    Grava();
    Novo();
    rtl::Fire(OnShow, this);
}

void TF_DetailGrid5::B_GravaClick(rtl::TObject*) {
    ExecutaOnExit();
    Grava();
    Close();
}

void TF_DetailGrid5::B_SairClick(rtl::TObject*) {
    Close();
}

// Through the buttons, so descendants that change a button's action get it from the menu too.
void TF_DetailGrid5::Novo1Click(rtl::TObject*) {
    B_Novo->Click();
}
void TF_DetailGrid5::Grava1Click(rtl::TObject*) {
    B_Grava->Click();
}
void TF_DetailGrid5::Sair1Click(rtl::TObject*) {
    B_Sair->Click();
}

void TF_DetailGrid5::FormCreate(rtl::TObject*) {
    OnCommit = CommitPadrao;
    OnCancel = CancelaPadrao;
    FirstTabField = ActiveControl();
}

void TF_DetailGrid5::FormShow(rtl::TObject*) {
    if (FirstTabField != nullptr && FirstTabField->CanFocus()) FirstTabField->SetFocus();
}

void TF_DetailGrid5::FormActivate(rtl::TObject*) {
    if (SaveObjectsNow) AplicaSomenteLeitura();
}

void TF_DetailGrid5::FormClose(rtl::TObject*, rtl::TCloseAction& Action) {
    if (MainTable == nullptr || NO_Update) return;
    if (Editando(MainTable)) ExecutaOnExit();
    if (!MainTable->CachedUpdates()) return;
    if (!MainTable->UpdatesPending() && !RegistroAlterado(MainTable)) return;
    const int resposta =
        rtl::MessageDlg(siLang_F_DetailGrid5->GetText("IDS_1"), rtl::mtConfirmation, rtl::mbYesNoCancel);
    if (resposta == rtl::mrCancel) {
        Action = rtl::caNone;
        return;
    }
    if (resposta == rtl::mrNo) {
        Cancela();
        return;
    }
    try {
        Grava();
    } catch (...) {
        Action = rtl::caNone;
        rtl::HandleEventException(this);
    }
}

void TF_DetailGrid5::FormKeyPress(rtl::TObject*, char& Key) {
    NavegacaoEnter(*this, Key);
}

} // namespace kortavo
