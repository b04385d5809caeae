// The order page's campaign, order-entry hours, order closing and shipping-form sub-pages: the
// hour exceptions and the users allowed to change an order's shipping form.
#pragma once

#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePagina.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePaginasProprias.h"

namespace melvanta::paginas {

class TPaginaHorarios : public TPaginaDetalhe {
public:
    explicit TPaginaHorarios(TF_ParametrosVendaDetalhe& janela);
    ~TPaginaHorarios() override;

    std::unique_ptr<rtl::TFDQuery> Q_ExcecoesUsuarioPedidos;
    std::unique_ptr<rtl::TDataSource> DS_ExcecoesUsuarioPedidos;
    std::unique_ptr<rtl::TFDQuery> Q_UsuarioFormaExpedicao;
    std::unique_ptr<rtl::TDataSource> DS_UsuarioFormaExpedicao;

    void Passo(const std::string& passo) override;
    void SomenteLeitura() override;

    // The campaign and closing validators: a key not found keeps the key and loses its description.
    void SaiDaApi(const char* edit);
    void HabilitaHorarioDigitacao();
    void btnAdicionarHorarioPedidoClick();
    void btnAtualizaHorarioPedidoClick();
    void btnExcluirHorarioPedidoClick();
    void HabilitaAutoTextoLiberacaoPreco();
    void ckbContaCorrenteFlexUtilizaClick();
    void HabilitaUsuariosFormaExpedicao();
    void btn_adicionarUsuarioExpedicaoClick();
    void btn_ExcluirUsuarioExpedicaoClick();

private:
    enum class TOperacao { Novo, Altera, Exclui };
    void Dialogo(TOperacao operacao);
    bool somenteLeitura_ = false;
};

} // namespace melvanta::paginas
