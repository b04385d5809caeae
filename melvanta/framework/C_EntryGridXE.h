// TCF_EntryGridXE: the base of the list windows: the list query on the library's connection, its
// tool-bar buttons and pop-up menu, and the buttons' enabled state after the user's rights.
#pragma once

#include "melvanta/framework/C_Global_FormXE.h"
#include "melvanta/framework/U_Direitos.h"
#include "platform/data/FireDAC.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Menus.h"

#include <memory>
#include <string>

namespace melvanta {

class TCF_EntryGridXE : public TCF_Global_FormXE {
public:
    explicit TCF_EntryGridXE(rtl::TComponent* owner);
    ~TCF_EntryGridXE() override;
    std::string ClassName() const override { return "TCF_EntryGridXE"; }

    rtl::TSpeedButton* btnNovo;
    rtl::TSpeedButton* btnAltera;
    rtl::TSpeedButton* btnExclui;
    rtl::TSpeedButton* btnLocaliza;
    rtl::TSpeedButton* btnPesquisa;
    rtl::TSpeedButton* btnFiltro;
    rtl::TSpeedButton* btnImprime;
    rtl::TSpeedButton* btnSair;
    rtl::TPopupMenu* Main_PopupMenu;
    rtl::TMenuItem* Novo1;
    rtl::TMenuItem* Altera1;
    rtl::TMenuItem* Exclui1;
    rtl::TMenuItem* Localizar;
    rtl::TMenuItem* LimparFiltro;
    rtl::TMenuItem* Imprime1;
    rtl::TMenuItem* Sair1;

    std::unique_ptr<rtl::TFDQuery> MainTable;
    std::unique_ptr<rtl::TDataSource> dsMainTable;
    std::unique_ptr<rtl::TFDQuery> qryEmpresa;
    std::unique_ptr<rtl::TDataSource> dsEmpresa;

    // The user's rights, read each time the list opens; "&Novo" and "&Exclui" follow them.
    TDireitos Direitos;

    virtual void FormCreate(rtl::TObject* Sender);
    virtual void btnSairClick(rtl::TObject* Sender);
    virtual void MainTableAfterOpen(rtl::TDataSet* DataSet);
    virtual void MainTableAfterPost(rtl::TDataSet* DataSet);
    virtual void MainTableAfterDelete(rtl::TDataSet* DataSet);

protected:
    void HabilitaBotoes();

private:
    bool LocalizaComponenteFiltro();
};

} // namespace melvanta
