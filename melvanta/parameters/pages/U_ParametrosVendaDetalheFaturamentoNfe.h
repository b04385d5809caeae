// The NF-e billing sub-tab's state: the contingency authorisations and the entities allowed to
// download the company's XML files, both written as soon as a row is posted or deleted.
#pragma once

#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePagina.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePaginasProprias.h"
#include "platform/vcl/DBGrids.h"

namespace melvanta::paginas {

class TPaginaNfe : public TPaginaDetalhe {
public:
    explicit TPaginaNfe(TF_ParametrosVendaDetalhe& janela);
    ~TPaginaNfe() override;

    std::unique_ptr<rtl::TFDQuery> Q_NFE_Contingencia;
    std::unique_ptr<rtl::TDataSource> DS_NFE_Contingencia;
    std::unique_ptr<rtl::TFDQuery> Q_Autorizacao_Download_XML;
    std::unique_ptr<rtl::TDataSource> DS_Autorizacao_Download_XML;
    rtl::TDBGrid* DBGrid4 = nullptr;

    void Passo(const std::string& passo) override;
    void SomenteLeitura() override;
    void PostaFilhos() override;

    void DBCheckBox47Click();
    void VerificaTipoNF();
    void cxDBRadioGroup4Click();
    void SpeedButton35Click();
    void SpeedButton41Click();
    void SpeedButton39Click();
    void btnAdicionaAutorizacaoDownloadXMLClick();
    void btnExcluiAutorizacaoDownloadXMLClick();

private:
    void Reabre(rtl::TFDQuery& q);
};

} // namespace melvanta::paginas
