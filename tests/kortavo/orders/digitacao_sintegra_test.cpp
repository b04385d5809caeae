// The order list's registry consultation for a saved order, and the load-list checks of freight
// modality and overdue customers, on the demo data with a registry client double.
#include "kortavo/loading/U_SEFAZ.h"
#include "kortavo/orders/U_Login_Confirmacao.h"
#include "tests/kortavo/orders/digitacao_fixture.h"
#include "tests/kortavo/orders/registro_falso.h"

#include <optional>

namespace kortavo::testing {
namespace {

using namespace testsupport;

// Checks what the order list does when it depends on something outside it: a registry client,
// message boxes and a second login, each replaced by a scripted double. A test arranges rows
// through sessao, calls one method of janela, then compares the returned value with the rows,
// fields and dialogs it left. Expected dialogs and logins are queued before the call, because they
// are answered while it runs, and Pending must be zero afterwards. InadimplenteTest builds on
// SintegraTest and opens the window in its own set-up; the other tests open it themselves.
class SintegraTest : public DigitacaoFixture {
protected:
    void TearDown() override {
        // The clock override is not tied to the window, so it would carry over into the next test.
        // The connection parameters are cleared while base still exists, before the base fixture
        // tears down.
        rtl::SetLocalClock(std::nullopt);
        if (base != nullptr) base->Params.Clear();
        DigitacaoFixture::TearDown();
    }
    // Takes the first column of the first row. A query without rows makes at() throw, so the
    // readers suit a COUNT or a row known to exist.
    int Conta(const std::string& sql) { return sessao->execute(sql).result.rows.at(0).at(0).asInteger(); }
    std::string Texto(const std::string& sql) { return sessao->execute(sql).result.rows.at(0).at(0).asText(); }
};

TEST_F(SintegraTest, TheRegistryAnswerDecidesTheLetterAndTheRowsWritten) {
    struct Caso {
        const char* nome;
        const char* tipoPessoa;
        int codigo;
        bool falha;
        const char* letra;
        int ocorrencias;
        int bloqueios;
        int falhaEm = 0; // the statement that fails, counted from the customer's read
    };
    // Only "not enabled" leads to a block, and any failure turns the letter into N. When the
    // occurrence's insert fails, no block is written either; when the block's insert fails, the
    // occurrence already written stays.
    for (const Caso& c : {Caso{"private person", "F", 0, false, "H", 0, 0},
                          Caso{"enabled", "J", kCadastroHabilitado, false, "H", 1, 0},
                          Caso{"not enabled", "J", kCadastroNaoHabilitado, false, "B", 1, 1},
                          Caso{"another status", "J", kCadastroOutraSituacao, false, "N", 1, 0},
                          Caso{"no usable answer", "J", kCadastroSemResposta, false, "N", 0, 0},
                          Caso{"the client fails", "J", 0, true, "N", 0, 0},
                          Caso{"the occurrence's insert fails", "J", kCadastroNaoHabilitado, false, "N", 0, 0, 2},
                          Caso{"the block's insert fails", "J", kCadastroNaoHabilitado, false, "N", 1, 0, 3}}) {
        // Prepares the data again for each case, so the counts below start from zero.
        Prepara("GERENTE");
        sessao->execute("UPDATE MORVA_FIN.CLIENTE SET TIPO_PESSOA = :T, UF = 'RS' WHERE CODIGO_CLIENTE = 101",
                        {{"T", std::string(c.tipoPessoa)}});
        Abre(1);
        std::vector<std::string> consultas;
        auto registro = std::make_unique<RegistroFalso>(c.codigo, "<retConsCad>resposta</retConsCad>", c.falha);
        // The window takes ownership of the double, so the calls are recorded in a vector the test
        // can still read.
        registro->consultas = &consultas;
        janela->TrocaConsultaSefaz(std::move(registro));
        // Set just before the call, so that opening the window does not use up the count. It goes
        // back to 0 before the counting queries, which would otherwise be counted too.
        spy.FailStatement(c.falhaEm);
        // The qualified name runs the implementation of TF_DigitacaoPedido itself, even if the
        // window's own class overrides the method.
        EXPECT_EQ(janela->TF_DigitacaoPedido::ConsultaSituacaoSintegra(1, 101), c.letra) << c.nome;
        spy.FailStatement(0);
        // A private person is never looked up. A failing client still counts as one consultation,
        // since the call was made.
        EXPECT_EQ(consultas.size(), std::string(c.tipoPessoa) == "J" ? 1u : 0u) << c.nome;
        if (!consultas.empty()) {
            // The lookup is recorded as the formatted document, a slash and the state set above.
            EXPECT_EQ(consultas[0], "11.222.333/0001-81/RS") << c.nome;
        }
        // The conditions repeat the fixed values of the row, so a row written with another text,
        // type or user is not counted and the case fails.
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM MORVA_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = 101 "
                        "AND TIPO_CONSULTA = 'Z' AND TIPO_OCORRENCIA = 0 "
                        "AND HISTORICO = 'Consulta Automática Sefaz' AND USUARIO = 'GERENTE'"),
                  c.ocorrencias)
            << c.nome;
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM MORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE CODIGO_CLIENTE = 101 "
                        "AND TIPO = 'B' AND TIPO_MOTIVO = 7 AND MOTIVO = 'NEGATIVADO - INATIVO NA SEFAZ'"),
                  c.bloqueios)
            << c.nome;
    }
}

