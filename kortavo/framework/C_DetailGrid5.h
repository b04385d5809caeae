// TF_DetailGrid5: the base of the windows that edit one record of a list. It owns the saving
// protocol (transaction, post, cached updates, commit hook, commit), the close question, and the
// read-only mode of a user without the update right. Also the re-sort by a column title and the
// rights query the list base shares.
#pragma once

#include "kortavo/framework/ClausulaSQL.h"
#include "platform/data/DBTables.h"
#include "platform/i18n/siLang.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

#include <functional>
#include <string>
#include <vector>

namespace kortavo {

// The commit hook: false after a save, true after a delete; it runs inside the saving transaction.
using TCommitProc = std::function<void(bool Exclusao)>;
using TCancelProc = std::function<void()>;

void CommitPadrao(bool Exclusao);
void CancelaPadrao();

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
// Entry 0 keeps the window's show handler; the others, every component read-only mode changed. It
// grows as needed: a fixed table would leave components past its end disabled for good.
using TSavedObjects = std::vector<TSavedObject>;

// The current user's rights for the current window (true: not allowed), from MORVA.PKG_MORVA.
struct TDireitos {
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};
TDireitos LeDireitos();

// The database a query runs on, connected.
rtl::TDatabase& BancoDaQuery(rtl::TQuery& query);

class TF_DetailGrid5 : public rtl::TForm {
public:
    explicit TF_DetailGrid5(rtl::TComponent* owner);
    ~TF_DetailGrid5() override;
    std::string ClassName() const override { return "TF_DetailGrid5"; }

    rtl::TPanel* Panel_ToolBar;
    rtl::TToolBar* ToolBar1;
    rtl::TSpeedButton* B_Novo;
    rtl::TSpeedButton* B_Grava;
    rtl::TToolButton* ToolButton1;
    rtl::TSpeedButton* B_Sair;
    rtl::TPopupMenu* PopupMenu1;
    rtl::TMenuItem* Novo1;
    rtl::TMenuItem* Grava1;
    rtl::TMenuItem* N1;
    rtl::TMenuItem* Sair1;
    rtl::TPopupMenu* PopupMenu2;
    rtl::TMenuItem* Adiciona1;
    rtl::TMenuItem* Modifica1;
    rtl::TMenuItem* Exclui1;
    rtl::TsiLang* siLang_F_DetailGrid5;

    rtl::TQuery* MainTable = nullptr;
    rtl::TModalResult ButtonResult = rtl::mrNone;
    rtl::TWinControl* FirstTabField = nullptr;
    TCommitProc OnCommit;
    TCancelProc OnCancel;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    void NovoRegistro(rtl::TQuery& MTable);
    void AlteraRegistro(rtl::TQuery& MTable);
    void ExcluiRegistro(rtl::TQuery& MTable, bool Pergunta, int Retorno);
    void ConsultaRegistro(rtl::TQuery& MTable);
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
    virtual void FormKeyPress(rtl::TObject* Sender, char& Key);

protected:
    void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

private:
    void LeDireitosDaJanela();
    void DesfazSomenteLeitura();
    void AplicaSomenteLeitura();
    void MostraModal();

    std::string LogMorva;
    TSavedObjects SavedObjects;
    int SavedObjectsCount = 0;
    bool SaveObjectsNow = false;
};

} // namespace kortavo
