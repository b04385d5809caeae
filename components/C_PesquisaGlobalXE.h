// The shared lookup window: a SELECT given by the caller shown in a grid, searched by one column
// with a bound value, and one column of the chosen row handed back. TF_PesquisaGlobalXE runs it on
// a connection it is given, so both libraries can carry this unit; the query-based lookups of the
// order library derive from the same base. Shared controls library: classes only, each library
// keeps its own instance.
#pragma once

#include "platform/core/Variant.h"
#include "platform/data/DB.h"
#include "platform/data/DBClient.h"
#include "platform/data/DBTables.h"
#include "platform/data/FireDAC.h"
#include "platform/data/SqlDataSet.h"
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

namespace morva {

enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// What tells the lookups apart: the search button's name and captions, the operator list, and
// whether a ROWID column is hidden and a single hit confirms at once.
struct TPesquisaFeitio {
    std::string BotaoPesquisa = "B_Localiza";
    std::string LegendaBotao = "&Localizar";
    std::string LegendaMenu = "&Localizar";
    std::vector<std::string> Operadores{"Iniciado", "Finalizado", "Contendo", "=", "<",
                                        "<=",       ">",          ">=",       "<>"};
    bool OcultaRowid = true;
    bool ConfirmaUnico = true;
};

class TPesquisaGlobalBase : public rtl::TForm {
public:
    TPesquisaGlobalBase(rtl::TComponent* owner, TPesquisaFeitio feitio);
    ~TPesquisaGlobalBase() override;

    // Public fields every lookup has; the newer windows leave them alone.
    int ResultField = 0;
    bool WordSearch = false;
    rtl::TForm* TableForm = nullptr;

    rtl::TPanel* Panel_ToolBar;
    rtl::TToolBar* ToolBar1;
    rtl::TSpeedButton* B_OK;
    rtl::TSpeedButton* B_Cancela;
    rtl::TToolButton* Divisor1;
    rtl::TSpeedButton* B_Localiza; // B_Pesquisa in TF_PesquisaGlobal2
    rtl::TSpeedButton* B_Tabela;
    rtl::TPanel* Panel1;
    rtl::TEdit* Word_Search;
    rtl::TComboBox* ComboBox1;
    rtl::TComboBox* ComboBox2;
    rtl::TRadioButton* RadioMaiuscula;
    rtl::TRadioButton* RadioMinuscula;
    rtl::TRadioButton* RadioIdentico;
    rtl::TDBGrid* DBGrid1;
    rtl::TPopupMenu* PopupMenu1;
    rtl::TMenuItem* Pesquisar1;
    rtl::TMenuItem* OK1;
    rtl::TMenuItem* Cancela1;
    rtl::TPopupMenu* PopupMenu2;
    rtl::TMenuItem* Localizar1;
    std::unique_ptr<rtl::TDataSource> DataSource1;

    // The condition for an operator item; the value goes to the bound parameter, never into the text.
    std::string Predicado(const std::string& operador, const std::string& valor);

    virtual void B_OKClick(rtl::TObject* Sender);
    virtual void B_CancelaClick(rtl::TObject* Sender);
    virtual void B_LocalizaClick(rtl::TObject* Sender);
    virtual void Localizar1Click(rtl::TObject* Sender);
    virtual void Word_SearchChange(rtl::TObject* Sender);
    virtual void DBGrid1TitleClick(rtl::TColumn* Column);
    virtual void DBGrid1DblClick(rtl::TObject* Sender);
    virtual void FormShow(rtl::TObject* Sender);
    virtual void FormKeyDown(rtl::TObject* Sender, rtl::Word& Key, rtl::TShiftState Shift);

    // Name of the parameter a search binds.
    static constexpr const char* kParametroPesquisa = "PESQUISA_VALOR";

protected:
    // The data path: the statement's lines and parameters, the dataset the grid shows, reopening.
    virtual rtl::TSQLLines& Linhas() = 0;
    virtual rtl::TParams& Parametros() = 0;
    virtual rtl::TDataSet& Dados() = 0;
    virtual void Fecha() = 0;
    virtual void Abre() = 0;

    // The steps of Open shared by the newer windows.
    rtl::Variant Executa(const std::string& sql, int resultField, int defaultField, int defaultOperator,
                         pgStyle style, const std::string& orderField);
    // Grid columns for the fields just opened; ROWID hidden where the window hides it.
    void MontaColunas();

    const TPesquisaFeitio feitio_;

private:
    std::string valorPredicado_;
};

// The lookups over a query of the library's database "Data_Base" (TF_PesquisaGlobal2, TF_PesquisaGlobal5).
class TPesquisaGlobalQuery : public TPesquisaGlobalBase {
public:
    TPesquisaGlobalQuery(rtl::TComponent* owner, TPesquisaFeitio feitio);
    ~TPesquisaGlobalQuery() override;

    std::unique_ptr<rtl::TQuery> Query;

    virtual void QueryAfterOpen(rtl::TDataSet* DataSet);

protected:
    rtl::TSQLLines& Linhas() override { return Query->SQL; }
    rtl::TParams& Parametros() override { return Query->Params; }
    rtl::TDataSet& Dados() override { return *Query; }
    void Fecha() override { Query->Close(); }
    void Abre() override { Query->Open(); }
};

class TF_PesquisaGlobalXE : public TPesquisaGlobalBase {
public:
    explicit TF_PesquisaGlobalXE(rtl::TComponent* owner);
    ~TF_PesquisaGlobalXE() override;
    std::string ClassName() const override { return "TF_PesquisaGlobalXE"; }

    // The connection the lookup runs on; the library that carries the window supplies it.
    void SetConnection(rtl::TFDConnection* connection) { query->Connection = connection; }

    std::unique_ptr<rtl::TFDQuery> query;
    std::unique_ptr<rtl::TDataSetProvider> dspMain;
    std::unique_ptr<rtl::TClientDataSet> cdsMain;

    rtl::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                      pgStyle Style, const std::string& OrderField = "");

    virtual void cdsMainAfterOpen(rtl::TDataSet* DataSet);

protected:
    rtl::TSQLLines& Linhas() override { return query->SQL; }
    rtl::TParams& Parametros() override { return query->Params; }
    rtl::TDataSet& Dados() override { return *cdsMain; }
    void Fecha() override;
    void Abre() override;
};

// A second lookup of the same design and behaviour over the same connection.
class TF_PesquisaGlobal7 : public TF_PesquisaGlobalXE {
public:
    explicit TF_PesquisaGlobal7(rtl::TComponent* owner) : TF_PesquisaGlobalXE(owner) {
        SetName("F_PesquisaGlobal7");
    }
    std::string ClassName() const override { return "TF_PesquisaGlobal7"; }
};

} // namespace morva
