// TF_ParametrosVendaDetalhe: the record window of a company's sales parameters. It edits the list
// window's row dataset on twelve pages laid out from tables; key edits, hour edits and switches
// follow the handler families written once in U_ParametrosVendaDetalheFamilias.
#pragma once

#include "melvanta/framework/C_DetailGridXE.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheFamilias.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheIntegracao.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/cxGrid.h"
#include "platform/vcl/cxVGrid.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace melvanta {

class TF_ParametrosVendaDetalheFornecedorUF;
class TF_ParametrosVendaDetalheHistoricoDadosAdicionais;
namespace paginas {
class TPaginaDetalhe;
}

class TF_ParametrosVendaDetalhe : public TCF_DetailGridXE {
public:
    explicit TF_ParametrosVendaDetalhe(rtl::TComponent* owner);
    ~TF_ParametrosVendaDetalhe() override;
    std::string ClassName() const override { return "TF_ParametrosVendaDetalhe"; }

    rtl::TPanel* Panel4;
    rtl::TDBLookupComboBox* DBLookupComboBox1;
    rtl::TPageControl* PageControl1;
    rtl::TDBMemo* mmDados;
    rtl::TDBEdit* DBEdit4;
    rtl::TcxDBVerticalGrid* DBVerticalGrid_Faturamento;
    rtl::TPageControl* PageControl4;
    std::unique_ptr<rtl::TFDQuery> Q_Empresa;
    std::unique_ptr<rtl::TDataSource> DS_Empresa;
    std::unique_ptr<rtl::TFDQuery> Qr_TipoCarga;
    std::unique_ptr<rtl::TDataSource> DS_TipoCarga;
    std::unique_ptr<rtl::TFDQuery> Qr_ProdutoPredominante;
    std::unique_ptr<rtl::TDataSource> DS_ProdutoPredominante;
    std::unique_ptr<rtl::TFDQuery> Q_ExcecaoPorAgenteVendas;
    std::unique_ptr<rtl::TDataSource> DS_ExcecaoPorAgenteVendas;
    std::unique_ptr<rtl::TFDQuery> Q_GeraSaidaEstoque;
    std::unique_ptr<rtl::TDataSource> DS_GeraSaidaEstoque;
    std::unique_ptr<rtl::TFDQuery> Q_VolumeProduto;
    std::unique_ptr<rtl::TDataSource> DS_VolumeProduto;
    rtl::TcxGrid* cxVolumeProduto = nullptr;
    rtl::TcxGridDBTableView* cxVolumeProdutoDBTableView1 = nullptr;
    std::unique_ptr<rtl::TFDQuery> Q_ContaContabil;
    std::unique_ptr<rtl::TFDQuery> Q_ContaContabilAnt;
    // Participating customers of the Safe Trace integration (read by the save's rules too).
    std::unique_ptr<rtl::TFDQuery> Q_ClientesSafeTrace;
    std::unique_ptr<rtl::TDataSource> DS_ClientesSafeTrace;
    // The company's agent-type permissions (read-only here; the save's rules read it too).
    std::unique_ptr<rtl::TFDQuery> Q_Permissao_Agente;
    std::unique_ptr<rtl::TDataSource> DS_Permissao_Agente;

    int plano_contas_unificado = 0;
    int permite_enderecar_camara = 0;
    std::string nomeTerminal;

    // A control of the window by the name the pages give it; null when there is none.
    template <class T> T* Controle(const std::string& nome) const {
        return dynamic_cast<T*>(FindComponent(nome));
    }
    rtl::TcxEditorRow* LinhaFaturamento(const std::string& coluna) const;

    // The show step, in its order: each step named with the window's own part of it, empty where
    // the window has none; every page is handed each step by its name.
    struct TPassoExibicao {
        const char* nome;
        void (TF_ParametrosVendaDetalhe::*passo)();
    };
    static const std::vector<TPassoExibicao>& PassosExibicao();

