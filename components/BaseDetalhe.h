// The record base both libraries' record windows stand on: the record operations on the caller's
// dataset, the saving protocol (transaction, post, cached updates, commit hook, commit), the close
// question, and the read-only mode of a user without the update right. Each library names its own
// class over it and builds its own tool bar and menus; what tells them apart is the library's
// traits (window base, dataset flavour, how the connection and the rights are found), the
// TFeitioDetalhe it passes, and the texts it overrides.
#pragma once

#include "components/ClausulaSQL.h"
#include "components/JanelaBase.h"
#include "platform/core/SysUtils.h"
#include "platform/data/DB.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Events.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace morva {

// The commit hook: false after a save, true after a delete; it runs inside the saving transaction.
using TCommitProc = std::function<void(bool Exclusao)>;
using TCancelProc = std::function<void()>;

void CommitPadrao(bool Exclusao);
void CancelaPadrao();

inline bool Editando(const rtl::TDataSet* d) {
    return d != nullptr && (d->State() == rtl::dsEdit || d->State() == rtl::dsInsert);
}

struct TSavedObject {
    rtl::TComponent* SavedObject = nullptr;
    std::string SavedClass;
    bool Enabled = false;
    bool ReadOnly = false;
    rtl::TNotifyEvent OnShow;
    rtl::TNotifyEvent OnEnter;
    rtl::TNotifyEvent OnExit;
    rtl::TKeyEvent OnKeyDown;
};

// Where the two libraries' record windows behave differently.
struct TFeitioDetalhe {
    // How many entries the read-only table holds (the window's show handler included); a control
    // past the last is left as it is. 0: the table grows as needed.
    std::size_t LimiteObjetosSalvos = 0;
    // NovoRegistro and ExcluiRegistro read the rights first and do nothing without the right.
    bool RecusaSemDireito = false;
    // A save that failed after its post is remembered, so the close question is asked and a cancel
    // reads the rows again even when a handler of the save took the change out of the log.
    bool LembraGravacaoFalha = false;
    // Before a save, the focus of any control, not only a data edit's, is taken away and given back.
    bool SaidaDeOutrosControles = false;
    // The re-sort by a column title shows the hourglass.
    bool AmpulhetaAoReordenar = false;
    // Read-only mode shows the window before it disables its controls.
    bool MostraAntesDeSomenteLeitura = false;
};

