// The health-certificate page's state: the company's standard remarks, their grid and menu, and
// the remarks dialog TF_ParametrosVendaDetalheCertificadoInspecao the window owns.
#pragma once

#include "melvanta/framework/C_DetailGridXE.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePagina.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePaginasProprias.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/Menus.h"

namespace melvanta {

// Declares a dialog and the page that feeds it. The page builds a query and a source, gives the
// source to the dialog, and later opens the dialog on that query through the global pointer below;
// the dialog edits the record the page's grid is on.
class TF_ParametrosVendaDetalheCertificadoInspecao : public TCF_DetailGridXE {
public:
    TF_ParametrosVendaDetalheCertificadoInspecao(rtl::TComponent* owner, rtl::TDataSource* fonte);
    ~TF_ParametrosVendaDetalheCertificadoInspecao() override;
    std::string ClassName() const override { return "TF_ParametrosVendaDetalheCertificadoInspecao"; }

    rtl::TDBText* DBTextCodigo;
    rtl::TDBMemo* DBMemo1;
    rtl::TDBMemo* DBMemo2;

    void FormShow(rtl::TObject* Sender) override;
};

// Set by the constructor of TPaginaCertificado and cleared by the dialog's destructor, so it has
// to be tested for null before use.
extern TF_ParametrosVendaDetalheCertificadoInspecao* F_ParametrosVendaDetalheCertificadoInspecao;

} // namespace melvanta

namespace melvanta::paginas {

class TPaginaCertificado : public TPaginaDetalhe {
public:
    explicit TPaginaCertificado(TF_ParametrosVendaDetalhe& janela);
    ~TPaginaCertificado() override;

    // Declared before the source that refers to it, so members destroyed in reverse order drop the
    // source first.
    std::unique_ptr<rtl::TFDQuery> Q_Certificado_Inspecao;
    std::unique_ptr<rtl::TDataSource> DS_Certificado_Inspecao;
    // Created with the window as owner; the page holds plain pointers and does not free them.
    rtl::TDBGrid* DBGrid3 = nullptr;
    rtl::TPopupMenu* PopupMenu4 = nullptr;
    rtl::TMenuItem* MenuItem1 = nullptr;
    rtl::TMenuItem* MenuItem2 = nullptr;
    rtl::TMenuItem* MenuItem3 = nullptr;

    void Passo(const std::string& passo) override;
    void SomenteLeitura() override;
    void b_AdicionaObsClick();
    void b_ModificaObsClick();
    void b_ExcluiObsClick();

private:
    // Reloads the remarks for the company in the window's current row.
    void Reabre();
};

} // namespace melvanta::paginas
