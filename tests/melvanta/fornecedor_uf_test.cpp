// The suppliers-per-state dialog of the detail window: the state of the row must be the supplier's,
// and a state has one supplier per company, refused by the check before the post and, when another
// user stored one in between, by the table's unique key, with the same message.
#include "melvanta/parameters/U_ParametrosVenda.h"
#include "melvanta/parameters/U_ParametrosVendaDetalheFornecedorUF.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhe.h"
#include "tests/melvanta/melvanta_fixture.h"

namespace melvanta::testing {
namespace {

using testsupport::Click;

const char* const kUfRepetida =
    "Atenção! Já existe um fornecedor cadastrado com esta UF, por favor Verifique!";

const char* const kFornecedores = R"(
UPDATE MORVA_VEN.PARAMETROS SET IMPRIME_ETQ_CLIENTE_EXPEDICAO = 'N';
INSERT INTO MORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (501, 'Atacado Goiano', 1);
INSERT INTO MORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (502, 'Distribuidora Paulista', 1);
INSERT INTO MORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (503, 'Comercial Mineira', 0);
INSERT INTO MORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (504, 'Frios Goianos', 1);
INSERT INTO MORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, UF, SITUACAO, ID_ENTIDADE)
  VALUES (11, 'Atacado Goiano Ltda', 'GO', 'A', 501);
INSERT INTO MORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, UF, SITUACAO, ID_ENTIDADE)
  VALUES (12, 'Distribuidora Paulista S.A.', 'SP', 'A', 502);
INSERT INTO MORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, UF, SITUACAO, ID_ENTIDADE)
  VALUES (13, 'Comercial Mineira', 'MG', 'A', 503);
INSERT INTO MORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, UF, SITUACAO, ID_ENTIDADE)
  VALUES (14, 'Frios Goianos', 'GO', 'A', 504);
)";

class FornecedorUFTest : public MelvantaTest {
protected:
    void SetUp() override {
        MelvantaTest::SetUp();
        db->runScript(kFornecedores);
        Conecta();
        Ex_F_ParametrosVenda(nullptr, false);
    }
    void TearDown() override {
        rtl::FreeAndNil(F_ParametrosVenda);
        Application->ProcessMessages();
        MelvantaTest::TearDown();
    }

    // Company 1's row in the detail window, its suppliers dialog shown, and script run on it.
    void Dialogo(std::function<void(TF_ParametrosVendaDetalheFornecedorUF&)> script) {
        ASSERT_TRUE(F_ParametrosVenda->MainTable->Locate("CODIGO_EMPRESA", rtl::Variant(std::int64_t(1))));
        modais.Expect("F_ParametrosVendaDetalhe", [this, script](rtl::TCustomForm& f) {
            auto& d = dynamic_cast<TF_ParametrosVendaDetalhe&>(f);
            ASSERT_NE(F_ParametrosVendaDetalheFornecedorUF, nullptr);
            EXPECT_EQ(F_ParametrosVendaDetalheFornecedorUF->Owner(), &d);
            modais.Expect("F_ParametrosVendaDetalheFornecedorUF", [script](rtl::TCustomForm& u) {
                auto& dialogo = dynamic_cast<TF_ParametrosVendaDetalheFornecedorUF&>(u);
                script(dialogo);
                if (dialogo.Q_parametros_uf->State() != rtl::dsBrowse) dialogo.Q_parametros_uf->Cancel();
                Click(*dialogo.B_Sair);
            });
            d.b_configurarUFClick(&d);
            d.MainTable->Edit();
            Click(*d.B_Sair);
        });
        Click(*F_ParametrosVenda->btnAltera);
        EXPECT_EQ(modais.Pending(), 0);
        Application->ProcessMessages(); // the detail window is released through the message queue
        EXPECT_EQ(F_ParametrosVendaDetalheFornecedorUF, nullptr) << "released with the detail window";
    }
    void Escolhe(int fornecedor, std::function<void()> antes = nullptr) {
        modais.Expect("F_PesquisaGlobalXE", [fornecedor, antes](rtl::TCustomForm& f) {
            auto& p = dynamic_cast<morva::TF_PesquisaGlobalXE&>(f);
            EXPECT_TRUE(p.cdsMain->Locate("Código", rtl::Variant(std::int64_t(fornecedor))));
            if (antes) antes();
            Click(*p.B_OK);
        });
    }
    // The suppliers stored for company 1 and state uf.
    std::vector<std::int64_t> Guardados(const std::string& uf) {
        std::vector<std::int64_t> r;
        for (const auto& linha : Consulta("SELECT CODIGO_FORNECEDOR FROM MORVA_VEN.PARAMETROS_FORNECEDOR_UF "
                                          "WHERE CODIGO_EMPRESA = 1 AND UF = '" +
                                          uf + "' ORDER BY 1")
                                     .rows)
            r.push_back(linha.at(0).asInteger());
        return r;
    }
    // Another user's row, committed on a session of its own.
    void OutroUsuarioGuarda(int id, int fornecedor, const std::string& uf) {
        auto s = server::Session::connect(db, "VENDAS", "vendas-1");
        s->execute(
            "INSERT INTO MORVA_VEN.PARAMETROS_FORNECEDOR_UF (ID_PARAMETROS_FORNECEDOR_UF, CODIGO_EMPRESA, "
            "UF, CODIGO_FORNECEDOR) VALUES (" +
            std::to_string(id) + ", 1, '" + uf + "', " + std::to_string(fornecedor) + ")");
        s->commit();
    }
};