// Biblioteca gives: Janela (the window base), Query (the dataset flavour), and the static routines
// Conexao(Query&) (the query's connection, connected), LeDireitos() (the current user's rights for
// the current window) and RegistroAlterado(const rtl::TDataSet*).
template <class Biblioteca> class TBaseDetalhe : public Biblioteca::Janela {
public:
    using Janela = typename Biblioteca::Janela;
    using Query = typename Biblioteca::Query;

    TBaseDetalhe(rtl::TComponent* owner, TFeitioDetalhe feitio) : Janela(owner), feitio_(feitio) {}

    rtl::TSpeedButton* B_Novo = nullptr;
    rtl::TSpeedButton* B_Grava = nullptr;
    rtl::TSpeedButton* B_Sair = nullptr;
    rtl::TMenuItem* Novo1 = nullptr;
    rtl::TMenuItem* Grava1 = nullptr;
    rtl::TMenuItem* Sair1 = nullptr;
    rtl::TMenuItem* Adiciona1 = nullptr;
    rtl::TMenuItem* Modifica1 = nullptr;
    rtl::TMenuItem* Exclui1 = nullptr;

    Query* MainTable = nullptr; // the caller's
    rtl::TModalResult ButtonResult = rtl::mrNone;
    rtl::TWinControl* FirstTabField = nullptr;
    TCommitProc OnCommit;
    TCancelProc OnCancel;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // The last save failed: its input is unsaved even when a handler of the save already took the
    // change out of the dataset's log.
    bool GravacaoFalhou = false;

    void NovoRegistro(Query& MTable);
    void AlteraRegistro(Query& MTable);
    void ExcluiRegistro(Query& MTable, bool Pergunta, int Retorno);
    void ConsultaRegistro(Query& MTable);
    void Novo();
    void Altera();
    void Grava();
    void Cancela();
    void ExecutaOnExit();
    void CliqueTitulo(rtl::TColumn* Column);

    virtual void B_NovoClick(rtl::TObject* Sender);
    virtual void B_GravaClick(rtl::TObject* Sender);
    virtual void B_SairClick(rtl::TObject* Sender);
    virtual void Novo1Click(rtl::TObject* Sender);
    virtual void Grava1Click(rtl::TObject* Sender);
    virtual void Sair1Click(rtl::TObject* Sender);
    virtual void FormCreate(rtl::TObject* Sender);
    virtual void FormShow(rtl::TObject* Sender);
    virtual void FormActivate(rtl::TObject* Sender);
    virtual void FormClose(rtl::TObject* Sender, rtl::TCloseAction& Action);
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winconsistent-missing-override"
#endif
    // replaces the window's own handler where the window has one, so it cannot say override
    virtual void FormKeyPress(rtl::TObject* Sender, char& Key);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

protected:
    void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

    // The buttons' and the form's handlers; the library calls it once its buttons exist.
    void LigaEventos();
    // The questions the base asks; a library with a translation table answers them from it.
    virtual std::string PerguntaExclusao() { return "Deseja excluir registro?"; }
    virtual std::string PerguntaGravacao() { return "Dados alterados. Deseja gravar o registro?"; }

private:
    void LeDireitosDaJanela();
    void DesfazSomenteLeitura();
    void AplicaSomenteLeitura();
    void MostraModal();

    const TFeitioDetalhe feitio_;
    // Entry 0 keeps the window's show handler; the others, every component read-only mode changed.
    std::vector<TSavedObject> SavedObjects;
    int SavedObjectsCount = 0;
    bool SaveObjectsNow = false;
};

template <class B> void TBaseDetalhe<B>::LigaEventos() {
    B_Novo->OnClick = [this](rtl::TObject* s) { B_NovoClick(s); };
    B_Grava->OnClick = [this](rtl::TObject* s) { B_GravaClick(s); };
    B_Sair->OnClick = [this](rtl::TObject* s) { B_SairClick(s); };
    this->OnCreate = [this](rtl::TObject* s) { FormCreate(s); };
    this->OnShow = [this](rtl::TObject* s) { FormShow(s); };
    this->OnClose = [this](rtl::TObject* s, rtl::TCloseAction& a) { FormClose(s, a); };
    this->OnKeyPress = [this](rtl::TObject* s, char& k) { FormKeyPress(s, k); };
}

template <class B> void TBaseDetalhe<B>::Notification(rtl::TComponent* component, rtl::TOperation operation) {
    Janela::Notification(component, operation);
    if (operation != rtl::opRemove) return;
    // A component freed while read-only mode remembers it is not given anything back later.
    for (int i = 1; i < SavedObjectsCount; ++i)
        if (SavedObjects[static_cast<std::size_t>(i)].SavedObject == component)
            SavedObjects[static_cast<std::size_t>(i)].SavedObject = nullptr;
    if (component == FirstTabField) FirstTabField = nullptr;
}

template <class B> void TBaseDetalhe<B>::LeDireitosDaJanela() {
    const auto d = B::LeDireitos();
    NO_Insert = d.NO_Insert;
    NO_Update = d.NO_Update;
    NO_Delete = d.NO_Delete;
}

