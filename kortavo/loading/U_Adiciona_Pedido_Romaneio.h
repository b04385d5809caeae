// TF_AdicionaPedidoRomaneio: the load-list window. The left grid holds the company's closed orders
// on no load list, the right one the load list being built in loading order; orders move across,
// up and down, and the list is sent to shipping after the registry check of its customers.
// TF_AdicionaPedidoRomaneioCarregamento is the loading-order variant: the same implementation with
// its own texts, tags and rules (TRegrasRomaneio).
#pragma once

#include "kortavo/framework/C_Form5.h"
#include "platform/data/DBTables.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kortavo {

// What tells the two load-list windows apart.
struct TRegrasRomaneio {
    std::string Classe;
    std::string Nome;
    std::string Tag;                // the statements' tag comment
    bool OrdemCarregamento = false; // the loading-order variant
};

class TF_AdicionaPedidoRomaneio : public TF_Single_Form5 {
public:
    explicit TF_AdicionaPedidoRomaneio(rtl::TComponent* owner);
    ~TF_AdicionaPedidoRomaneio() override;
    std::string ClassName() const override { return regras_.Classe; }

    // Controls.
    rtl::TPanel* Panel2;
    rtl::TLabel* Label1;
    rtl::TEdit* Edit1;
    rtl::TCheckBox* chkMeusPedidos = nullptr; // none in the loading-order window
    rtl::TRadioGroup* rdgNomeSocialRazaoSocial;
    rtl::TCheckBox* CHK_FiltroData;
    rtl::TDateTimePicker* EDT_DataInicial;
    rtl::TDateTimePicker* EDT_DataFinal;
    rtl::TButton* B_Filtrar;
    rtl::TGroupBox* GroupBox1;
    rtl::TDBGrid* DBGrid1;
    rtl::TPanel* Panel4;
    rtl::TSpeedButton* b_Adiciona_Todos;
    rtl::TSpeedButton* b_Adiciona;
    rtl::TSpeedButton* b_Remove_Todos;
    rtl::TSpeedButton* b_Remove;
    rtl::TGroupBox* GroupBox2;
    rtl::TDBGrid* DBGrid2;
    rtl::TPanel* Panel3;
    rtl::TSpeedButton* b_Sobe;
    rtl::TSpeedButton* b_Desce;
    rtl::TPanel* Panel1;
    rtl::TLabel* Label4;
    rtl::TLabel* Label5;
    rtl::TSpeedButton* b_enviar;
    rtl::TSpeedButton* b_Romaneio;

    // Queries: the pending list and its four texts, the load-list grid and the small ones.
    std::unique_ptr<rtl::TQuery> Q_Pedidos;
    std::unique_ptr<rtl::TDataSource> DS_Pedidos;
    std::unique_ptr<rtl::TQuery> Q_PedidosRegiao;
    std::unique_ptr<rtl::TQuery> Q_PedidosEquipe;
    std::unique_ptr<rtl::TQuery> Q_PedidoRegiaoFiltroData;
    std::unique_ptr<rtl::TQuery> Q_PedidoEquipeFiltroData;
    std::unique_ptr<rtl::TQuery> Q_Pedido_Romaneio;
    std::unique_ptr<rtl::TDataSource> DS_Pedido_Romaneio;
    std::unique_ptr<rtl::TQuery> Q_OrdemCarregamento;
    std::unique_ptr<rtl::TQuery> Q_Marchant;
    std::unique_ptr<rtl::TQuery> Q_Inverte_Ordem;
    std::unique_ptr<rtl::TQuery> Q_VerificaRoteirizacao;

    // Public state.
    bool existe_romaneio = false;
    std::string sequencial_romaneio;
    std::string vFiltro_digitacao_pedido;
    std::string clausula_in;
    int ordem_carregamento = 0;
    int count = 0;
    // The orders handed to the link step (no fixed limit).
    std::vector<double> sequencialPedidosIncluir;

