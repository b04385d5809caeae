// TF_LiberacaoPrecoDetalhe: one price release, typed or changed over the list's dataset. It fills
// the dependent fields as codes are left, proposes table and condition, recomputes the table
// price, and takes an order item's values when the order header window opens it.
#pragma once

#include "kortavo/items/C_LiberacaoPreco.h"
#include "kortavo/items/U_LiberacaoPrecoTelaPedido.h"

#include <string>

namespace kortavo {

class TF_LiberacaoPrecoDetalhe : public TCF_LiberacaoPrecoDetalhe {
public:
    explicit TF_LiberacaoPrecoDetalhe(rtl::TComponent* owner);
    ~TF_LiberacaoPrecoDetalhe() override;
    std::string ClassName() const override { return "TF_LiberacaoPrecoDetalhe"; }

    TLiberacaoTelaPedidoArray vLiberacaoTelaPedido;
    bool Ativo = false;

    void FormShow(rtl::TObject* Sender) override;
    void FormClose(rtl::TObject* Sender, rtl::TCloseAction& Action) override;
    void DBEdit1Exit(rtl::TObject* Sender);
    void DBEdit2Exit(rtl::TObject* Sender);
    void DBEdit3Exit(rtl::TObject* Sender);
    void DBEdit4Exit(rtl::TObject* Sender);
    void DBEdit5Exit(rtl::TObject* Sender);
    void DBEdit6Exit(rtl::TObject* Sender);
    void DBEdit9Exit(rtl::TObject* Sender);
    void AdrockDBDateTimeEdit1Exit(rtl::TObject* Sender);
    void DBEditKeyDown(rtl::TObject* Sender, rtl::Word& Key, rtl::TShiftState Shift);
    void SpeedButton1Click(rtl::TObject* Sender);
    void SpeedButton2Click(rtl::TObject* Sender);
    void SpeedButton3Click(rtl::TObject* Sender);
    void SpeedButton4Click(rtl::TObject* Sender);
    void SpeedButton8Click(rtl::TObject* Sender);
    void AdrockDBCheckBox1Click(rtl::TObject* Sender);
    void cxDBCheckBox1Click(rtl::TObject* Sender);

private:
    void PreencheDadosPedido();
    void SugereTabelaCondicao();
    void SugereTabelaPreco();
    void SugereCondicaoPagamento();
    void AtivaCondicaoPagamento(bool Ativa);
    void ExibeQuantidadePrevista(bool Exibe);
    void Pesquisa(rtl::TDBEdit* edit, const std::string& campo, const std::string& sql, int resultado, int coluna,
                  int operador, void (TF_LiberacaoPrecoDetalhe::*saida)(rtl::TObject*));
    void AjustaCaixa(rtl::TDBCheckBox* caixa, rtl::TDBEdit* edit, const std::string& campo);
    void LiberaEdicao(bool livre);
    rtl::TQuery& Liberacao();

    bool CondicaoAtiva = true;
};

extern TF_LiberacaoPrecoDetalhe* F_LiberacaoPrecoDetalhe;

} // namespace kortavo