TEST_F(SintegraTest, TheOccurrenceKeepsTheAnswerUnderTheDocumentAndTheLocalDate) {
    sessao->execute("UPDATE MORVA_FIN.CLIENTE SET TIPO_PESSOA = 'J', UF = 'RS' WHERE CODIGO_CLIENTE = 101");
    // the server says 01/03/2024; this workstation is already on the next day
    rtl::SetLocalClock(rtl::EncodeDateTime(2024, 3, 2, 0, 30, 0, 0));
    Abre(1);
    janela->TrocaConsultaSefaz(std::make_unique<RegistroFalso>(kCadastroHabilitado, "<retConsCad>ok</retConsCad>"));
    ASSERT_EQ(janela->TF_DigitacaoPedido::ConsultaSituacaoSintegra(1, 101), "H");
    // The name is the formatted document, the workstation's date as day, month and year without
    // separators, and the extension: 11.222.333/0001-81, then 02032024, then .xml. The DATA
    // column, checked last, takes the server's date instead.
    EXPECT_EQ(Texto("SELECT NOME_ARQUIVO FROM MORVA_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = 101"),
              "11.222.333/0001-8102032024.xml");
    EXPECT_EQ(Texto("SELECT ARQUIVO FROM MORVA_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = 101"),
              "<retConsCad>ok</retConsCad>");
    EXPECT_EQ(Texto("SELECT TO_CHAR(DATA, 'DD/MM/YYYY') FROM MORVA_FIN.OCORRENCIA_CLIENTE "
                    "WHERE CODIGO_CLIENTE = 101"),
              "01/03/2024");
}

TEST_F(SintegraTest, ALoadListMixesFreightModalitiesOnlyWhileTheCheckIsOff) {
    struct Caso {
        const char* nome;
        int valida;
        // One entry for each order on the load list; an entry without a value is stored as NULL.
        std::vector<std::optional<int>> modalidades;
        bool passa;
    };
    // With the check on, a missing modality counts as a different one, so 1 and NULL may not be
    // mixed. A list without orders has nothing to compare and passes.
    for (const Caso& c : {Caso{"check off, two modalities", 0, {0, 1}, true},
                          Caso{"one modality", 1, {1, 1}, true},
                          Caso{"one modality and one without", 1, {1, std::nullopt}, false},
                          Caso{"two modalities", 1, {0, 1}, false},
                          Caso{"an empty list", 1, {}, true}}) {
        Prepara("GERENTE");
        sessao->execute("UPDATE MORVA_VEN.PARAMETROS SET VALIDAR_TIPO_FRETE_ROMANEIO = :V WHERE CODIGO_EMPRESA = 1",
                        {{"V", c.valida}});
        // Sorted so that the first modality goes to the first order and so on; the at() below
        // throws if a case names more modalities than there are orders.
        const auto pedidos = sessao->execute("SELECT SEQUENCIAL_PEDIDO FROM MORVA_VEN.PEDIDO ORDER BY 1").result.rows;
        for (std::size_t i = 0; i < c.modalidades.size(); ++i) {
            // Both branches are spelled out as server::Value, because the conditional needs one
            // common type, and the default-constructed one binds NULL.
            const server::Value modalidade =
                c.modalidades[i] ? server::Value(*c.modalidades[i]) : server::Value();
            sessao->execute("UPDATE MORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 777, CODIGO_MODALIDADE_FRETE = :M "
                            "WHERE SEQUENCIAL_PEDIDO = :P",
                            {{"M", modalidade}, {"P", pedidos.at(i).at(0)}});
        }
        Abre(1);
        if (!c.passa)
            dialogs.Expect("Atenção!\rNão podem ser misturados em um mesmo Romaneio pedidos com Modalidades de "
                            "Frete diferentes. Verifique!");
        EXPECT_EQ(janela->ValidaTipoFretePedidoRomaneio(777), c.passa) << c.nome;
        EXPECT_EQ(dialogs.Pending(), 0) << c.nome;
        // Only a refusal shows a dialog, so the list of calls may be empty in the other cases.
        if (!c.passa) {
            EXPECT_EQ(dialogs.Calls().back().Request.Caption, "Atenção") << c.nome;
        }
    }
}

