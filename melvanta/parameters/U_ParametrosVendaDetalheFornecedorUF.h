// TF_ParametrosVendaDetalheFornecedorUF: for the company of the sales-parameters row, one supplier
// per state, the creditor of the ICMS-ST title paid in advance for that state. It keeps only the
// print base's "&Sair"; each add and delete is stored at once.
#pragma once

#include "melvanta/print/C_Print_FormXE.h"
#include "platform/data/FireDAC.h"
#include "platform/vcl/cxGrid.h"

#include <memory>

namespace melvanta {

class TF_ParametrosVendaDetalheFornecedorUF : public TF_Print_FormXE {
public:
    explicit TF_ParametrosVendaDetalheFornecedorUF(rtl::TComponent* owner);
    ~TF_ParametrosVendaDetalheFornecedorUF() override;
    std::string ClassName() const override { return "TF_ParametrosVendaDetalheFornecedorUF"; }

    rtl::TPanel* Panel1;
    rtl::TSpeedButton* btnAdiciona;
    rtl::TSpeedButton* btnExcluir;
    rtl::TcxGrid* cxGrid1;
    rtl::TcxGridDBTableView* cxGrid1DBTableView1;
    rtl::TcxGridColumn* cxGrid1DBTableView1UF;
    rtl::TcxGridColumn* cxGrid1DBTableView1CODIGO_FORNECEDOR;
    rtl::TcxGridColumn* cxGrid1DBTableView1RAZAO_SOCIAL;
    rtl::TcxGridLevel* cxGrid1Level1;
    std::unique_ptr<rtl::TFDQuery> Q_parametros_uf;
    std::unique_ptr<rtl::TDataSource> DS_parametros_uf;

    void FormShow(rtl::TObject* Sender) override;
    void Q_parametros_ufAfterInsert(rtl::TDataSet* DataSet);
    void Q_parametros_ufAfterOpen(rtl::TDataSet* DataSet);
    void Q_parametros_ufBeforePost(rtl::TDataSet* DataSet);
    void btnAdicionaClick(rtl::TObject* Sender);
    void btnExcluirClick(rtl::TObject* Sender);
    // The supplier's state and name into the current row; empty texts when it is not found.
    void retornaUF(double codigo);

private:
    // The detail window's row (the list's dataset); null when the owner has none.
    rtl::TDataSet* Linha() const;
    double Empresa() const;
    bool SomenteLeitura() const;
    // Applies the cached change; the unique key's refusal of a second supplier for a state is told
    // with the same message as the check before the post.
    void Aplica();
};

extern TF_ParametrosVendaDetalheFornecedorUF* F_ParametrosVendaDetalheFornecedorUF;

} // namespace melvanta
