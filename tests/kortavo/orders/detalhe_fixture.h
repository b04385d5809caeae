// The order header window's tests: the list fixture, a header window with its seams counted,
// opened on a demo order or on a new one, driven inside the modal script.
#pragma once

#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"
#include "tests/kortavo/orders/digitacao_fixture.h"

#include <functional>
#include <string>

namespace kortavo::testing {

// The header window with the calls into the routines of other windows counted.
class DetalheEspiao : public TF_DigitacaoPedidoDetalhe {
public:
    explicit DetalheEspiao(rtl::TComponent* owner) : TF_DigitacaoPedidoDetalhe(owner) {}
    bool ativaConsultaSEFAZ(double) override {
        ++consultasSefaz;
        return sefazAtiva;
    }
    bool UltrapassouLimiteCredito(double valorPendente, bool atualizaItem) override {
        ++testesCredito;
        return TF_DigitacaoPedidoDetalhe::UltrapassouLimiteCredito(valorPendente, atualizaItem);
    }
    bool Pronto(const std::string& flag) const {
        if (flag == "DataEntrega") return DataEntrega_OK;
        if (flag == "NotaDevolucao") return NotaDevolucao_Ok;
        return false;
    }
    std::string TipoRepresentante() const { return vTipoRepresentante; }
    using TF_DigitacaoPedidoDetalhe::AtualizaCreditoCliente;
    int consultasSefaz = 0;
    int testesCredito = 0;
    bool sefazAtiva = false; // what the registry switch answers
};

class DetalheFixture : public DigitacaoFixture {
protected:
    void TearDown() override {
        if (detalhe != nullptr) rtl::Free(detalhe);
        detalhe = nullptr;
        DigitacaoFixture::TearDown();
    }

    // Opens the list on the company's orders of this month.
    void Lista(int empresa = 1) {
        Abre(empresa);
        Busca();
    }

    DetalheEspiao& Cria() {
        if (detalhe != nullptr) rtl::Free(detalhe);
        detalhe = rtl::New<DetalheEspiao>(janela);
        return *detalhe;
    }

    // The stored order, shown; the script runs inside the modal window.
    void Altera(int numero, const std::function<void(DetalheEspiao&)>& script) {
        Vai(numero);
        DetalheEspiao& d = Cria();
        modals.Expect("F_DigitacaoPedidoDetalhe", [&d, script](rtl::TCustomForm&) {
            script(d);
            if (d.Visible()) d.ModalResult() == rtl::mrNone ? d.SetModalResult(rtl::mrCancel) : void();
        });
        d.AlteraRegistro(*janela->MainTable);
    }

    void Novo(const std::function<void(DetalheEspiao&)>& script) {
        DetalheEspiao& d = Cria();
        modals.Expect("F_DigitacaoPedidoDetalhe", [&d, script](rtl::TCustomForm&) {
            script(d);
            if (d.Visible()) d.ModalResult() == rtl::mrNone ? d.SetModalResult(rtl::mrCancel) : void();
        });
        d.NovoRegistro(*janela->MainTable);
    }

    DetalheEspiao* detalhe = nullptr;
};

} // namespace kortavo::testing
