// TF_ParametrosVendaDetalheListaExpedicao: the base of the shipping page's two list dialogs: a
// read-only grid over one child list of the company, the add and remove buttons beside it, and
// only the exit button of the record base; every change is written at once.
#pragma once

#include "melvanta/framework/C_DetailGridXE.h"
#include "platform/data/FireDAC.h"
#include "platform/vcl/cxGrid.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace melvanta {

class TF_ParametrosVendaDetalheListaExpedicao : public TCF_DetailGridXE {
public:
    ~TF_ParametrosVendaDetalheListaExpedicao() override;
    std::string ClassName() const override { return "TF_ParametrosVendaDetalheListaExpedicao"; }

    rtl::TSpeedButton* btnAdicionarProduto;
    rtl::TSpeedButton* btnExcluirProduto;

    virtual void btnAdicionarProdutoClick(rtl::TObject* Sender) = 0;
    virtual void btnExcluirProdutoClick(rtl::TObject* Sender) = 0;

protected:
    struct TMontagem {
        const char* nome; // the dialog's component name
        const char* titulo;
        const char* grupo;
        const char* grade;
        const char* consulta;
        std::string sql;
        std::vector<std::pair<const char*, const char*>> colunas; // field, caption
    };
    // somenteLeitura: the detail window's read-only mode, which refuses the immediate writes.
    TF_ParametrosVendaDetalheListaExpedicao(rtl::TComponent* owner, bool somenteLeitura, const TMontagem& m);

    std::unique_ptr<rtl::TFDQuery> lista_;
    std::unique_ptr<rtl::TDataSource> fonte_;
    rtl::TcxGrid* grade_;
    rtl::TcxGridDBTableView* vista_;
    const bool somenteLeitura_;

    void Reabre();
    // Deletes the current row of the list from tabela by its key column, then reads the list
    // again; nothing when the list is empty or in read-only mode.
    void ExcluiAtual(const std::string& tabela, const std::string& chave);
};

} // namespace melvanta
