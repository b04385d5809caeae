// TF_EntryGrid5: the base of the windows that list records and open a record window for one of
// them: the list query with its rights and buttons, re-sorting by a column title, the filter
// dialog with the criteria kept for the window's life, and the column listing.
#pragma once

#include "kortavo/framework/C_DetailGrid5.h"
#include "kortavo/framework/C_FiltroGlobal2.h"
#include "platform/core/Classes.h"
#include "platform/data/DBClient.h"
#include "platform/data/DBTables.h"
#include "platform/i18n/siLang.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/cxGrid.h"

#include <memory>
#include <string>

namespace kortavo {

class TF_Listagem5;

// Empties the destination and appends every row of the source, field by field by position.
void CopiaCriterios(rtl::TDataSet& destino, rtl::TDataSet& origem);

class TF_EntryGrid5 : public rtl::TForm {
public:
    explicit TF_EntryGrid5(rtl::TComponent* owner);
    ~TF_EntryGrid5() override;
    std::string ClassName() const override { return "TF_EntryGrid5"; }

    rtl::TPanel* Panel_ToolBar;
    rtl::TToolBar* ToolBar1;
    rtl::TSpeedButton* B_Novo;
    rtl::TSpeedButton* B_Altera;
    rtl::TSpeedButton* B_Exclui;
    rtl::TToolButton* ToolButton1;
    rtl::TSpeedButton* B_Localiza;
    rtl::TSpeedButton* B_Pesquisa_Principal;
    rtl::TSpeedButton* B_Filtro;
    rtl::TSpeedButton* B_Print;
    rtl::TToolButton* ToolButton2;
    rtl::TSpeedButton* B_Sair;
    rtl::TPopupMenu* PopupMenu1;
    rtl::TMenuItem* Novo1;
    rtl::TMenuItem* Altera1;
    rtl::TMenuItem* Exclui1;
    rtl::TMenuItem* N1;
    rtl::TMenuItem* Filtro1;
    rtl::TMenuItem* Imprime1;
    rtl::TMenuItem* N2;
    rtl::TMenuItem* Sair1;
    rtl::TsiLang* siLang_F_EntryGrid5;

    std::unique_ptr<rtl::TUpdateSQL> UPD_MainTable;
    std::unique_ptr<rtl::TQuery> MainTable;
    std::unique_ptr<rtl::TDataSource> DS_MainTable;
    std::unique_ptr<rtl::TUpdateSQL> Upd_Criterio;
    std::unique_ptr<rtl::TClientDataSet> Q_Criterio_Filtro2;

    // Set by descendants; the base uses the three grids only for the listing.
    TF_Listagem5* Report = nullptr;
    rtl::TDBGrid* Grid = nullptr;
    rtl::TcxGridTableView* cxGridTV = nullptr;
    rtl::TcxGridBandedTableView* cxGridBandTV = nullptr;
    rtl::TStringList ReportFields;
    std::string Log_Morva;

    void Ativa_Desativa_Botoes();
    void CliqueTitulo(rtl::TColumn* Column);
    void CliqueTituloCxGrid(rtl::TcxCustomGridTableView* pGrid, rtl::TcxGridColumn* Column);

    virtual void FormCreate(rtl::TObject* Sender);
    virtual void FormShow(rtl::TObject* Sender);
    virtual void FormClose(rtl::TObject* Sender, rtl::TCloseAction& Action);
    virtual void FormDestroy(rtl::TObject* Sender);
    virtual void FormKeyPress(rtl::TObject* Sender, char& Key);
    virtual void B_NovoClick(rtl::TObject* Sender);
    virtual void B_AlteraClick(rtl::TObject* Sender);
    virtual void B_ExcluiClick(rtl::TObject* Sender);
    virtual void B_LocalizaClick(rtl::TObject* Sender);
    virtual void B_FiltroClick(rtl::TObject* Sender);
    virtual void B_PrintClick(rtl::TObject* Sender);
    virtual void B_SairClick(rtl::TObject* Sender);
    virtual void MainTableAfterOpen(rtl::TDataSet* DataSet);
    virtual void MainTableAfterPost(rtl::TDataSet* DataSet);
    virtual void MainTableAfterDelete(rtl::TDataSet* DataSet);

protected:
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

private:
    TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr;
};

} // namespace kortavo
