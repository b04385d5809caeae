// The delivery-date sub-page's state: the hour sets shown by tab, the tab list, the exempt users
// and the two blocks that create the general set and copy it into an exception set.
#pragma once

#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePagina.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePaginasProprias.h"
#include "platform/vcl/ComCtrls.h"

namespace melvanta::paginas {

class TPaginaDatasEntrega : public TPaginaDetalhe {
public:
    explicit TPaginaDatasEntrega(TF_ParametrosVendaDetalhe& janela);
    ~TPaginaDatasEntrega() override;

    std::unique_ptr<rtl::TFDQuery> Q_TabelaHorariosDataEntrega;
    std::unique_ptr<rtl::TDataSource> DS_TabelaHorariosDataEntrega;
    std::unique_ptr<rtl::TFDQuery> Q_DescricaoAbaDataEntrega;
    std::unique_ptr<rtl::TDataSource> DS_DescricaoAbaDataEntrega;
    std::unique_ptr<rtl::TFDQuery> Q_ExcecoesUsuarioDataEntrega;
    std::unique_ptr<rtl::TDataSource> DS_ExcecoesUsuarioDataEntrega;
    std::unique_ptr<rtl::TFDQuery> Q_InserirDataEntregaGeral;
    std::unique_ptr<rtl::TDataSource> DS_InserirDataEntregaGeral;
    std::unique_ptr<rtl::TFDQuery> Q_InserirExcecaoDataEntrega;
    std::unique_ptr<rtl::TDataSource> DS_InserirExcecaoDataEntrega;
    rtl::TTabControl* tabControlDataEntrega = nullptr;

    void Passo(const std::string& passo) override;
    void SomenteLeitura() override;

    void cxDBCheckBox1PropertiesEditValueChanged();
    void HabilitaDataEntrega();
    void CarregaAbasDataEntrega(double valor);
    void tabControlDataEntregaChange();
    void btnAdicionarExcecaoRegiaoVendaClick();
    void btnExcluirExcecaoRegiaoVendaClick();
    void SpeedButton45Click();
    void SpeedButton46Click();

private:
    void HabilitaTipoValidacao();
    double SequencialDaAba(int indice);
    bool somenteLeitura_ = false;
};

} // namespace melvanta::paginas
