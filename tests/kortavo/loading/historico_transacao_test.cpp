// The card-transaction history window: the texts of the letters and statuses, the answer code's
// meaning, the row order and an order without history.
#include "kortavo/loading/U_HistoricoTransacaoPagamento.h"
#include "tests/kortavo/framework/morva_fixture.h"
#include "tests/support/ScriptedModals.h"

#include <vector>

namespace kortavo::testing {
namespace {

using testsupport::ScriptedModals;

// Fills HISTORICO_TRANSACAO_CARTAO and checks what the payment history window makes of the rows.
// Historico writes rows for order 500. Linhas opens the window modally on a given order, and the
// handler queued in modals reads the grid while it is open, then closes it. The rows come back as
// joined texts, and the amount's display format is left in valor for the test to compare
// afterwards. The last test builds the window without showing it and looks at its column settings.
class HistoricoTransacaoTest : public MorvaFixture {
protected:
    // The status and motivo texts go into the SQL unquoted, so "NULL" becomes a real null and a
    // reason code has to bring its own quotes, as in "'05'".
    void Historico(int id, const std::string& operacao, const std::string& data, const std::string& evento,
                   const std::string& status, const std::string& motivo = "NULL") {
        Run("INSERT INTO MORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, "
            "OPERACAO, DATA, DATA_EVENTO, VALOR, STATUS, MOTIVO) VALUES (" +
            std::to_string(id) + ", 500, '" + operacao + "', TO_DATE('" + data + "', 'DD/MM/YYYY HH24:MI'), TO_DATE('" +
            evento + "', 'DD/MM/YYYY HH24:MI'), 1234.5, " + status + ", " + motivo + ")");
    }

    // The grid's lines as shown, each column's text joined by " | ".
    std::vector<std::string> Linhas(double pedido) {
        std::vector<std::string> linhas;
        // The handler has to be queued before ShowModal, which does not return until the handler
        // closes the form. It fills linhas by reference, which is still alive at that point.
        modals.Expect("F_HistoricoTransacaoPagamento", [&](rtl::TCustomForm& f) {
            auto& janela = dynamic_cast<TF_HistoricoTransacaoPagamento&>(f);
            rtl::TcxGridDBTableView& v = *janela.cxGridTransacaoDBTV;
            for (int i = 0; i < v.RecordCountShown(); ++i) {
                std::string linha = v.Records(i).DisplayTexts(0);
                // With column 0 these are operation, event date, status and reason, counted in the
                // title order checked by the last test. DATA is column 1 and is left out, although
                // it is the first sort key.
                for (int c : {2, 5, 6}) linha += " | " + v.Records(i).DisplayTexts(c);
                linhas.push_back(linha);
            }
            // This keeps the field's format string, not a formatted amount, so the 1234.5 of the
            // rows never appears in it.
            valor = janela.Q_HistoricoTransacaoPagamento->FieldByName("VALOR")->DisplayFormat;
            f.Close();
        });
        auto* janela = new TF_HistoricoTransacaoPagamento(nullptr);
        janela->SetSequencialPedido(pedido);
        janela->ShowModal();
        // The window was created without an owner, so it has to be deleted here once its grid has
        // been read.
        delete janela;
        return linhas;
    }

