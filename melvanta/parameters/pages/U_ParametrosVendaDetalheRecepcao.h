// The tab "Recepção de Produtos" of the detail window: its tables and the page that keeps its
// validators, enabling rules and the shelf-life permission list.
#pragma once

#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePagina.h"
#include "platform/vcl/DBCtrls.h"

#include <memory>
#include <string>
#include <vector>

namespace melvanta::paginas {

// Declares the reception tab as two functions that return its tables of fields and family members,
// and a page class that callers obtain through a factory as its base type. The page overrides the
// base's step and read-only hooks, and keeps its handlers public and its validation helpers
// private.
std::vector<TCampoPagina> CamposRecepcao();
std::vector<TMembroFamilia> MembrosRecepcao();

class TPaginaRecepcao : public TPaginaDetalhe {
public:
    explicit TPaginaRecepcao(TF_ParametrosVendaDetalhe& janela);
    ~TPaginaRecepcao() override;

    void Passo(const std::string& passo) override;
    void SomenteLeitura() override;

    // Starts null and is a raw pointer, so destroying the page doesn't free the memo.
    rtl::TDBMemo* Memo_ObservacaoBloqueioEtiquetas = nullptr;
    // Declared before the data source, so C++ destroys it after: the data source goes while the
    // query still exists.
    std::unique_ptr<rtl::TFDQuery> Q_PermissoesControleVida;
    std::unique_ptr<rtl::TDataSource> DS_PermissoesControleVida;

    void HabilitaPalletRecepcao();
    void HabilitaAlmoxarifadoPadrao();
    void HabilitaBloqueioDevolucao(bool Ativo);
    void chbFormaDevolucaoClick();
    void CkB_AtivaBloqueioAutomaticoEtiquetasClick();
    void dbPalletRecepcaoPrdExit();
    void btnUsuarioPermissaoPedidoClick();
    void btnExcluiUsuarioRecepClick();

private:
    bool exibindo_ = false;
    void Refoca(const char* edit);
    void ValidaLayout(const char* edit, const char* coluna, const char* descricao);
    void ValidaAlmoxarifado(const char* coluna, const char* nome, bool daEmpresa);
    void ValidaCodigo(const char* edit, const char* codigo, const char* chave, const char* descricao,
                      const char* sql, const std::string& nome, bool exigeBloqueio);
    void ReabrePermissoes();
};

// The caller owns the page and sees it only as TPaginaDetalhe.
std::unique_ptr<TPaginaDetalhe> CriaPaginaRecepcao(TF_ParametrosVendaDetalhe& janela);

} // namespace melvanta::paginas