TEST_F(FornecedorUFTest, TheDialogKeepsOnlySairOfThePrintBase) {
    OutroUsuarioGuarda(900, 12, "SP");
    Dialogo([](TF_ParametrosVendaDetalheFornecedorUF& u) {
        EXPECT_EQ(u.Caption(), "Fornecedores por UF");
        EXPECT_FALSE(u.B_Visualiza->Visible());
        EXPECT_FALSE(u.B_Imprime->Visible());
        EXPECT_FALSE(u.B_Envia->Visible());
        EXPECT_FALSE(u.ToolButton1->Visible());
        EXPECT_TRUE(u.B_Sair->Visible());
        EXPECT_EQ(u.B_Sair->Left(), 0);
        ASSERT_EQ(u.Q_parametros_uf->RecordCount(), 1);
        EXPECT_EQ(u.Q_parametros_uf->FieldByName("RAZAO_SOCIAL")->AsString(), "Distribuidora Paulista S.A.");
    });
}

// The row's state against the supplier's: a different one is refused with the joined text and the
// row stays unposted; a supplier that is not found passes.
TEST_F(FornecedorUFTest, TheRowsStateMustBeTheSuppliers) {
    struct Caso {
        int fornecedor;
        const char* uf;
        const char* mensagem; // null: posted
    };
    const Caso casos[] = {
        {12, "GO", "UF escolhida GO é diferente da UF SP do Fornecedor! Por Favor Verifique!"},
        {12, "SP", nullptr},
        {99, "PR", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.fornecedor) + " " + c.uf);
        Dialogo([&](TF_ParametrosVendaDetalheFornecedorUF& u) {
            rtl::TFDQuery& q = *u.Q_parametros_uf;
            q.Insert();
            EXPECT_EQ(q.FieldByName("CODIGO_EMPRESA")->AsInteger(), 1);
            EXPECT_FALSE(q.FieldByName("ID_PARAMETROS_FORNECEDOR_UF")->IsNull());
            q.FieldByName("CODIGO_FORNECEDOR")->SetAsInteger(c.fornecedor);
            q.FieldByName("UF")->SetAsString(c.uf);
            if (c.mensagem != nullptr) {
                dialogos.Expect(c.mensagem, rtl::mrOk);
                EXPECT_THROW(q.Post(), rtl::EAbort);
                EXPECT_EQ(dialogos.Calls().back().Request.Icon, rtl::mtError);
                EXPECT_EQ(q.State(), rtl::dsInsert) << "the refused row stays unposted";
            } else {
                q.Post();
                q.ApplyUpdates();
                q.CommitUpdates();
            }
            EXPECT_EQ(dialogos.Pending(), 0);
        });
        EXPECT_EQ(Guardados(c.uf).size(), c.mensagem == nullptr ? 1u : 0u);
        db->runScript("DELETE FROM MORVA_VEN.PARAMETROS_FORNECEDOR_UF;");
    }
}

