// Layout templates of the price-release windows: the list (over TF_EntryGrid5) with its grid,
// company box and sheet button, and the detail (over TF_DetailGrid5) with its three panels.
#pragma once

#include "kortavo/framework/C_DetailGrid5.h"
#include "kortavo/framework/C_EntryGrid5.h"
#include "platform/data/DBTables.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

#include <memory>
#include <string>

namespace kortavo {

// The list window's components as public members, filled by the constructor, so code that holds
// the window can reach each control directly.
class TCF_LiberacaoPreco : public TF_EntryGrid5 {
public:
    explicit TCF_LiberacaoPreco(rtl::TComponent* owner);
    std::string ClassName() const override { return "TCF_LiberacaoPreco"; }

    // The visual controls are plain pointers because they are created with the window as owner,
    // and in the VCL an owner frees its components; deleting them by hand is not needed.
    rtl::TDBGrid* DBGrid1;
    rtl::TPanel* Panel1;
    rtl::TLabel* Label1;
    rtl::TDBLookupComboBox* DBLookupComboBox1;
    rtl::TPanel* Panel2;
    rtl::TSpeedButton* SpeedButton1;
    // The data components are held by the window itself. Q_Empresa stands before DS_Empresa
    // because members are destroyed in reverse order, so the source goes before the query it
    // points to; keep this order.
    std::unique_ptr<rtl::TQuery> Q_Empresa;
    std::unique_ptr<rtl::TDataSource> DS_Empresa;
    std::unique_ptr<rtl::TQuery> Q_Parametros;
    std::unique_ptr<rtl::TQuery> Q_PermissaoUsuario;
};

// The detail window edits one record through the source handed to its constructor and keeps no
// copy of that pointer as a member of its own.
class TCF_LiberacaoPrecoDetalhe : public TF_DetailGrid5 {
public:
    // The controls are bound to the list's dataset source.
    TCF_LiberacaoPrecoDetalhe(rtl::TComponent* owner, rtl::TDataSource* fonte);
    // Written by hand, so renaming the class means changing this text too.
    std::string ClassName() const override { return "TCF_LiberacaoPrecoDetalhe"; }

    rtl::TPanel* Panel1;
    rtl::TDBEdit* DBEdit1;
    rtl::TSpeedButton* SpeedButton8;
    rtl::TDBText* DBText1;
    rtl::TDBEdit* DBEdit2;
    rtl::TSpeedButton* SpeedButton1;
    rtl::TDBText* DBText2;
    rtl::TDBEdit* DBEdit3;
    rtl::TSpeedButton* SpeedButton2;
    rtl::TDBText* DBText3;
    rtl::TDBEdit* DBEdit5;
    rtl::TSpeedButton* SpeedButton3;
    rtl::TDBText* DBText5;
    rtl::TDBEdit* DBEdit6;
    rtl::TSpeedButton* SpeedButton4;
    rtl::TDBText* DBText6;
    rtl::TDBDateEdit* AdrockDBDateTimeEdit1;
    rtl::TDBCheckBox* ckhLiberarRede;
    rtl::TPanel* Panel2;
    rtl::TLabel* Label9;
    rtl::TDBEdit* DBEdit9;
    rtl::TPanel* Panel3;
    rtl::TDBText* DBText4;
    rtl::TLabel* Label4;
    rtl::TLabel* Label10; // "Preço Custo Anterior"
    rtl::TLabel* Label11; // "Preço Custo Liberado"
    rtl::TDBEdit* DBEdit4;
    rtl::TDBEdit* DBEdit7;
    rtl::TDBCheckBox* AdrockDBCheckBox1;
    rtl::TDBText* DBText7;
    rtl::TDBText* DBText8;
    rtl::TDBEdit* DBEdit8;
    rtl::TDBCheckBox* cxDBCheckBox1;
    rtl::TDBCheckBox* DBChk_VendaLiberada;
    // The one data component this window owns; it looks up an entity's id and trade name by its
    // code.
    std::unique_ptr<rtl::TQuery> Q_Entidade;
};

} // namespace kortavo