    void FormCreate(rtl::TObject* Sender) override;
    void FormShow(rtl::TObject* Sender) override;
    void FormClose(rtl::TObject* Sender, rtl::TCloseAction& Action);
    void b_AdicionaClick(rtl::TObject* Sender);
    void b_Adiciona_TodosClick(rtl::TObject* Sender);
    void b_RemoveClick(rtl::TObject* Sender);
    void b_Remove_TodosClick(rtl::TObject* Sender);
    void b_SobeClick(rtl::TObject* Sender);
    void b_DesceClick(rtl::TObject* Sender);
    void b_EnviarClick(rtl::TObject* Sender);
    void b_RomaneioClick(rtl::TObject* Sender);
    void chkMeusPedidosClick(rtl::TObject* Sender);
    void CHK_FiltroDataClick(rtl::TObject* Sender);
    void B_FiltrarClick(rtl::TObject* Sender);
    void rdgNomeSocialRazaoSocialPropertiesChange(rtl::TObject* Sender);
    void CliqueTitulo(rtl::TColumn* Column);
    void ReposicionaRegistro();
    void FormCanResize(rtl::TObject* Sender);

protected:
    TF_AdicionaPedidoRomaneio(rtl::TComponent* owner, TRegrasRomaneio regras);

private:
    void Monta();
    void MontaColunas();
    void AjustaLayout();
    void Adiciona(bool todos);
    void AdicionaTodos();
    void AdicionaCarregamento(bool todos, const std::vector<double>& pedidos, int marchants);
    void RemoveTodos();
    void Move(bool sobe);
    void Envia();
    void Q_PedidosBeforeOpen(rtl::TDataSet* DataSet);
    void Q_PedidosAfterOpen(rtl::TDataSet* DataSet);
    void Q_Pedido_RomaneioAfterOpen(rtl::TDataSet* DataSet);
    void Q_Pedido_RomaneioAfterScroll(rtl::TDataSet* DataSet);

    // Runs a whole operation as one transaction on "Data_Base": committed at its end, rolled back
    // when a check stops it or a statement fails.
    void EmTransacao(const std::function<void()>& operacao);

    void AbrePedidos();
    void AtribuiParametrosPedidos();
    void DefineParametro(const std::string& nome, const rtl::Variant& valor);
    void ReabrePendentes();
    void AbreRomaneio(double romaneio);
    void FechaRomaneio();
    bool RomaneioAberto() const;
    void MostraQuantidade();
    void MostraPeso();
    std::vector<double> PedidosDoRomaneio();
    void VerificaRomaneiosAbertos();
    bool CriaRomaneio();
    rtl::Variant ObjetoCustoPedido(double pedido);
    void ValidaObjetoCustoRomaneio(const std::vector<double>& pedidos, double romaneio);
    // Links the orders; gives back those the overdue check refused.
    std::vector<double> IncluiPedidosRomaneio(double romaneio, int posicao);
    void GravaOrdemCarregamento(int ordem, double pedido);
    void ValidaRomaneioIntegrado(double romaneio);
    void HabilitaBotoesRoteirizacao(double romaneio);
    int MaiorOrdem(double romaneio);
    int Marchants(double romaneio);
    bool EhMarchant();
    void ConfereMarchantDoRomaneio(const std::string& infoMarchant, bool semOutros);
    void NumeraPorPosicao();
    void ResetaRomaneio();
    void Executa(const std::string& sql, const std::map<std::string, rtl::Variant>& binds);
    void RemovePedidos(const std::vector<double>& pedidos);
    void ExcluiRomaneioVazio(double romaneio);

    TRegrasRomaneio regras_;
    std::string FSQLRomaneio;
    bool FIsRegiao = false;
    bool FIsEquipe = false;
    std::map<std::string, rtl::Variant> parametros_;
    // The key of a list this operation may create, taken before its transaction starts: the
    // sequence runs on a connection of its own, which an open transaction of this one would block.
    double chaveReservada_ = 0;
    // Add all on a shown list reopens the pending list up to the order list's end-date edit.
    bool fimPeloEdit_ = false;
    void ReservaChave();
};

class TF_AdicionaPedidoRomaneioCarregamento : public TF_AdicionaPedidoRomaneio {
public:
    explicit TF_AdicionaPedidoRomaneioCarregamento(rtl::TComponent* owner);
};

extern TF_AdicionaPedidoRomaneio* F_AdicionaPedidoRomaneio;
extern TF_AdicionaPedidoRomaneioCarregamento* F_AdicionaPedidoRomaneioCarregamento;

// "col IN (k1, ..., k1000) OR col IN (...)" in parentheses, from numeric keys only; "1 = 0" for none.
std::string ClausulaInNumeros(const std::string& coluna, const std::vector<double>& chaves);
// The keys joined with "," as whole numbers.
std::string JuntaChaves(const std::vector<double>& chaves);

} // namespace kortavo
