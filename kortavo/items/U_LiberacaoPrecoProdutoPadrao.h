// TF_LiberacaoPrecoProdutoPadrao: the default products, which the release sheet always lists.
// Adding and removing one is a statement of its own, run at once.
#pragma once

#include "kortavo/framework/C_Form5.h"
#include "platform/data/DBTables.h"
#include "platform/vcl/DBGrids.h"

#include <memory>
#include <string>

namespace kortavo {

class TF_LiberacaoPrecoProdutoPadrao : public TF_Single_Form5 {
public:
    explicit TF_LiberacaoPrecoProdutoPadrao(rtl::TComponent* owner);
    ~TF_LiberacaoPrecoProdutoPadrao() override;
    std::string ClassName() const override { return "TF_LiberacaoPrecoProdutoPadrao"; }

    std::unique_ptr<rtl::TQuery> Q_ProdutosPadrao;
    std::unique_ptr<rtl::TDataSource> DS_ProdutosPadrao;
    rtl::TDBGrid* DBGrid1;
    rtl::TSpeedButton* B_Adiciona;
    rtl::TSpeedButton* B_Exclui;

    void FormShow(rtl::TObject* Sender) override;
    void B_AdicionaClick(rtl::TObject* Sender);
    void B_ExcluiClick(rtl::TObject* Sender);
};

extern TF_LiberacaoPrecoProdutoPadrao* F_LiberacaoPrecoProdutoPadrao;

} // namespace kortavo