template <class B> void TBaseDetalhe<B>::DesfazSomenteLeitura() {
    for (int i = 0; i < SavedObjectsCount; ++i) {
        TSavedObject& s = SavedObjects[static_cast<std::size_t>(i)];
        if (i == 0) {
            this->OnShow = s.OnShow;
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

template <class B> void TBaseDetalhe<B>::AplicaSomenteLeitura() {
    if (feitio_.MostraAntesDeSomenteLeitura) this->Show();
    // Already read-only from an earlier run: the table keeps the states from before that run, so
    // that a later NovoRegistro still gives back the enabled controls.
    const bool registra = SavedObjectsCount == 0;
    if (registra) {
        SavedObjects.assign(1, TSavedObject{});
        SavedObjects[0].OnShow = this->OnShow;
        SavedObjectsCount = 1;
    }
    this->OnShow = nullptr;
    const std::size_t limite = feitio_.LimiteObjetosSalvos;
    for (rtl::TComponent* c : std::vector<rtl::TComponent*>(this->ComponentList())) {
        const std::string classe = c->ClassName();
        const bool botao = classe == "TSpeedButton" && c != B_Sair;
        const bool item = classe == "TMenuItem" && c != Sair1;
        const bool grade = classe == "TDBGrid";
        if (!botao && !item && !grade) continue;
        if (registra) {
            if (limite != 0 && SavedObjects.size() >= limite) continue;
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

template <class B> void TBaseDetalhe<B>::MostraModal() {
    this->ShowModal();
    if (morva::Editando(MainTable)) MainTable->Cancel();
}

template <class B> void TBaseDetalhe<B>::NovoRegistro(Query& MTable) {
    MainTable = &MTable;
    LeDireitosDaJanela();
    if (feitio_.RecusaSemDireito && NO_Insert) return;
    DesfazSomenteLeitura();
    Novo();
    MostraModal();
}

template <class B> void TBaseDetalhe<B>::AlteraRegistro(Query& MTable) {
    MainTable = &MTable;
    LeDireitosDaJanela();
    if (!this->OnShow && SavedObjectsCount > 0) this->OnShow = SavedObjects[0].OnShow;
    SaveObjectsNow = NO_Update;
    Altera();
    MostraModal();
}

template <class B> void TBaseDetalhe<B>::ExcluiRegistro(Query& MTable, bool Pergunta, int Retorno) {
    if (feitio_.RecusaSemDireito) {
        MainTable = &MTable;
        LeDireitosDaJanela();
        if (NO_Delete) return;
    }
    if (Pergunta) Retorno = rtl::MessageDlg(PerguntaExclusao(), rtl::mtConfirmation, rtl::mbYesNo);
    if (Retorno != rtl::mrYes) return;
    MainTable = &MTable;
    rtl::TCustomConnection& conexao = B::Conexao(*MainTable);
    if (!conexao.InTransaction()) conexao.StartTransaction();
    try {
        MainTable->Delete();
        MainTable->ApplyUpdates();
        rtl::Fire(OnCommit, true);
        if (conexao.InTransaction()) conexao.Commit();
    } catch (...) {
        if (conexao.InTransaction()) conexao.Rollback();
        Cancela();
        throw;
    }
    MainTable->CommitUpdates();
}

template <class B> void TBaseDetalhe<B>::ConsultaRegistro(Query& MTable) {
    MainTable = &MTable;
    const bool grava = B_Grava->Enabled(), novo = B_Novo->Enabled();
    const bool grava1 = Grava1->Enabled, novo1 = Novo1->Enabled;
    B_Grava->SetEnabled(false);
    B_Novo->SetEnabled(false);
    Grava1->Enabled = false;
    Novo1->Enabled = false;
    struct Devolve {
        TBaseDetalhe& f;
        bool grava, novo, grava1, novo1;
        ~Devolve() {
            f.B_Grava->SetEnabled(grava);
            f.B_Novo->SetEnabled(novo);
            f.Grava1->Enabled = grava1;
            f.Novo1->Enabled = novo1;
        }
    } devolve{*this, grava, novo, grava1, novo1};
    this->ShowModal();
}

template <class B> void TBaseDetalhe<B>::Novo() {
    MainTable->Insert();
}

template <class B> void TBaseDetalhe<B>::Altera() {
    MainTable->Edit();
}

template <class B> void TBaseDetalhe<B>::Grava() {
    rtl::TCustomConnection& conexao = B::Conexao(*MainTable);
    if (!conexao.InTransaction()) conexao.StartTransaction();
    bool postado = false;
    try {
        if (morva::Editando(MainTable)) MainTable->Post();
        postado = true;
        MainTable->ApplyUpdates();
        rtl::Fire(OnCommit, false);
        if (conexao.InTransaction()) conexao.Commit();
    } catch (...) {
        if (conexao.InTransaction()) conexao.Rollback();
        // A refused post keeps the row in edit; once the post went through, a handler of the save
        // may already have taken the change out of the log.
        if (postado && feitio_.LembraGravacaoFalha) GravacaoFalhou = true;
        try {
            Altera();
        } catch (...) {
            // The save's own error is the one the user must see.
        }
        throw;
    }
    GravacaoFalhou = false;
    MainTable->CommitUpdates();
}

template <class B> void TBaseDetalhe<B>::Cancela() {
    // With the change gone from the log, cancelling cannot give the row its stored values back:
    // the rows are read again.
    const bool releitura = GravacaoFalhou && !MainTable->UpdatesPending();
    GravacaoFalhou = false;
    MainTable->CancelUpdates();
    if (releitura && MainTable->Active()) MainTable->Refresh();
}

template <class B> void TBaseDetalhe<B>::ExecutaOnExit() {
    morva::ExecutaSaidaPendente(*this, feitio_.SaidaDeOutrosControles);
}

template <class B> void TBaseDetalhe<B>::CliqueTitulo(rtl::TColumn* Column) {
    std::optional<rtl::TCursorGuard> ampulheta;
    if (feitio_.AmpulhetaAoReordenar) ampulheta.emplace(rtl::crHourGlass);
    morva::ReordenaPorTitulo(Column, true);
}

template <class B> void TBaseDetalhe<B>::B_NovoClick(rtl::TObject*) {
    ExecutaOnExit();
    Grava();
    Novo();
    rtl::Fire(this->OnShow, this);
}

template <class B> void TBaseDetalhe<B>::B_GravaClick(rtl::TObject*) {
    ExecutaOnExit();
    Grava();
    this->Close();
}

template <class B> void TBaseDetalhe<B>::B_SairClick(rtl::TObject*) {
    this->Close();
}

// Through the buttons, so descendants that change a button's action get it from the menu too.
template <class B> void TBaseDetalhe<B>::Novo1Click(rtl::TObject*) {
    B_Novo->Click();
}
template <class B> void TBaseDetalhe<B>::Grava1Click(rtl::TObject*) {
    B_Grava->Click();
}
template <class B> void TBaseDetalhe<B>::Sair1Click(rtl::TObject*) {
    B_Sair->Click();
}

template <class B> void TBaseDetalhe<B>::FormCreate(rtl::TObject*) {
    OnCommit = CommitPadrao;
    OnCancel = CancelaPadrao;
    FirstTabField = this->ActiveControl();
}

template <class B> void TBaseDetalhe<B>::FormShow(rtl::TObject*) {
    if (FirstTabField != nullptr && FirstTabField->CanFocus()) FirstTabField->SetFocus();
}

template <class B> void TBaseDetalhe<B>::FormActivate(rtl::TObject*) {
    if (SaveObjectsNow) AplicaSomenteLeitura();
}

template <class B> void TBaseDetalhe<B>::FormClose(rtl::TObject*, rtl::TCloseAction& Action) {
    if (MainTable == nullptr || NO_Update) return;
    if (morva::Editando(MainTable)) ExecutaOnExit();
    if (!MainTable->CachedUpdates()) return;
    if (!GravacaoFalhou && !MainTable->UpdatesPending() && !B::RegistroAlterado(MainTable)) return;
    const int resposta = rtl::MessageDlg(PerguntaGravacao(), rtl::mtConfirmation, rtl::mbYesNoCancel);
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

template <class B> void TBaseDetalhe<B>::FormKeyPress(rtl::TObject*, char& Key) {
    morva::NavegacaoEnter(*this, Key, true);
}

} // namespace morva
