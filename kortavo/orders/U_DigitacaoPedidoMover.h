// TF_DigitacaoPedidoMover: moves the order list's current order to another company of the user;
// the server cancels it in its own company and recreates it in the chosen one.
#pragma once

#include "kortavo/framework/C_Form5.h"
#include "platform/data/DBTables.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/StdCtrls.h"

#include <memory>
#include <string>

namespace kortavo {

class TF_DigitacaoPedidoMover : public TF_Single_Form5 {
public:
    explicit TF_DigitacaoPedidoMover(rtl::TComponent* owner);
    ~TF_DigitacaoPedidoMover() override;
    std::string ClassName() const override { return "TF_DigitacaoPedidoMover"; }

    rtl::TGroupBox* gbPedidoOrigem;
    rtl::TLabel* lbEmpresa;
    rtl::TLabel* lbPedido;
    rtl::TLabel* lbAgente;
    rtl::TLabel* lbCliente;
    rtl::TLabel* lbCategoria;
    rtl::TLabel* lbTotalPedido;
    rtl::TLabel* txtEmpresa;
    rtl::TLabel* txtPedido;
    rtl::TLabel* txtAgente;
    rtl::TLabel* txtCliente;
    rtl::TLabel* txtCategoria;
    rtl::TLabel* txtTotalPedido;
    rtl::TLabel* lbEmpresaDestino;
    rtl::TDBLookupComboBox* ComboEmpresa;
    rtl::TSpeedButton* B_Confirmar;

    std::unique_ptr<rtl::TQuery> Q_Empresa;
    std::unique_ptr<rtl::TDataSource> DS_Empresa;

    void FormShow(rtl::TObject* Sender) override;
    void B_ConfirmarClick(rtl::TObject* Sender);

private:
    void MostraPedidoOrigem();
};

extern TF_DigitacaoPedidoMover* F_DigitacaoPedidoMover;

} // namespace kortavo
