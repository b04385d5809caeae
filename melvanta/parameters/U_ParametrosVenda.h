// TF_ParametrosVenda: the list of the companies' sales-parameter rows, the window the host opens.
// Its MainTable is the row dataset the record window and its tabs edit.
#pragma once

#include "melvanta/framework/C_EntryGridXE.h"
#include "platform/vcl/cxGrid.h"

#include <memory>
#include <string>

namespace melvanta {

class TF_ParametrosVenda : public TCF_EntryGridXE {
public:
    explicit TF_ParametrosVenda(rtl::TComponent* owner);
    ~TF_ParametrosVenda() override;
    std::string ClassName() const override { return "TF_ParametrosVenda"; }

    rtl::TcxGrid* cxGridParametros;
    rtl::TcxGridDBTableView* cxGridParametrosDBTV;
    rtl::TcxGridColumn* cxGridParametrosDBTVCODIGO_EMPRESA;
    rtl::TcxGridColumn* cxGridParametrosDBTVRAZAO_SOCIAL;
    rtl::TcxGridLevel* cxGridParametrosLevel1;
    std::unique_ptr<rtl::TFDQuery> Q_ObservacaoBloqueioDevolucao;
    std::unique_ptr<rtl::TDataSource> DS_ObservacaoBloqueioDevolucao;
    // The scheduled jobs' queries of the save's rules: the other companies with a kind's switch
    // on, and the blocks that copy a kind's hour and job to them.
    std::unique_ptr<rtl::TFDQuery> Q_ValidaJob;
    std::unique_ptr<rtl::TFDQuery> Q_AtualizaParametrosNotificacao;
    std::unique_ptr<rtl::TFDQuery> Q_AtualizaParametrosCancelamento;
    std::unique_ptr<rtl::TFDQuery> Q_AtualizaParametroPontualidade;
    std::unique_ptr<rtl::TFDQuery> Q_AtualizaParametroInatividade;
    std::unique_ptr<rtl::TFDQuery> Q_AtualizaParametroInadimplencia;
    std::unique_ptr<rtl::TFDQuery> Q_AtualizaParametroMaiorAcumulo;

    // Shows the window once the server's clock and this computer's agree within 0.125 day (modal,
    // freed afterwards either way); modeless it is shown at once and stays alive.
    void ExibeParametrosVenda(bool Modal);
    bool Fn_CalculoFaturamentoMetodoM();

    void FormCreate(rtl::TObject* Sender) override;
    virtual void FormShow(rtl::TObject* Sender);
    virtual void btnLocalizaClick(rtl::TObject* Sender);
    virtual void btnNovoClick(rtl::TObject* Sender);
    virtual void btnAlteraClick(rtl::TObject* Sender);
    virtual void btnExcluiClick(rtl::TObject* Sender);
    virtual void cxGridParametrosDBTVDblClick(rtl::TObject* Sender);
    virtual void MainTableAfterInsert(rtl::TDataSet* DataSet);
    virtual void MainTableBeforePost(rtl::TDataSet* DataSet);
    void MainTableAfterPost(rtl::TDataSet* DataSet) override;
    void MainTableAfterOpen(rtl::TDataSet* DataSet) override;
    virtual void Q_ObservacaoBloqueioDevolucaoBeforeOpen(rtl::TDataSet* DataSet);

    // The DANFE text the after-post block stores: the record window's memo, lines joined.
    std::string TextoDadosAdicionais() const;

private:
    friend struct TLivroRegras;
    void MontaConsultasJobs();
    bool ValidaTrechoConsumidorFinal();
    double ConverteValorNumero(const rtl::Variant& Valor);
    void AtualizaJobMaiorExposicao();
};

extern TF_ParametrosVenda* F_ParametrosVenda;

} // namespace melvanta