    void FormShow(rtl::TObject* Sender) override;
    void FormActivate(rtl::TObject* Sender) override;
    void FormClose(rtl::TObject* Sender, rtl::TCloseAction& Action) override;
    bool FormCloseQuery(rtl::TObject* Sender);
    void B_GravaClick(rtl::TObject* Sender) override;
    void B_NovoClick(rtl::TObject* Sender) override;
    void B_SairClick(rtl::TObject* Sender) override;
    void PageControl1Change(rtl::TObject* Sender);
    void PageControl4Change(rtl::TObject* Sender);
    void DBLookupComboBox1Exit(rtl::TObject* Sender);

    // The checks and child posts every save of the row runs first; false when one refused.
    bool PreparaGravacao();

    // Families: the lookup button's click and the key edit's exit handler of a member.
    void ClicaBotao(const TMembroFamilia& membro);
    // The same with a statement of the handler's own instead of the member's.
    void ClicaBotao(const TMembroFamilia& membro, const std::string& sql);
    void SaiDaChave(const TMembroFamilia& membro);
    void SaiDaHora(const TMembroHora& membro);
    void ValidaHora(const TMembroHora& membro);

    // Billing grid.
    void habilitaQuantidadeDiasPendentes(bool status);
    void HabilitaCotaFaturamentoDias(bool P_status);
    void HabilitaContaEspeciePadrao();
    void HabilitaDataInicioControleFaturamento();
    void MudouValorFaturamento(const std::string& coluna);
    void ValidaLinhaPesquisa(const std::string& coluna, rtl::Variant& valor);
    void ClicaLinhaPesquisa(const std::string& coluna);
    std::string ValidacaoFaturamento = "N";

    // Order page.
    bool ExisteInconsistenciaNumeroTabela(bool Descentralizada, double codigo_empresa);
    void chkTabelaPrecoDescentralizadaClick(rtl::TObject* Sender);
    void chkEspecieCobrancaClick(rtl::TObject* Sender);
    void chkCancelarAutPedidosClick(rtl::TObject* Sender);
    void btnAdicionarExcecaoAgenteClick(rtl::TObject* Sender);
    void btnExcluirExcecaoAgenteClick(rtl::TObject* Sender);

    // Import groups, DANFE data.
    void DBCheckBox63Click(rtl::TObject* Sender);
    void AtualizaGruposSaidaEstoque();
    enum class TMarcacaoGrupos { Todos, Nenhum, Inverte };
    void MarcaGrupos(TMarcacaoGrupos como);
    void bAdicionaVariavelDadosClick(rtl::TObject* Sender);
    void b_modificaDanfeClick(rtl::TObject* Sender);

    // Volume products: flags of the shared product table, written at once.
    void btnAdicionaVolumeClick(rtl::TObject* Sender);
    void btnExcluirVolumeClick(rtl::TObject* Sender);
    void AtualizaProdutosVolume();

    // ICMS page; the rule book also calls the two account checks.
    void verifica_conta_contabil(double codigo_empenho);
    void verifica_conta_contabil_st_antecipado(double conta);
    void DBEdit12Exit(rtl::TObject* Sender);
    void DBEdit14Exit(rtl::TObject* Sender);
    void DBEdit85Exit(rtl::TObject* Sender);
    void SpeedButton6Click(rtl::TObject* Sender);
    void b_objeto_custoClick(rtl::TObject* Sender);
    void DBcheckIncluiICMSAntecipadoClick(rtl::TObject* Sender);
    void DBCheckBox68Click(rtl::TObject* Sender);
    // The suppliers-per-state dialog, made with the window and freed with it.
    void b_configurarUFClick(rtl::TObject* Sender);

