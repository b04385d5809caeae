// The Fundeinfra billing sub-tab's state: the payable title's lookups, their checks and the
// cost-object restriction of the unified chart of accounts.
#pragma once

#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePagina.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePaginasProprias.h"

namespace melvanta::paginas {

class TPaginaFundeinfra : public TPaginaDetalhe {
public:
    explicit TPaginaFundeinfra(TF_ParametrosVendaDetalhe& janela);

    void Passo(const std::string& passo) override;
    void SomenteLeitura() override;
    void MudouSubAba(const std::string& aba) override;

    void HabilitaFundeinfra(bool AStatus, rtl::TColor ACor, bool AClearFields);
    void cbkGerarFundeinfraClick();
    void tbsFundeinfraShow();
    void dbeEmpresaLocalExit();
    void dbeEspecieExit();
    void dbeFornecedorExit();
    void dbeTipoImpostoFundeinfraExit();
    void dbeContaContabilExit();
    void dbeObjetoCustoExit();
    void btnObjetoCustoFundeinfraClick();

    // The accounts the title may use: active, shown to finance, leaves, of the row's company group.
    std::string ContasPermitidas() const;
    // The condition on "O" the account's linked cost objects put; empty when every one is allowed.
    std::string RestricaoObjetoCusto() const;

private:
    std::vector<TMembroFamilia> botoes_;
};

} // namespace melvanta::paginas