class InadimplenteTest : public SintegraTest {
protected:
    void SetUp() override {
        SintegraTest::SetUp();
        // Both users can log in to the database and differ only in PERMITE_CLIENTE_DEV_ROMANEIO,
        // so a different outcome comes from that right alone.
        for (const auto& [usuario, permite] : {std::pair{"SUPERVISOR", 1}, std::pair{"AUXILIAR", 0}}) {
            db->createUser(usuario, "Senha-Forte9");
            db->grantRole("MORVA_USER", usuario);
            // The sequence gives each employee a separate code, and the one bound name fills both
            // NOME and USERNAME.
            sessao->execute("INSERT INTO MORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, "
                            "PERMITE_CLIENTE_DEV_ROMANEIO) VALUES (MORVA_FIN.SQ_CHEQUE_PRE.NEXTVAL + 900, :U, :U, :P)",
                            {{"U", std::string(usuario)}, {"P", permite}});
        }
        sessao->execute("UPDATE MORVA_VEN.PARAMETROS SET VALIDA_CLIENTE_DEV_ROMANEIO = 1 WHERE CODIGO_EMPRESA = 1");
        // a returned cheque due in the future is still asked about
        sessao->execute("INSERT INTO MORVA_FIN.MOTIVO_DEVOLUCAO (CODIGO_MOTIVO_DEVOLUCAO, DESCRICAO) "
                        "VALUES (11, 'Sem fundos')");
        // Due on 20/04/2024, well after the server's 01/03/2024. This is the date the question
        // quotes.
        sessao->execute("INSERT INTO MORVA_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, "
                        "NUMERO_CHEQUE, VENCIMENTO, VALOR) VALUES (1, 1, 101, 4455, TO_DATE('20/04/2024', "
                        "'DD/MM/YYYY'), 800)");
        sessao->execute("INSERT INTO MORVA_FIN.MOVIMENTO_CHEQUE_PRE (SEQUENCIAL_MOVIMENTO_CHEQUE, SEQUENCIAL_CHEQUE_PRE, "
                        "TIPO, CODIGO_MOTIVO_DEVOLUCAO) VALUES (1, 1, 2, 11)");
        base->Params.SetValue("SERVER NAME", db->path());
        Abre(1);
        // A marker value: if it is still there after a refusal, the check recorded nobody.
        janela->usuarioInclusaoRomaneio = "ANTES";
    }
    static constexpr const char* kPergunta =
        "O cliente \"101 - Açougue Central Ltda\" possui título vencido desde 20/04/2024. Confirma a inclusão "
        "deste pedido no Romaneio?";

    // Answers the question with Yes and logs in as usuario, or cancels the login when empty.
    void Autoriza(const std::string& usuario) {
        dialogs.Expect(kPergunta, rtl::IDYES);
        // The name is captured by value because the form opens only later, during the check, when
        // Autoriza has already returned.
        modals.Expect("F_Login_Confirmacao", [usuario](rtl::TCustomForm& f) {
            auto& login = dynamic_cast<TF_Login_Confirmacao&>(f);
            if (usuario.empty()) {
                Click(*login.B_Cancela);
                return;
            }
            Retype(*login.Usuario, usuario);
            Type(*login.Senha, "Senha-Forte9");
            Click(*login.B_OK);
        });
    }
};

TEST_F(InadimplenteTest, WithTheCheckOffNobodyIsAskedAndTheDatabaseUserIsRecorded) {
    // The window is already open from the set-up, so the check has to read this parameter when it
    // runs and not keep an earlier value.
    sessao->execute("UPDATE MORVA_VEN.PARAMETROS SET VALIDA_CLIENTE_DEV_ROMANEIO = 0 WHERE CODIGO_EMPRESA = 1");
    EXPECT_TRUE(janela->validaClienteInadimplenteRomaneio(101, 1));
    // The user and the date are recorded even though no question was asked.
    EXPECT_EQ(janela->usuarioInclusaoRomaneio, "GERENTE");
    EXPECT_DOUBLE_EQ(janela->dataInclusaoRomaneio.Value(), kPrimeiroMarco);
    EXPECT_TRUE(dialogs.Calls().empty());
}

