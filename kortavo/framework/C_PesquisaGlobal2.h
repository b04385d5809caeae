// TF_PesquisaGlobal2: the earlier lookup of the same family, without an ordering column, ROWID
// handling or confirmation on a single hit; Enter in its grid confirms.
#pragma once

#include "kortavo/framework/C_PesquisaGlobalXE.h"

#include <string>

namespace kortavo {

class TF_PesquisaGlobal2 : public TPesquisaGlobalQuery {
public:
    explicit TF_PesquisaGlobal2(rtl::TComponent* owner);
    std::string ClassName() const override { return "TF_PesquisaGlobal2"; }

    rtl::TSpeedButton* B_Pesquisa; // the search button, B_Localiza of the base

    rtl::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                      pgStyle Style);

    void FormShow(rtl::TObject* Sender) override;
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;

} // namespace kortavo
