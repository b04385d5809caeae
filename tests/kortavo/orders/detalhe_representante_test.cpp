// The representative of an order typed in team mode by a user who is a representative himself: a
// seller gets himself, read-only; a supervisor or manager may choose another.
#include "tests/kortavo/orders/detalhe_fixture.h"

namespace kortavo::testing {
namespace {

class DetalheRepresentanteTest : public DetalheFixture {
protected:
    void SetUp() override {
        DetalheFixture::SetUp();
        Conecta("VENDAS"); // representative 202, member of team 1 of company 2
    }
};

struct TipoAgente {
    const char* tipo;
    bool escolhe;
};

TEST_F(DetalheRepresentanteTest, TeamModeSellerGetsHimselfReadOnlySupervisorsMayChoose) {
    Lista(2);
    dialogs.AnswerAll(rtl::mrNo);
    for (const TipoAgente t : {TipoAgente{"V", false}, TipoAgente{"S", true}, TipoAgente{"G", true}}) {
        SCOPED_TRACE(t.tipo);
        sessao->execute("UPDATE MORVA_FIN.REPRESENTANTE SET TIPO_AGENTE = :T WHERE CODIGO_REPRESENTANTE = 202",
                        {{"T", t.tipo}});
        Novo([&](DetalheEspiao& d) {
            rtl::TQuery& m = *janela->MainTable;
            EXPECT_EQ(d.TipoRepresentante(), t.tipo);
            EXPECT_EQ(m.FieldByName("CODIGO_ENTIDADE_REPRESENTANTE")->AsInteger(), 202);
            EXPECT_EQ(m.FieldByName("CODIGO_REPRESENTANTE")->AsInteger(), 202);
            EXPECT_EQ(d.DBEdit1->ReadOnly(), !t.escolhe);
            EXPECT_EQ(d.b_representante->Enabled(), t.escolhe);
        });
    }
}

TEST_F(DetalheRepresentanteTest, RegionModeLeavesTheRepresentantFreeToChoose) {
    sessao->execute("UPDATE MORVA_FIN.REPRESENTANTE SET TIPO_AGENTE = 'V' WHERE CODIGO_REPRESENTANTE = 202");
    Lista(1);
    dialogs.AnswerAll(rtl::mrNo);
    Novo([&](DetalheEspiao& d) {
        EXPECT_EQ(janela->MainTable->FieldByName("CODIGO_ENTIDADE_REPRESENTANTE")->AsInteger(), 202);
        EXPECT_FALSE(d.DBEdit1->ReadOnly());
        EXPECT_TRUE(d.b_representante->Enabled());
    });
}

} // namespace
} // namespace kortavo::testing
