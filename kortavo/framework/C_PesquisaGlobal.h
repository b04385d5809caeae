// TF_PesquisaGlobal: the oldest lookup, over a query the caller prepares with the parameter
// WordSearch; it hands back one column and keeps every column of the chosen row.
#pragma once

#include "platform/core/Variant.h"
#include "platform/data/DBTables.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

#include <memory>
#include <string>
#include <vector>

namespace kortavo {

class TF_PesquisaGlobal : public rtl::TForm {
public:
    explicit TF_PesquisaGlobal(rtl::TComponent* owner);
    ~TF_PesquisaGlobal() override;
    std::string ClassName() const override { return "TF_PesquisaGlobal"; }

    // Inputs: the column handed back (from 1) and whether the search panel shows.
    int ResultField = 1;
    bool WordSearch = false;
    rtl::TForm* TableForm = nullptr;

    rtl::TPanel* Panel_ToolBar;
    rtl::TToolBar* ToolBar1;
    rtl::TSpeedButton* B_OK;
    rtl::TSpeedButton* B_Cancela;
    rtl::TPanel* Panel1;
    rtl::TSpeedButton* B_Pesquisa;
    rtl::TLabel* Label1;
    rtl::TEdit* Word_Search;
    rtl::TRadioButton* RadioButton1;
    rtl::TRadioButton* RadioButton2;
    rtl::TRadioButton* RadioButton3;
    rtl::TDBGrid* DBGrid1;
    rtl::TPopupMenu* PopupMenu1;
    rtl::TMenuItem* Pesquisar1;
    rtl::TMenuItem* OK1;
    rtl::TMenuItem* Cancela1;
    rtl::TPopupMenu* PopupMenu2;
    rtl::TMenuItem* Pesquisar2;
    std::unique_ptr<rtl::TQuery> Query;
    std::unique_ptr<rtl::TDataSource> DataSource1;

    rtl::Variant Open();
    // Column index (from 1) of the row chosen by the last Open; Null when there is none.
    rtl::Variant GetResults(int index) const;

    virtual void FormShow(rtl::TObject* Sender);
    virtual void B_PesquisaClick(rtl::TObject* Sender);
    virtual void B_OKClick(rtl::TObject* Sender);
    virtual void B_CancelaClick(rtl::TObject* Sender);
    virtual void DBGrid1TitleClick(rtl::TColumn* Column);

private:
    void AtribuiPesquisa();
    void MontaColunas();
    std::vector<rtl::Variant> Results;
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;

} // namespace kortavo
