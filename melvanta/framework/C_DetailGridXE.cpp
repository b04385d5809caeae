// The record base: record operations, the cached-update save, read-only mode and the close question.
#include "melvanta/framework/C_DetailGridXE.h"

#include "components/ClausulaSQL.h"
#include "components/JanelaBase.h"
#include "components/Montagem.h"
#include "melvanta/framework/U_Direitos.h"
#include "melvanta/framework/U_MORVA7.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"

namespace melvanta {

namespace {

using morva::montagem::BotaoBarra;
using morva::montagem::Cria;

bool Editando(const rtl::TDataSet* d) {
    return d != nullptr && (d->State() == rtl::dsEdit || d->State() == rtl::dsInsert);
}

} // namespace

TCF_DetailGridXE::TCF_DetailGridXE(rtl::TComponent* owner) : TCF_Global_FormXE(owner) {
    B_Novo = BotaoBarra(this, ToolBar1, "B_Novo", "&Novo", "Gravar e inserir um registro", 0);
    B_Grava = BotaoBarra(this, ToolBar1, "B_Grava", "&Grava", "Gravar e fechar a tela", 70);
    B_Sair = BotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela", 148);

    Detail_PopupMenu = Cria<rtl::TPopupMenu>(this, "Detail_PopupMenu", nullptr);
    SetPopupMenu(Detail_PopupMenu);
    rtl::TMenuItem& itens = Detail_PopupMenu->Items();
    Novo1 = rtl::NewItem(this, itens, "&Novo", rtl::TextToShortCut("Insert"), nullptr, "Novo1");
    Grava1 = rtl::NewItem(this, itens, "&Grava", rtl::TextToShortCut("Ctrl+S"), nullptr, "Grava1");
    Sair1 = rtl::NewItem(this, itens, "&Sair", rtl::TextToShortCut("Ctrl+F4"), nullptr, "Sair1");
    Child_PopupMenu = Cria<rtl::TPopupMenu>(this, "Child_PopupMenu", nullptr);
    rtl::TMenuItem& filhos = Child_PopupMenu->Items();
    Adiciona1 =
        rtl::NewItem(this, filhos, "&Adiciona", rtl::TextToShortCut("Ctrl+Ins"), nullptr, "Adiciona1");
    Modifica1 =
        rtl::NewItem(this, filhos, "&Modifica", rtl::TextToShortCut("Ctrl+Enter"), nullptr, "Modifica1");
    Exclui1 = rtl::NewItem(this, filhos, "&Exclui", rtl::TextToShortCut("Ctrl+Del"), nullptr, "Exclui1");

    B_Novo->OnClick = [this](rtl::TObject* s) { B_NovoClick(s); };
    B_Grava->OnClick = [this](rtl::TObject* s) { B_GravaClick(s); };
    B_Sair->OnClick = [this](rtl::TObject* s) { B_SairClick(s); };
    OnCreate = [this](rtl::TObject* s) { FormCreate(s); };
    OnShow = [this](rtl::TObject* s) { FormShow(s); };
    OnClose = [this](rtl::TObject* s, rtl::TCloseAction& a) { FormClose(s, a); };
    OnKeyPress = [this](rtl::TObject* s, char& k) { FormKeyPress(s, k); };
}

TCF_DetailGridXE::~TCF_DetailGridXE() = default;

void TCF_DetailGridXE::Notification(rtl::TComponent* component, rtl::TOperation operation) {
    TCF_Global_FormXE::Notification(component, operation);
    if (operation != rtl::opRemove) return;
    for (int i = 1; i < SavedObjectsCount; ++i)
        if (SavedObjects[static_cast<std::size_t>(i)].SavedObject == component)
            SavedObjects[static_cast<std::size_t>(i)].SavedObject = nullptr;
    if (component == FirstTabField) FirstTabField = nullptr;
}

rtl::TFDConnection& TCF_DetailGridXE::Conexao() {
    if (MainTable == nullptr || MainTable->Connection == nullptr)
        throw rtl::Exception("O registro não tem conexão com o banco de dados.");
    return *MainTable->Connection;
}

void TCF_DetailGridXE::LeDireitosDaJanela() {
    const TDireitos d = LeDireitos();
    NO_Insert = d.NO_Insert;
    NO_Update = d.NO_Update;
    NO_Delete = d.NO_Delete;
}

void TCF_DetailGridXE::DesfazSomenteLeitura() {
    for (int i = 0; i < SavedObjectsCount; ++i) {
        TSavedObject& s = SavedObjects[static_cast<std::size_t>(i)];
        if (i == 0) {
            OnShow = s.OnShow;
        } else if (s.SavedObject != nullptr) {
            if (s.SavedClass == "TSpeedButton")
                static_cast<rtl::TSpeedButton*>(s.SavedObject)->SetEnabled(s.Enabled);
            else if (s.SavedClass == "TMenuItem")
                static_cast<rtl::TMenuItem*>(s.SavedObject)->Enabled = s.Enabled;
            else if (s.SavedClass == "TDBGrid")
                static_cast<rtl::TDBGrid*>(s.SavedObject)->ReadOnly = s.ReadOnly;
        }
        s = TSavedObject{};
    }
    SavedObjectsCount = 0;
    SaveObjectsNow = false;
}

void TCF_DetailGridXE::AplicaSomenteLeitura() {
    Show();
    // A second run keeps the states saved by the first, so NovoRegistro gives back the enabled ones.
    const bool registra = SavedObjectsCount == 0;
    if (registra) {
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
        // Beyond the table's last entry a control is left as it is rather than disabled for good.
        if (registra) {
            if (SavedObjectsCount >= kSavedObjects) continue;
            TSavedObject& s = SavedObjects[static_cast<std::size_t>(SavedObjectsCount++)];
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

void TCF_DetailGridXE::MostraModal() {
    ShowModal();
    if (Editando(MainTable)) MainTable->Cancel();
}

void TCF_DetailGridXE::NovoRegistro(rtl::TFDQuery& MTable) {
    MainTable = &MTable;
    LeDireitosDaJanela();
    if (NO_Insert) return;
    DesfazSomenteLeitura();
    Novo();
    MostraModal();
}

void TCF_DetailGridXE::AlteraRegistro(rtl::TFDQuery& MTable) {
    MainTable = &MTable;
    LeDireitosDaJanela();
    if (!OnShow && SavedObjectsCount > 0) OnShow = SavedObjects[0].OnShow;
    SaveObjectsNow = NO_Update;
    Altera();
    MostraModal();
}

void TCF_DetailGridXE::ExcluiRegistro(rtl::TFDQuery& MTable, bool Pergunta, int Retorno) {
    MainTable = &MTable;
    LeDireitosDaJanela();
    if (NO_Delete) return;
    if (Pergunta)
        Retorno = rtl::MessageDlg("Deseja excluir registro?", rtl::mtConfirmation, {rtl::mbYes, rtl::mbNo});
    if (Retorno != rtl::mrYes) return;
    rtl::TFDConnection& conexao = Conexao();
    if (!conexao.InTransaction()) conexao.StartTransaction();
    try {
        MainTable->Delete();
        MainTable->ApplyUpdates();
        if (conexao.InTransaction()) conexao.Commit();
    } catch (...) {
        if (conexao.InTransaction()) conexao.Rollback();
        Cancela();
        throw;
    }
    MainTable->CommitUpdates();
}

void TCF_DetailGridXE::ConsultaRegistro(rtl::TFDQuery& MTable) {
    MainTable = &MTable;
    const bool grava = B_Grava->Enabled(), novo = B_Novo->Enabled();
    const bool grava1 = Grava1->Enabled, novo1 = Novo1->Enabled;
    B_Grava->SetEnabled(false);
    B_Novo->SetEnabled(false);
    Grava1->Enabled = false;
    Novo1->Enabled = false;
    struct Devolve {
        TCF_DetailGridXE& f;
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

void TCF_DetailGridXE::Novo() {
    MainTable->Insert();
}

void TCF_DetailGridXE::Altera() {
    MainTable->Edit();
}

void TCF_DetailGridXE::Grava() {
    rtl::TFDConnection& conexao = Conexao();
    if (!conexao.InTransaction()) conexao.StartTransaction();
    bool postado = false;
    try {
        if (Editando(MainTable)) MainTable->Post();
        postado = true;
        MainTable->ApplyUpdates();
        if (conexao.InTransaction()) conexao.Commit();
    } catch (...) {
        if (conexao.InTransaction()) conexao.Rollback();
        // A refused post keeps the row in edit; once the post went through, a handler of the save
        // may already have taken the change out of the log.
        if (postado) GravacaoFalhou = true;
        try {
            if (!Editando(MainTable)) Altera();
        } catch (...) {
            // The save's own error is the one the user must see.
        }
        throw;
    }
    GravacaoFalhou = false;
    MainTable->CommitUpdates();
}

void TCF_DetailGridXE::Cancela() {
    // With the change gone from the log, cancelling cannot give the row its stored values back:
    // the rows are read again.
    const bool releitura = GravacaoFalhou && !MainTable->UpdatesPending();
    GravacaoFalhou = false;
    MainTable->CancelUpdates();
    if (releitura && MainTable->Active()) MainTable->Refresh();
}

void TCF_DetailGridXE::ExecutaOnExit() {
    morva::ExecutaSaidaPendente(*this, true);
}

void TCF_DetailGridXE::CliqueTitulo(rtl::TColumn* Column) {
    rtl::TCursorGuard ampulheta(rtl::crHourGlass);
    morva::ReordenaPorTitulo(Column, true);
}

void TCF_DetailGridXE::B_NovoClick(rtl::TObject*) {
    ExecutaOnExit();
    Grava();
    Novo();
    rtl::Fire(OnShow, this);
}

void TCF_DetailGridXE::B_GravaClick(rtl::TObject*) {
    ExecutaOnExit();
    Grava();
    Close();
}

void TCF_DetailGridXE::B_SairClick(rtl::TObject*) {
    Close();
}

void TCF_DetailGridXE::Novo1Click(rtl::TObject*) {
    B_Novo->Click();
}
void TCF_DetailGridXE::Grava1Click(rtl::TObject*) {
    B_Grava->Click();
}
void TCF_DetailGridXE::Sair1Click(rtl::TObject*) {
    B_Sair->Click();
}

void TCF_DetailGridXE::FormCreate(rtl::TObject*) {
    OnCommit = [](bool) {};
    OnCancel = [] {};
    FirstTabField = ActiveControl();
}

void TCF_DetailGridXE::FormShow(rtl::TObject*) {
    if (FirstTabField != nullptr && FirstTabField->CanFocus()) FirstTabField->SetFocus();
}

void TCF_DetailGridXE::FormKeyPress(rtl::TObject*, char& Key) {
    morva::NavegacaoEnter(*this, Key, true);
}

void TCF_DetailGridXE::FormActivate(rtl::TObject*) {
    if (SaveObjectsNow) AplicaSomenteLeitura();
}

void TCF_DetailGridXE::FormClose(rtl::TObject*, rtl::TCloseAction& Action) {
    if (MainTable == nullptr || NO_Update) return;
    if (Editando(MainTable)) ExecutaOnExit();
    if (!MainTable->CachedUpdates()) return;
    if (!GravacaoFalhou && !MainTable->UpdatesPending() && !RegistroAlterado(MainTable)) return;
    const int resposta = rtl::MessageDlg("Dados alterados. Deseja gravar o registro?", rtl::mtConfirmation,
                                         {rtl::mbYes, rtl::mbNo, rtl::mbCancel});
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

} // namespace melvanta