    // Returns, freight and integration pages.
    std::unique_ptr<rtl::TFDQuery> Q_PermissaoUsuario;
    std::unique_ptr<rtl::TFDQuery> Q_BuscaCanalVendas;
    std::unique_ptr<rtl::TFDQuery> Q_LayoutIntegracao;
    std::unique_ptr<rtl::TDataSource> DS_LayoutIntegracao;
    std::unique_ptr<rtl::TFDQuery> Q_LayoutIntegracaoMonitoramento;
    std::unique_ptr<rtl::TDataSource> DS_LayoutIntegracaoMonitoramento;
    std::unique_ptr<rtl::TFDQuery> Q_TipoMonitoramento;
    std::unique_ptr<rtl::TDataSource> DS_TipoMonitoramento;
    rtl::TcxGrid* cxGridClientesSafeTrace = nullptr;
    void HabilitaCamposDevolucaoNota();
    void DBCheckBox16Click(rtl::TObject* Sender);
    void DBEdit95Exit(rtl::TObject* Sender);
    double retornaContaCorrente(double P_NumeroConta, double P_Empresa);
    void DBEDT_ContaExit(rtl::TObject* Sender);
    void EmpresaLocalExit(const TMembroFamilia& membro);
    void DBCheckBox57Click(rtl::TObject* Sender);
    void edtInstCobrancaExit(rtl::TObject* Sender);
    void edtEmitenteExit(rtl::TObject* Sender);
    void DBEdit36Exit(rtl::TObject* Sender);
    void DBEdit75Exit(rtl::TObject* Sender);
    void HabilitaTaxaEntregaSetor(bool ligado);
    // The credit-only expense check of the unloading, delivery-fee and toll expenses.
    void ValidaDespesaCredito(const TDespesaCredito& despesa);
    void edtAutoTextoEmailExit(rtl::TObject* Sender);
    void cbxLayoutIntegracaoCloseUp(rtl::TObject* Sender);
    void EscolhePasta(const char* botao, const char* edit, const char* coluna);
    void dbCodigoPGR_PadraoKeyPress(rtl::TObject* Sender, char& Key);
    void HabilitaIntegracaoSafeTrace(bool ligado);
    void edtAutoTextoSafeTraceExit(rtl::TObject* Sender);
    void btnIncluirClienteSafeTraceClick(rtl::TObject* Sender);
    void btnExcluirClienteSafeTraceClick(rtl::TObject* Sender);
    void DBEditagenteExit(rtl::TObject* Sender);
    void dbregiaovendaprecadExit(rtl::TObject* Sender);
    void DBEdittipocadastroExit(rtl::TObject* Sender);
    void edtTipoClienteExit(rtl::TObject* Sender);
    void edtTipoAtendimentoExit(rtl::TObject* Sender);
    void HabilitaIntegracaoMultiCTe(bool ligado);
    void ckbAtivarIntegracaoMultiCTeClick(rtl::TObject* Sender);
    void edtAPIIntegracaoMultiCTeExit(rtl::TObject* Sender);
    void dbeCategoriaCTeExit(rtl::TObject* Sender);
    void dbeCategoriaCTeComplementarExit(rtl::TObject* Sender);
    void dbeContaContabilMultiCteDistribuicaoFinanceiraExit(rtl::TObject* Sender);
    void sbObjetoCustoMultiCteDistribuicaoFinanceiraClick(rtl::TObject* Sender);
    void dbeObjetoCustoMultiCteDistribuicaoFinanceiraExit(rtl::TObject* Sender);
    // The last customer type and service type whose check passed in this window.
    std::string UltimoTipoCliente;
    double UltimoTipoAtendimento = 0;
    // Billing sub-tabs: the NF-e service-form rule and the Fundeinfra group.
    void VerificaTipoNF();
    void HabilitaFundeinfra(bool AStatus, rtl::TColor ACor, bool AClearFields);

    // A page of the window that keeps state of its own; null when there is none of that kind.
    template <class P> P* Pagina() const {
        for (const auto& p : paginas_)
            if (auto* achada = dynamic_cast<P*>(p.get())) return achada;
        return nullptr;
    }

