// TF_DetailGrid5: the base of the windows that edit one record of a list, the shared record base
// over this library's queries of "Data_Base": the saving protocol, the close question and the
// read-only mode live there; this class builds the tool bar and menus and asks its questions
// through the translation table. Also the rights query the list base shares.
#pragma once

#include "components/BaseDetalhe.h"
#include "kortavo/framework/ClausulaSQL.h"
#include "platform/data/DBTables.h"
#include "platform/i18n/siLang.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

#include <string>
#include <vector>

namespace kortavo {

using morva::CancelaPadrao;
using morva::CommitPadrao;
using morva::TCancelProc;
using morva::TCommitProc;
using morva::TSavedObject;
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

// The record base's view of this library: a plain window over a query that finds its database by name.
struct TDetalheKortavo {
    using Janela = rtl::TForm;
    using Query = rtl::TQuery;
    static rtl::TCustomConnection& Conexao(rtl::TQuery& query) { return BancoDaQuery(query); }
    static TDireitos LeDireitos() { return kortavo::LeDireitos(); }
    static bool RegistroAlterado(const rtl::TDataSet* query);
};

} // namespace kortavo

extern template class morva::TBaseDetalhe<kortavo::TDetalheKortavo>;

namespace kortavo {

class TF_DetailGrid5 : public morva::TBaseDetalhe<TDetalheKortavo> {
public:
    explicit TF_DetailGrid5(rtl::TComponent* owner);
    ~TF_DetailGrid5() override;
    std::string ClassName() const override { return "TF_DetailGrid5"; }

    rtl::TPanel* Panel_ToolBar;
    rtl::TToolBar* ToolBar1;
    rtl::TToolButton* ToolButton1;
    rtl::TPopupMenu* PopupMenu1;
    rtl::TMenuItem* N1;
    rtl::TPopupMenu* PopupMenu2;
    rtl::TsiLang* siLang_F_DetailGrid5;

protected:
    std::string PerguntaExclusao() override { return siLang_F_DetailGrid5->GetText("IDS_0"); }
    std::string PerguntaGravacao() override { return siLang_F_DetailGrid5->GetText("IDS_1"); }
};

} // namespace kortavo
