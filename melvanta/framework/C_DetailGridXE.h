// TCF_DetailGridXE: the base of the record windows: the record operations on the caller's
// dataset, the save with cached updates, read-only mode without update right and the close question.
#pragma once

#include "melvanta/framework/C_Global_FormXE.h"
#include "platform/data/FireDAC.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/Events.h"
#include "platform/vcl/Menus.h"

#include <array>
#include <functional>
#include <string>

namespace melvanta {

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

class TCF_DetailGridXE : public TCF_Global_FormXE {
public:
    explicit TCF_DetailGridXE(rtl::TComponent* owner);
    ~TCF_DetailGridXE() override;
    std::string ClassName() const override { return "TCF_DetailGridXE"; }

    rtl::TSpeedButton* B_Novo;
    rtl::TSpeedButton* B_Grava;
    rtl::TSpeedButton* B_Sair;
    rtl::TPopupMenu* Detail_PopupMenu;
    rtl::TMenuItem* Novo1;
    rtl::TMenuItem* Grava1;
    rtl::TMenuItem* Sair1;
    rtl::TPopupMenu* Child_PopupMenu;
    rtl::TMenuItem* Adiciona1;
    rtl::TMenuItem* Modifica1;
    rtl::TMenuItem* Exclui1;

    rtl::TFDQuery* MainTable = nullptr; // the caller's
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    rtl::TWinControl* FirstTabField = nullptr;
    std::function<void(bool)> OnCommit;
    std::function<void()> OnCancel;
    rtl::TModalResult ButtonResult = rtl::mrNone;

    static constexpr int kSavedObjects = 513;
    std::array<TSavedObject, kSavedObjects> SavedObjects{};
    int SavedObjectsCount = 0;
    bool SaveObjectsNow = false;
    // The last save failed: its input is unsaved even when a handler of the save already took the
    // change out of the dataset's log.
    bool GravacaoFalhou = false;

    // A user without the insert or delete right gets nothing from these: they return at once.
    void NovoRegistro(rtl::TFDQuery& MTable);
    void AlteraRegistro(rtl::TFDQuery& MTable);
    void ExcluiRegistro(rtl::TFDQuery& MTable, bool Pergunta, int Retorno);
    void ConsultaRegistro(rtl::TFDQuery& MTable);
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
    void FormKeyPress(rtl::TObject* Sender, char& Key) override;
    virtual void FormClose(rtl::TObject* Sender, rtl::TCloseAction& Action);
    virtual void FormActivate(rtl::TObject* Sender);

protected:
    void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

private:
    void LeDireitosDaJanela();
    void DesfazSomenteLeitura();
    void AplicaSomenteLeitura();
    void MostraModal();
    rtl::TFDConnection& Conexao();
};

} // namespace melvanta
