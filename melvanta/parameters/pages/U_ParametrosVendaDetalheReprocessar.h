// The two dialogs that recompute a customer credit figure at once: the greatest accumulation over
// a period and the greatest exposure at a base date, for one customer or every customer (0).
#pragma once

#include "components/NumEdit.h"
#include "melvanta/framework/C_Single_FormXE.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Mask.h"

#include <string>

namespace melvanta {

// What both dialogs share: the customer field with its lookup, the toolbar button and the panel
// shown while the server works.
class TF_ParametrosVendaDetalheReprocessar : public TCF_Single_FormXE {
public:
    explicit TF_ParametrosVendaDetalheReprocessar(rtl::TComponent* owner);

    morva::TNumEdit* edtClienteMac;
    rtl::TSpeedButton* btn_ClienteMac;
    rtl::TLabel* lblClienteMac;
    rtl::TSpeedButton* B_OK;
    rtl::TPanel* pnlReprocesso;

    virtual void FormShow(rtl::TObject* Sender) = 0;
    virtual void B_OKClick(rtl::TObject* Sender) = 0;
    void btn_ClienteMacClick(rtl::TObject* Sender);
    void edtClienteMacKeyDown(rtl::TObject* Sender, rtl::Word& Key, rtl::TShiftState Shift);
    void edtClienteMacExit(rtl::TObject* Sender);

protected:
    // A date edit "dd/mm/yyyy" labelled as given.
    rtl::TMaskEdit* EditData(const char* nome, const char* rotulo);
    static rtl::TDateTime LeData(const rtl::TMaskEdit& e);
    static void PoeData(rtl::TMaskEdit& e, rtl::TDateTime d);
    // The server's date without its time.
    static rtl::TDateTime DiaServidor();
    // The local computer's date, as the dialogs compare it.
    static rtl::TDateTime Hoje();
    // Runs the two-line block with the customer and the dates bound, the panel shown meanwhile.
    void Reprocessa(const std::string& primeiraLinha, const std::vector<std::pair<std::string, rtl::TDateTime>>& datas);
};

class TF_ParametrosVendaDetalheReprocessarMaiorAcumulo : public TF_ParametrosVendaDetalheReprocessar {
public:
    explicit TF_ParametrosVendaDetalheReprocessarMaiorAcumulo(rtl::TComponent* owner);
    ~TF_ParametrosVendaDetalheReprocessarMaiorAcumulo() override;
    std::string ClassName() const override { return "TF_ParametrosVendaDetalheReprocessarMaiorAcumulo"; }

    rtl::TMaskEdit* edtDataInicial;
    rtl::TMaskEdit* edtDataFinal;

    void FormShow(rtl::TObject* Sender) override;
    void B_OKClick(rtl::TObject* Sender) override;
    // Days back from the server's date to the proposed day, by weekday (1 = Sunday).
    static int DiasAtras(int diaSemana);
};

class TF_ParametrosVendaDetalheReprocessarMaiorExposicao : public TF_ParametrosVendaDetalheReprocessar {
public:
    explicit TF_ParametrosVendaDetalheReprocessarMaiorExposicao(rtl::TComponent* owner);
    ~TF_ParametrosVendaDetalheReprocessarMaiorExposicao() override;
    std::string ClassName() const override { return "TF_ParametrosVendaDetalheReprocessarMaiorExposicao"; }

    rtl::TMaskEdit* edtDataBase;

    void FormShow(rtl::TObject* Sender) override;
    void B_OKClick(rtl::TObject* Sender) override;
};

extern TF_ParametrosVendaDetalheReprocessarMaiorAcumulo* F_ParametrosVendaDetalheReprocessarMaiorAcumulo;
extern TF_ParametrosVendaDetalheReprocessarMaiorExposicao* F_ParametrosVendaDetalheReprocessarMaiorExposicao;

} // namespace melvanta