    ScriptedModals modals;
    std::string valor;
};

TEST_F(HistoricoTransacaoTest, LettersStatusesAndReasonsShowAsTextsInDateThenEventOrder) {
    Run("INSERT INTO MORVA_VEN.MOTIVO_AUTORIZACAO_PAGAMENTO (CODIGO_RESPOSTA, SIGNIFICADO) VALUES ('05', "
        "'Não autorizada')");
    // written out of order: the window orders by DATA, then DATA_EVENTO
    Historico(1, "V", "02/03/2026 10:00", "02/03/2026 09:30", "2");
    // Shares its DATA with row 1, but its event at 09:10 comes before 09:30, so it is shown first.
    // The code 05 finds the meaning inserted above.
    Historico(2, "C", "02/03/2026 10:00", "02/03/2026 09:10", "8", "'05'");
    Historico(3, "A", "01/03/2026 08:00", "01/03/2026 08:00", "1");
    // Two fallbacks in one row: a null status reads Chargeback, just like status 8, and code 99
    // has no meaning on file, so the reason is blank while the row itself stays.
    Historico(4, "P", "01/03/2026 09:00", "01/03/2026 09:00", "NULL", "'99'");
    Historico(5, "F", "01/03/2026 10:00", "01/03/2026 10:00", "7");
    // A letter without a text leaves the operation blank and does not drop the row.
    Historico(6, "X", "03/03/2026 10:00", "03/03/2026 10:00", "3");
    Historico(7, "A", "04/03/2026 10:00", "04/03/2026 10:00", "4");
    Historico(8, "A", "04/03/2026 11:00", "04/03/2026 11:00", "5");
    Historico(9, "A", "04/03/2026 12:00", "04/03/2026 12:00", "6");
    // By id, the expected order is 3, 4, 5, 2, 1, 6, 7, 8, 9.
    const std::vector<std::string> esperado = {
        "Pré-Autorização Crédito | 01/03/2026 08:00:00 | Pendente | ",
        "Consulta Pré-Autorização | 01/03/2026 09:00:00 | Chargeback | ",
        "Consulta Faturamento | 01/03/2026 10:00:00 | Autorizado | ",
        "Cancelamento | 02/03/2026 09:10:00 | Chargeback | Não autorizada",
        "Captura de Valor | 02/03/2026 09:30:00 | Pago | ",
        " | 03/03/2026 10:00:00 | Negado | ",
        "Pré-Autorização Crédito | 04/03/2026 10:00:00 | Expirado | ",
        "Pré-Autorização Crédito | 04/03/2026 11:00:00 | Cancelado | ",
        "Pré-Autorização Crédito | 04/03/2026 12:00:00 | Não Finalizado | ",
    };
    EXPECT_EQ(Linhas(500), esperado);
    EXPECT_EQ(valor, ",0.00");
}

TEST_F(HistoricoTransacaoTest, AnOrderWithoutHistoryShowsAnEmptyGrid) {
    // Order 500 gets a row so that the empty grid of 501 proves the filter by order and not just
    // an empty table.
    Historico(1, "A", "01/03/2026 08:00", "01/03/2026 08:00", "1");
    EXPECT_TRUE(Linhas(501).empty());
}

TEST_F(HistoricoTransacaoTest, TheGridIsReadOnlyWithCentredHeadersInTheWindowsOrder) {
    TF_HistoricoTransacaoPagamento janela(nullptr);
    EXPECT_EQ(janela.Caption(), "Histórico Transação Pagamento");
    std::vector<std::string> titulos;
    for (rtl::TcxGridColumn* c : {janela.cxGridTransacaoDBTVOPERACAO, janela.cxGridTransacaoDBTVDATA,
                                  janela.cxGridTransacaoDBTVDATA_EVENTO, janela.cxGridTransacaoDBTVVIGENCIA_AUTORIZACAO,
                                  janela.cxGridTransacaoDBTVVALOR, janela.cxGridTransacaoDBTVSTATUS,
                                  janela.cxGridTransacaoDBTVMOTIVO}) {
        titulos.push_back(c->Caption);
        EXPECT_FALSE(c->Options.Editing) << c->Caption;
        EXPECT_EQ(c->HeaderAlignmentHorz, rtl::taCenter) << c->Caption;
    }
    EXPECT_EQ(titulos, (std::vector<std::string>{"Operação", "Data", "Data Evento", "Vigência", "Valor", "Status",
                                                 "Motivo"}));
    EXPECT_TRUE(janela.cxGridTransacaoDBTVMOTIVO->Properties.IsMemo());
    EXPECT_TRUE(janela.cxGridTransacaoDBTVMOTIVO->Properties.ReadOnly);
    EXPECT_TRUE(janela.cxGridTransacaoDBTV->OptionsView.ColumnAutoWidth);
    EXPECT_FALSE(janela.cxGridTransacaoDBTV->OptionsView.GroupByBox);
}

} // namespace
} // namespace kortavo::testing
