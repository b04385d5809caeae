// The header's payment-history button: the history window opens modally, owned by the header, for
// the order being shown, and is released afterwards.
#include "kortavo/loading/U_HistoricoTransacaoPagamento.h"
#include "tests/kortavo/orders/cabecalho_fixture.h"

#include <gtest/gtest.h>

namespace kortavo::testing {
namespace {

// Runs one click of the button from start to finish inside the script that Altera hands the open
// header. The order's key is read from the header, a history row is stored under it, and the
// window's handler is registered before the click. What the handler copies out is compared once
// the click has returned.
class CabecalhoHistoricoCartaoTest : public CabecalhoFixture {};

TEST_F(CabecalhoHistoricoCartaoTest, TheButtonListsTheShownOrdersHistoryAndReleasesTheWindow) {
    Lista();
    Altera(1003, [&](CabecalhoEspiao& d) {
        const double pedido = F("SEQUENCIAL_PEDIDO").AsFloat();
        Exec("INSERT INTO MORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, "
             "OPERACAO, DATA, STATUS) VALUES (1, " +
             std::to_string(static_cast<long long>(pedido)) + ", 'A', SYSDATE, 7)");
        // These start values match no expected result, so a click that opens no window fails the
        // comparisons below.
        double consultado = -1;
        int linhas = -1;
        rtl::TComponent* dono = nullptr;
        // The query parameter, row count and owner are copied out here because the window no
        // longer exists when they are compared.
        modals.Expect("F_HistoricoTransacaoPagamento", [&](rtl::TCustomForm& f) {
            auto& h = dynamic_cast<TF_HistoricoTransacaoPagamento&>(f);
            consultado = h.Q_HistoricoTransacaoPagamento->ParamByName("SEQUENCIAL_PEDIDO").AsFloat();
            linhas = h.cxGridTransacaoDBTV->RecordCountShown();
            dono = h.Owner();
            f.Close();
        });
        EXPECT_EQ(d.btnSituacaoPagamento->Hint(), "Consultar Histórico das Transações de Pagamento");
        d.btnSituacaoPagamentoClick(d.btnSituacaoPagamento);
        EXPECT_EQ(consultado, pedido);
        EXPECT_EQ(linhas, 1);
        EXPECT_EQ(dono, &d);
        EXPECT_EQ(F_HistoricoTransacaoPagamento, nullptr);
        d.B_SairClick(d.B_Sair);
    });
}

} // namespace
} // namespace kortavo::testing
