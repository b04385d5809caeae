// TCF_DetailGridXE: the base of the record windows, the shared record base over this library's
// FireDAC queries on the window root: the record operations, the cached-update save, read-only mode
// and the close question live there; this class builds its buttons and menus.
#pragma once

#include "components/BaseDetalhe.h"
#include "melvanta/framework/C_Global_FormXE.h"
#include "melvanta/framework/U_Direitos.h"
#include "platform/data/FireDAC.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/Menus.h"

#include <string>

namespace melvanta {

using morva::TSavedObject;

// The record base's view of this library: the window root over a query with its own connection.
struct TDetalheMelvanta {
    using Janela = TCF_Global_FormXE;
    using Query = rtl::TFDQuery;
    // Raises when the query was given no connection.
    static rtl::TCustomConnection& Conexao(rtl::TFDQuery& query);
    static TDireitos LeDireitos() { return melvanta::LeDireitos(); }
    static bool RegistroAlterado(const rtl::TDataSet* dataSet);
};

} // namespace melvanta

extern template class morva::TBaseDetalhe<melvanta::TDetalheMelvanta>;

namespace melvanta {

class TCF_DetailGridXE : public morva::TBaseDetalhe<TDetalheMelvanta> {
public:
    explicit TCF_DetailGridXE(rtl::TComponent* owner);
    ~TCF_DetailGridXE() override;
    std::string ClassName() const override { return "TCF_DetailGridXE"; }

    // The read-only table's size: controls past it keep their state.
    static constexpr int kSavedObjects = 513;

    rtl::TPopupMenu* Detail_PopupMenu;
    rtl::TPopupMenu* Child_PopupMenu;
};

} // namespace melvanta
