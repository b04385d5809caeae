// The pending list's same-day count of pass-on orders: for each order, the day's orders (same
// region and delivery date, not cancelled, on no list) of a representative of the customer's own
// entity paid by pass-on; the same with the index the count is read by and without it.
#include "tests/kortavo/loading/romaneio_fixture.h"

#include <map>

namespace kortavo::testing {
namespace {

class RomaneioContagemMarchantTest : public RomaneioFixture {
protected:
    void SetUp() override {
        RomaneioFixture::SetUp();
        // customer 102's entity has a pass-on representative; customer 101's has none
        db->runScript(
            "INSERT INTO MORVA_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO, COMPOSICAO) VALUES (9, "
            "'Repasse', 'R');\n"
            "INSERT INTO MORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, ID_ENTIDADE, RAZAO_SOCIAL, ATIVO, "
            "ID_TIPO_COMISSAO) VALUES (203, 102, 'Repasse Bom Preço', 1, 9);\n");
        // pedido, cliente, representante, dias antes de hoje, situação, quantidade
        Pedido(9101, 102, 203, 0, "A", 10);
        Pedido(9102, 102, 201, 0, "A", 200); // above representative 201's minimum order
        Pedido(9103, 101, 203, 0, "A", 10);
        Pedido(9104, 102, 203, 0, "C", 10);
        Pedido(9105, 102, 203, 1, "A", 10);
    }

    void Pedido(double pedido, double cliente, double representante, int dias, const char* situacao,
                double quantidade) {
        Run("INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, "
            "SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA, "
            "SITUACAO, "
            "FECHADO, SEQUENCIAL_REGIAO_VENDA, USUARIO_DIGITACAO, SITUACAO_SINTEGRA, DATA_ENTREGA) VALUES "
            "(:P, :P, "
            "1, TRUNC(SYSDATE) - :D, 1, :C, :R, 1, :S, 1, 1, 'GERENTE', 'H', TRUNC(SYSDATE) + 2)",
            {{"P", pedido}, {"C", cliente}, {"R", representante}, {"D", dias}, {"S", situacao}});
        Run("INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
            "SEQUENCIAL_PRODUTO, "
            "QUANTIDADE, VALOR_UNITARIO) VALUES (:P, :P, 1, :Q, 5)",
            {{"P", pedido}, {"Q", quantidade}});
    }

    // Each listed order's count, as the window's grid holds it.
    std::map<double, int> Contagens() {
        std::map<double, int> m;
        Gera({9101, 9102, 9103, 9104, 9105}, [&](TF_AdicionaPedidoRomaneio& j) {
            rtl::TDataSet& q = *j.Q_Pedidos;
            for (q.First(); !q.Eof(); q.Next())
                m[q.FieldByName("SEQUENCIAL_PEDIDO")->AsFloat()] =
                    q.FieldByName("QTDE_MARCHANT")->AsInteger();
        });
        return m;
    }
};

TEST_F(RomaneioContagemMarchantTest, EachOrderCountsTheDaysOrdersOfItsCustomersPassOnRepresentative) {
    // 9101 and 9103 are the day's orders of representative 203; the cancelled 9104 is not listed
    // nor counted; 9105 is the only one of the day before
    const std::map<double, int> esperado{{9101, 2}, {9102, 2}, {9103, 0}, {9105, 1}};
    EXPECT_EQ(Contagens(), esperado);
    db->runScript("DROP INDEX MORVA_FIN.IX_REPRESENTANTE_ENTIDADE;\n");
    EXPECT_EQ(Contagens(), esperado);
}

} // namespace
} // namespace kortavo::testing
