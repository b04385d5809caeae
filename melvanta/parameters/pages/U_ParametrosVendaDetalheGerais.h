// The general page's state: the two permission lists and the handlers beyond the families.
#pragma once

#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePagina.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePaginasProprias.h"

namespace melvanta::paginas {

// Holds one query and data source pair for each of two lists, on top of what TPaginaDetalhe
// provides. The private add and delete helpers take the query as a parameter, so one body can
// serve either list.
class TPaginaGerais : public TPaginaDetalhe {
public:
    explicit TPaginaGerais(TF_ParametrosVendaDetalhe& janela);
    ~TPaginaGerais() override;

    // Each data source is declared after its query, so member destruction releases the source
    // before the dataset.
    std::unique_ptr<rtl::TFDQuery> Q_CancelamentoRomaneio;
    std::unique_ptr<rtl::TDataSource> DS_CancelamentoRomaneio;
    std::unique_ptr<rtl::TFDQuery> Q_RemocaoPedido;
    std::unique_ptr<rtl::TDataSource> DS_RemocaoPedido;

    void Passo(const std::string& passo) override;
    void SomenteLeitura() override;
    void DBCHK_LimitarDiasClick();
    void DBEdit46Exit();
    void btnAddUsuarioRecep();

private:
    void AdicionaUsuario(rtl::TFDQuery& q, const std::string& sql);
    void ExcluiUsuario(rtl::TFDQuery& q);
};

} // namespace melvanta::paginas
