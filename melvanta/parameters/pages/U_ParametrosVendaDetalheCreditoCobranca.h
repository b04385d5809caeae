// The tab "Crédito e Cobrança" of the detail window: customer blocking and unblocking, collection
// follow-up, due reminder, greatest accumulation and exposure, and the credit-analysis rights with
// the global approval ranges; its tables and the page that keeps its lists.
#pragma once

#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePagina.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/Menus.h"

#include <memory>
#include <string>
#include <vector>

namespace melvanta::paginas {

std::vector<TCampoPagina> CamposCreditoCobranca();
std::vector<TMembroFamilia> MembrosCreditoCobranca();
std::vector<TMembroHora> HorasCreditoCobranca();

inline constexpr const char* kRotinaInadimplenciaPadrao = "MORVA_FIN.PKG_CLIENTE.BLOQUEIO_INADIMPLENCIA";

class TPaginaCreditoCobranca : public TPaginaDetalhe {
public:
    explicit TPaginaCreditoCobranca(TF_ParametrosVendaDetalhe& janela);
    ~TPaginaCreditoCobranca() override;

    void Passo(const std::string& passo) override;
    void SomenteLeitura() override;
    void PostaFilhos() override;
    void Fecha() override;

    // Collection follow-up: who may delete other users' comments.
    std::unique_ptr<rtl::TFDQuery> QParametroUsuarioCobranca;
    std::unique_ptr<rtl::TDataSource> DS_ParametroUsuarioCobranca;
    rtl::TDBGrid* DBGrid1 = nullptr;
    void btn_Add_UsuarioClick();
    void btn_Del_UsuarioClick();

    // Credit analysis.
    std::unique_ptr<rtl::TFDQuery> Q_AnaliseCredito;
    std::unique_ptr<rtl::TDataSource> DS_AnaliseCredito;
    std::unique_ptr<rtl::TFDQuery> Qr_Alcada_Limite_Credito;
    std::unique_ptr<rtl::TDataSource> DS_Alcada_Limite_Credito;
    std::unique_ptr<rtl::TFDQuery> Qr_Alcada_Limite_Credito_Usuario;
    std::unique_ptr<rtl::TDataSource> DS_Alcada_Limite_Credito_Usuario;
    std::unique_ptr<rtl::TFDMemTable> QR_TipoOperacao;
    std::unique_ptr<rtl::TDataSource> DS_TipoOperacao;
    rtl::TcxGridDBTableView* gridAnaliseCreditoDBTableView1 = nullptr;
    rtl::TcxGridDBTableView* Grid_AlcadasDBTableView1 = nullptr;
    rtl::TcxGridDBTableView* Grid_UsuarioAutorizadosDBTableView1 = nullptr;
    rtl::TPopupMenu* PopupMenu5 = nullptr;
    rtl::TPopupMenu* PopupMenu6 = nullptr;
    std::string FalhaUsuarioAlcada = "N";

    void ExibeAlcadasAprovacao(int Valor);
    void HabilitaAnaliseCredito(bool ligado);
    void EvAtivaAnaliseCreditoChange();
    void btnAdicionaAnaliseCreditoClick();
    void EvExcluirAnaliseCredityoClick();
    void AdicionaFaixa();
    void ExcluiFaixa();
    void AdicionaUsuarioAlcada();
    void ExcluiUsuarioAlcada();
    void ValidaFaixaAlcada();
    void ValidaUsuarioAlcada(const std::string& Usuario);
    void CopiaRegrasAnaliseCredito(int AlcadaAprovar, int AprovarDesbloqueioInativos, double CodigoEmpresa,
                                   int AprovarDesbloqInadimplente);
    void SpB_CopiarRegrasAnaliseCreditoClick();

    // Accumulation and exposure.
    void validarBotaoMaiorAcumulo();
    void chkAtivarAcumuloMECClick();
    void btn_ReprocessarClick();
    void btn_ReprocessarMECClick();
    void btn_EmpresasClick();

private:
    bool exibindo_ = false;
    void MontaUsuariosCobranca();
    void MontaAnaliseCredito();
    void LigaBloqueio();
    void ReabreUsuariosCobranca();
    void ReabreFaixas();
    void ReabreUsuariosFaixa();
    void MostraHoras();
    void RotinaPadrao();
    void edtAutoTextoLembreteExit();
    // A range or range user posted while the row is being edited saves the row first.
    void GravaLinhaEmEdicao();
    void chkJobClick();
    void AplicaRegrasBloqueio();
};

std::unique_ptr<TPaginaDetalhe> CriaPaginaCreditoCobranca(TF_ParametrosVendaDetalhe& janela);

} // namespace melvanta::paginas