TEST_F(InadimplenteTest, TheAnswerAndTheSecondUserDecide) {
    struct Caso {
        const char* nome;
        bool sim;
        const char* usuario;
        bool passa;
        const char* registrado;
    };
    // The right is looked up for the user who logs in at the confirmation, and only that user's
    // name is recorded. A "No" or a cancelled login ends the check before any right matters.
    for (const Caso& c : {Caso{"No", false, "", false, "ANTES"},
                          Caso{"login cancelled", true, "", false, "ANTES"},
                          Caso{"user without the right", true, "AUXILIAR", false, "ANTES"},
                          Caso{"user with the right", true, "SUPERVISOR", true, "SUPERVISOR"}}) {
        // The same window serves all cases, so the marker is put back before each one.
        janela->usuarioInclusaoRomaneio = "ANTES";
        if (c.sim)
            Autoriza(c.usuario);
        else
            dialogs.Expect(kPergunta, rtl::IDNO);
        // Queued after the question and the login, since the refusal is shown only once the second
        // user is known.
        if (std::string(c.usuario) == "AUXILIAR")
            dialogs.Expect("O usuário informado não possue permissão para incluir Cliente Inadimplente na "
                            "Montagem de Romaneio!");
        EXPECT_EQ(janela->validaClienteInadimplenteRomaneio(101, 1), c.passa) << c.nome;
        EXPECT_EQ(janela->usuarioInclusaoRomaneio, c.registrado) << c.nome;
        // The login form must be gone after each case, whether or not it was opened.
        EXPECT_EQ(F_Login_Confirmacao, nullptr) << c.nome;
        EXPECT_EQ(dialogs.Pending(), 0) << c.nome;
        EXPECT_EQ(modals.Pending(), 0) << c.nome;
        // The question is the first dialog of the case; Clear below empties the record so that
        // this also holds for the next one.
        EXPECT_EQ(dialogs.Calls().front().Request.Caption, ".:Aviso:.") << c.nome;
        dialogs.Clear();
    }
}

TEST_F(InadimplenteTest, AnOverdueTitleOfACollectedSpeciesComesFirstByItsDueDate) {
    // The two species differ in their type: a title of type CO is taken into account, one of type
    // CT is not.
    sessao->execute("INSERT INTO MORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO_ESPECIE_COBRANCA) "
                    "VALUES (901, 'Boleto', 'CO')");
    sessao->execute("INSERT INTO MORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO_ESPECIE_COBRANCA) "
                    "VALUES (902, 'Cartão', 'CT')");
    // overdue but of a card species, paid, due today, and the one that counts
    for (const auto& [id, especie, vencimento, baixa] :
         {std::tuple{1, 902, "10/01/2024", ""}, std::tuple{2, 901, "05/01/2024", "06/01/2024"},
          std::tuple{3, 901, "01/03/2024", ""}, std::tuple{4, 901, "15/02/2024", ""}})
        sessao->execute("INSERT INTO MORVA_FIN.TITULO_RECEBER (ID_TITULO_RECEBER, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, "
                        "ID_ESPECIE_COBRANCA, NUMERO_TITULO, DATA_VENCIMENTO, DATA_BAIXA, VALOR) VALUES (:I, 1, 101, "
                        ":E, 'T' || :I, TO_DATE(:V, 'DD/MM/YYYY'), TO_DATE(:B, 'DD/MM/YYYY'), 100)",
                        {{"I", id}, {"E", especie}, {"V", std::string(vencimento)}, {"B", std::string(baixa)}});
    // Title 1, due 10/01, is of the card species; title 2 was paid on 06/01; title 3 is due on the
    // server's own day and not yet overdue. That leaves title 4 with 15/02/2024, which is quoted
    // ahead of the returned cheque of 20/04 from the set-up.
    dialogs.Expect("O cliente \"101 - Açougue Central Ltda\" possui título vencido desde 15/02/2024. Confirma a "
                    "inclusão deste pedido no Romaneio?",
                    rtl::IDNO);
    EXPECT_FALSE(janela->validaClienteInadimplenteRomaneio(101, 1));
    EXPECT_EQ(dialogs.Pending(), 0);
}

} // namespace
} // namespace kortavo::testing