    // The row's column as a number (Null and a missing column count as 0) and as text.
    double Numero(const std::string& coluna) const;
    std::string Texto(const std::string& coluna) const;
    bool Editando() const;

private:
    friend class paginas::TPaginaDetalhe;
    std::vector<std::unique_ptr<paginas::TPaginaDetalhe>> paginas_;
    void MontaPaginas();
    void MontaFaturamento();
    void MontaDanfeVolume();
    void MontaComponentesRegras();
    void LigaIcms();
    // Steps 3 to 5 of the account checks: the cost object of the account's query.
    void AplicaObjetoCusto(rtl::TFDQuery& q, const char* coluna, const char* descricao, const char* botao,
                           const char* edit);
    void LigaFamilias();
    void Habilita(const std::vector<std::string>& nomes, bool ligado, rtl::TColor corDesligado);
    void Limpa(const std::vector<std::string>& colunas);
    void PoeEmEdicao();
    void MostraLayoutEtiqueta();
    void AplicaSomenteLeituraDasPaginas();
    std::string MontaSql(const TMembroFamilia& membro) const;

    // Show steps.
    void MostraHora(const char* edit, const char* colunaTexto);
    void Passo01ObservacaoBloqueioDevolucao();
    void Passo04HoraMaiorAcumulo();
    void Passo07EstadoDaLinha();
    void Passo10ValidacaoFaturamento();
    void Passo11ExibicaoBase();
    void Passo12MainTable();
    void Passo13Empresas();
    void Passo14FilhosDaEmpresa();
    void Passo18ContaEspeciePadrao();
    void Passo19PlanoContas();
    void Passo20IcmsStAntecipado();
    void Passo25SubPaginasFaturamento();
    void Passo26ImportacaoNota();
    void Passo28TituloReceber();
    void Passo29DiasPendentes();
    void Passo31CotaFaturamento();
    void Passo34CancelamentoPedido();
    void Passo39Estacao();
    void Passo43DataInicioControle();
    void Passo49Fundeinfra();
    void Passo50ObjetoCusto();
    void PassoVazio() {}
    // Returns, freight and integration pages.
    void LigaDevolucaoFreteIntegracao();
    void LigaDevolucao();
    void LigaFreteCtrc();
    void LigaFreteCte();
    void LigaFreteFechamento();
    void LigaIntegracaoRoteirizacao();
    void LigaIntegracaoSafeTrace();
    void LigaPreCadastro();
    void LigaMultiCte();
    void FocaControle(const std::string& nome);
    void VerificaChave(const TVerificacaoChave& verificacao);
    [[noreturn]] void RecusaChave(const TVerificacaoChave& verificacao, const std::string& mensagem);
    void AtualizaClienteSafeTrace(bool ativo, double codigoCliente);
    std::string SelectRegioesDoAgente(bool pesquisa) const;
    void AtualizaCanalVendas();
    void VerificaClasseAtendimento(const std::string& edit);
    void ClicaClasseAtendimento(const TMembroFamilia& membro);
    void ValidaCategoriaMultiCte(const char* edit, const char* coluna, const char* descricao,
                                 const char* mensagem);
    std::string CondicoesContaMultiCte() const;
    std::string RestricaoObjetoCustoMultiCte() const;
    void Passo03PermissaoUsuario();
    void Passo06ConhecimentoTransporte();
    void Passo08PaginaEntradasCtrc();
    void Passo17AbatimentoTitulo();
    void Passo27CamposDevolucaoNota();
    void Passo30LayoutIntegracao();
    void Passo32Monitoramento();
    void Passo35SafeTrace();
    void Passo46IntegracaoMultiCTe();

    bool vValidaObjetoCustoDaContaContabil = true;
    TF_ParametrosVendaDetalheHistoricoDadosAdicionais* historico_ = nullptr; // owned by the window
    bool mostrando_ = false;
};

extern TF_ParametrosVendaDetalhe* F_ParametrosVendaDetalhe;

} // namespace melvanta