// A row of Goiás for company 1 is stored while the user is choosing a supplier of Goiás (on the
// library's connection: the detail window's open transaction keeps other sessions from writing).
// The check before the post sees a row with its supplier; a row whose supplier is gone from the
// supplier table escapes the check's join, and the table's unique key refuses it with the same
// message. Either way the state keeps the other row only and nothing is left to be written later.
TEST_F(FornecedorUFTest, OneSupplierPerStateEvenAgainstAnotherUser) {
    struct Caso {
        const char* nome;
        int outroFornecedor;
    };
    for (const Caso& c : {Caso{"verificação antes do post", 11}, Caso{"chave única da tabela", 77}}) {
        SCOPED_TRACE(c.nome);
        Dialogo([&](TF_ParametrosVendaDetalheFornecedorUF& u) {
            Escolhe(14, [&] {
                Conexao().ExecSQL(
                    "INSERT INTO MORVA_VEN.PARAMETROS_FORNECEDOR_UF (ID_PARAMETROS_FORNECEDOR_UF, "
                    "CODIGO_EMPRESA, UF, CODIGO_FORNECEDOR) VALUES (900, 1, 'GO', " +
                    std::to_string(c.outroFornecedor) + ")");
            });
            dialogos.Expect(kUfRepetida, rtl::mrOk);
            Click(*u.btnAdiciona);
            EXPECT_EQ(dialogos.Pending(), 0);
            EXPECT_EQ(dialogos.Calls().back().Request.Icon, rtl::mtError);
            EXPECT_FALSE(u.Q_parametros_uf->UpdatesPending());
        });
        EXPECT_EQ(Guardados("GO"), std::vector<std::int64_t>{c.outroFornecedor});
        db->runScript("DELETE FROM MORVA_VEN.PARAMETROS_FORNECEDOR_UF;");
    }
}

TEST_F(FornecedorUFTest, AddingOffersOnlyFreeStatesAndRefusesAnInactiveEntity) {
    OutroUsuarioGuarda(900, 11, "GO");
    Dialogo([&](TF_ParametrosVendaDetalheFornecedorUF& u) {
        std::vector<std::int64_t> oferecidos;
        modais.Expect("F_PesquisaGlobalXE", [&](rtl::TCustomForm& f) {
            auto& p = dynamic_cast<morva::TF_PesquisaGlobalXE&>(f);
            for (p.cdsMain->First(); !p.cdsMain->Eof(); p.cdsMain->Next())
                oferecidos.push_back(p.cdsMain->FieldByName("Código")->AsInteger());
            EXPECT_TRUE(p.cdsMain->Locate("Código", rtl::Variant(std::int64_t(13))));
            Click(*p.B_OK);
        });
        dialogos.Expect("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de "
                        "Entidades! ",
                        rtl::mrOk);
        Click(*u.btnAdiciona);
        // Goiás is taken: neither of its suppliers is offered.
        EXPECT_EQ(oferecidos, (std::vector<std::int64_t>{12, 13}));
        EXPECT_EQ(u.Q_parametros_uf->State(), rtl::dsBrowse) << "nothing inserted";

        Escolhe(12);
        Click(*u.btnAdiciona);
        EXPECT_EQ(u.Q_parametros_uf->FieldByName("UF")->AsString(), "SP");
        EXPECT_EQ(u.Q_parametros_uf->FieldByName("RAZAO_SOCIAL")->AsString(), "Distribuidora Paulista S.A.");
    });
    EXPECT_EQ(Guardados("SP"), std::vector<std::int64_t>{12});
    EXPECT_TRUE(Guardados("MG").empty());
}

} // namespace
} // namespace melvanta::testing
