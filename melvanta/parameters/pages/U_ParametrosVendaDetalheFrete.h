// The billing freight sub-tab's state: the default-modality list, the shared freight modalities
// and their dialog TF_ParametrosVendaDetalheModalidadeFrete.
#pragma once

#include "melvanta/framework/C_DetailGridXE.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePagina.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePaginasProprias.h"
#include "platform/vcl/DBCtrls.h"

namespace melvanta {

// One freight modality of the shared table, added through the record-window base.
class TF_ParametrosVendaDetalheModalidadeFrete : public TCF_DetailGridXE {
public:
    TF_ParametrosVendaDetalheModalidadeFrete(rtl::TComponent* owner, rtl::TDataSource* fonte);
    ~TF_ParametrosVendaDetalheModalidadeFrete() override;
    std::string ClassName() const override { return "TF_ParametrosVendaDetalheModalidadeFrete"; }

    rtl::TDBEdit* DBEdit18;
    rtl::TDBEdit* DBEdit1;
    rtl::TDBRadioGroup* cxDBRadioGroup1;
};

extern TF_ParametrosVendaDetalheModalidadeFrete* F_ParametrosVendaDetalheModalidadeFrete;

} // namespace melvanta

namespace melvanta::paginas {

class TPaginaFrete : public TPaginaDetalhe {
public:
    explicit TPaginaFrete(TF_ParametrosVendaDetalhe& janela);
    ~TPaginaFrete() override;

    std::unique_ptr<rtl::TFDQuery> Q_ModalidadePadrao;
    std::unique_ptr<rtl::TDataSource> DS_ModalidadePadrao;
    std::unique_ptr<rtl::TFDQuery> Q_ModalidadeFrete;
    std::unique_ptr<rtl::TDataSource> DS_ModalidadeFrete;

    void Passo(const std::string& passo) override;
    void SomenteLeitura() override;
    void MudouSubAba(const std::string& aba) override;

    void DBCheckBox37Click();
    // The show step keeps a ticked box's stored rate; a user's tick starts it at 0.
    void chkRetencaoICMSFreteClick(bool mantemAliquota = false);
    void edtCFOPICMSFreteExit();
    void btnNovaModalidadeFreteClick();
    void btnExcluirModalidadeFreteClick();

private:
    void PoeSeDiferente(const char* coluna, const rtl::Variant& valor);
    TMembroFamilia cfop_;
};

} // namespace melvanta::paginas
