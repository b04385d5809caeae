// The billing sub-tabs of invoice kinds and series, invoice cancellation and the shipping-file
// e-mail: the series rule, the two exclusive return boxes and the validators of their own.
#pragma once

#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePagina.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePaginasProprias.h"

namespace melvanta::paginas {

class TPaginaNotas : public TPaginaDetalhe {
public:
    explicit TPaginaNotas(TF_ParametrosVendaDetalhe& janela);
    ~TPaginaNotas() override;

    std::unique_ptr<rtl::TFDQuery> Q_PermiteCamara;
    std::unique_ptr<rtl::TDataSource> DS_PermiteCamara;

    void Passo(const std::string& passo) override;

    void DBEdit11Exit();
    void dbeTipoMovEstoqueEstornoExit();
    void btnDestinoClick();
    void edtDestinoRecepExit();
    void dbedtAutoTextoExit();
    void chkExigeRecpFisRetEstCancelamentoClick();
    void cxRetornoAutomaticoClick();

private:
    std::vector<TMembroFamilia> botoes_;
};

} // namespace melvanta::paginas
