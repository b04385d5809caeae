// TF_FiltroGlobal2: the filter dialog of the list windows. The user writes criteria (column,
// operator, one or two values, joined by E or OU); the dialog turns them into bound conditions
// between the marker lines of the list query, tests the new statement and applies it.
#pragma once

#include "platform/core/Variant.h"
#include "platform/data/DBClient.h"
#include "platform/data/DBTables.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <memory>
#include <string>
#include <vector>

namespace kortavo {

// A pick-only list bound to a field: choosing an item writes the field at once. (The window layer
// has no data-aware combo yet; this one serves the filter dialog.)
class TDBComboBox : public rtl::TComboBox, public rtl::TDBBinding {
public:
    explicit TDBComboBox(rtl::TComponent* owner);
    std::string ClassName() const override { return "TDBComboBox"; }
    void Click() override;
};

// The criteria table's columns, shared with the list windows that keep the criteria.
void DefineCriterios(rtl::TDataSet& criterios);

class TF_FiltroGlobal2 : public rtl::TForm {
public:
    explicit TF_FiltroGlobal2(rtl::TComponent* owner);
    ~TF_FiltroGlobal2() override;
    std::string ClassName() const override { return "TF_FiltroGlobal2"; }

    rtl::TPanel* Panel_ToolBar;
    rtl::TToolBar* ToolBar1;
    rtl::TSpeedButton* B_OK;
    rtl::TSpeedButton* B_Cancela;
    rtl::TLabel* Label1;
    rtl::TLabel* Label2;
    rtl::TLabel* Label3;
    rtl::TLabel* Label4;
    // The control grid: one criterion row in edit at a time, eight shown.
    rtl::TPanel* DBCtrlGrid1;
    TDBComboBox* DBComboBox3;
    TDBComboBox* DBComboBox1;
    TDBComboBox* DBComboBox2;
    rtl::TDBEdit* DBEdit1;
    rtl::TDBEdit* DBEdit2;
    // The navigator: insert and delete only (delete without confirmation).
    rtl::TPanel* DBNavigator1;
    rtl::TSpeedButton* nbInsert;
    rtl::TSpeedButton* nbDelete;

    std::unique_ptr<rtl::TClientDataSet> Q_Criterio;
    std::unique_ptr<rtl::TDataSource> DS_Criterio;
    std::unique_ptr<rtl::TQuery> QryTeste;

    bool OK = false;

    void Filtro(rtl::TQuery& MTable);

    virtual void B_OK1Click(rtl::TObject* Sender);
    virtual void B_Cancela1Click(rtl::TObject* Sender);
    virtual void Q_CriterioAfterInsert(rtl::TDataSet* DataSet);
    virtual void DBEdit1Click(rtl::TObject* Sender);
    virtual void DBEdit2Click(rtl::TObject* Sender);
    virtual void DBComboBox2Change(rtl::TObject* Sender);

private:
    // The conditions of the criteria and their bound values; false when the filter is abandoned.
    bool MontaCondicoes(rtl::TQuery& MTable, std::vector<std::string>& linhas,
                        std::vector<std::pair<std::string, rtl::Variant>>& valores);
    void AtribuiParametros(rtl::TQuery& query,
                           const std::vector<std::pair<std::string, rtl::Variant>>& valores);

    std::string CampoDefault;
    std::vector<rtl::Variant> ParametersValues;
};

} // namespace kortavo
