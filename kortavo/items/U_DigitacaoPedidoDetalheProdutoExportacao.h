// TF_DigitacaoPedidoDetalheProdutoExportacao: the record window in which one entry invoice that an
// order item exports is typed: its export registration number, the invoice and the quantity. Its
// dataset is the item window's export-rows query.
#pragma once

#include "kortavo/framework/C_DetailGrid5.h"
#include "platform/vcl/DBCtrls.h"

#include <string>

namespace kortavo {

class TItemPedidoExpedicao;

// The entry invoices an item of that product may still export (the lookup's statement): their
// balance net of issued export invoices and of the export rows of orders not cancelled. The item
// key and the product code enter the text as a number and a quoted literal.
std::string TextoNotasEntradaExportacao(double sequencialItemPedido, const std::string& codigoProduto);

class TF_DigitacaoPedidoDetalheProdutoExportacao : public TF_DetailGrid5 {
public:
    TF_DigitacaoPedidoDetalheProdutoExportacao(rtl::TComponent* owner, TItemPedidoExpedicao& item);
    ~TF_DigitacaoPedidoDetalheProdutoExportacao() override;
    std::string ClassName() const override { return "TF_DigitacaoPedidoDetalheProdutoExportacao"; }

    rtl::TLabel* Label1; // "Número R.E."
    rtl::TLabel* Label2; // "Chave Nota de Entrada"
    rtl::TLabel* Label3; // "Quantidade Exportada"
    rtl::TDBEdit* DBEditRE;
    rtl::TDBEdit* DBEditnota;
    rtl::TSpeedButton* btnNE;
    rtl::TDBText* DBTextNota;
    rtl::TDBText* DBTextSerie;
    rtl::TDBText* DBTextDataEntrada;
    rtl::TDBText* DBTextFornecedor;
    rtl::TDBEdit* DBEditqtd;

    void btnNEClick(rtl::TObject* Sender);
    void DBEditnotaExit(rtl::TObject* Sender);
    void DBEditnotaKeyDown(rtl::TObject* Sender, rtl::Word& Key, rtl::TShiftState Shift);

private:
    TItemPedidoExpedicao& item_;
};

} // namespace kortavo
