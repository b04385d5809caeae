// MORVA_MAT.PKG_SALDO_ESTOQUE: the stock a product still has for sale, as table functions.
// PPL_SALDO_DISPONIVEL(empresa, almoxarifado, material, data[, data_embarque]): one row per product
// of the material (every product when the material is NULL) with a stock row of the company in the
// warehouse (warehouse 0: all the company's warehouses summed): the stock's QUANTIDADE and PESO less
// the items not yet expedited of the company's uncancelled orders shipping on or before the shipping
// date (the date when none is given).
// PPL_SALDO_COMERCIAL_DISPONIVEL(almoxarifado, material, data, data_embarque): the same over every
// company owning the warehouse, as QUANTIDADE_DISPONIVEL and PESO_DISPONIVEL.
#include "server/internal/TableFunctions.h"
#include "server/packages/PedidoPackages.h"

namespace server::internal {
namespace {

Value dataArg(const Value& v) {
    // a date read back through SQL may arrive as its bare day number
    if (v.kind() == Value::Kind::Integer || v.kind() == Value::Kind::Real) return Value(Date{v.asReal()});
    return v;
}

const char* const kSaldo =
    "SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_MATERIAL, "
    "SUM(NVL(S.QUANTIDADE, 0)) - NVL((SELECT SUM(NVL(I.QUANTIDADE, 0)) FROM MORVA_VEN.ITEM_PEDIDO I, "
    "MORVA_VEN.PEDIDO D WHERE D.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO AND I.SEQUENCIAL_PRODUTO = "
    "P.SEQUENCIAL_PRODUTO AND (:EMPRESA IS NULL OR D.CODIGO_EMPRESA = :EMPRESA) AND D.DATA_CANCELAMENTO IS "
    "NULL AND NVL(I.EXPEDIDO, 0) = 0 AND TRUNC(D.DATA_EMBARQUE) <= TRUNC(:EMBARQUE)), 0), "
    "SUM(NVL(S.PESO, 0)) - NVL((SELECT SUM(NVL(I.QUANTIDADE_PESO, 0)) FROM MORVA_VEN.ITEM_PEDIDO I, "
    "MORVA_VEN.PEDIDO D WHERE D.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO AND I.SEQUENCIAL_PRODUTO = "
    "P.SEQUENCIAL_PRODUTO AND (:EMPRESA IS NULL OR D.CODIGO_EMPRESA = :EMPRESA) AND D.DATA_CANCELAMENTO IS "
    "NULL AND NVL(I.EXPEDIDO, 0) = 0 AND TRUNC(D.DATA_EMBARQUE) <= TRUNC(:EMBARQUE)), 0) "
    "FROM MORVA_VEN.PRODUTO P, MORVA_MAT.SALDO_ESTOQUE S WHERE S.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO "
    "AND (:EMPRESA IS NULL OR S.CODIGO_EMPRESA = :EMPRESA) "
    "AND (NVL(:ALMOXARIFADO, 0) = 0 OR S.CODIGO_ALMOXARIFADO = :ALMOXARIFADO) "
    "AND (:MATERIAL IS NULL OR P.CODIGO_MATERIAL = :MATERIAL) "
    "GROUP BY P.SEQUENCIAL_PRODUTO, P.CODIGO_MATERIAL ORDER BY P.SEQUENCIAL_PRODUTO";

TableRows saldo(StatementRunner& r, const Value& empresa, const Value& almoxarifado, const Value& material,
                const Value& data, const Value& embarque) {
    ExecResult res = r.runSql(
        kSaldo, {Bind{"EMPRESA", numeroArg(r, empresa)}, Bind{"ALMOXARIFADO", numeroArg(r, almoxarifado)},
                 Bind{"MATERIAL", numeroArg(r, material)},
                 Bind{"EMBARQUE", embarque.isNull() ? dataArg(data) : dataArg(embarque)}});
    return res.result.rows;
}

} // namespace

void registerPkgSaldoEstoque() {
    TableFunctionInfo disponivel;
    disponivel.columns = {{"SEQUENCIAL_PRODUTO", "NUMBER(10)"},
                          {"CODIGO_MATERIAL", "NUMBER(10)"},
                          {"QTDE_DISPONIVEL_PRODUCAO", "NUMBER(15,3)"},
                          {"PESO_DISPONIVEL_PRODUCAO", "NUMBER(15,3)"}};
    disponivel.params = {"P_CODIGO_EMPRESA", "P_CODIGO_ALMOXARIFADO", "P_CODIGO_MATERIAL", "P_DATA",
                         "P_DATA_EMBARQUE"};
    disponivel.minArgs = 4;
    disponivel.body = [](StatementRunner& r, std::vector<Value>& a) {
        return saldo(r, a.at(0), a.at(1), a.at(2), a.at(3), a.size() > 4 ? a[4] : Value());
    };
    registerTableFunction("MORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL", std::move(disponivel));

    TableFunctionInfo comercial;
    comercial.columns = {{"SEQUENCIAL_PRODUTO", "NUMBER(10)"},
                         {"CODIGO_MATERIAL", "NUMBER(10)"},
                         {"QUANTIDADE_DISPONIVEL", "NUMBER(15,3)"},
                         {"PESO_DISPONIVEL", "NUMBER(15,3)"}};
    comercial.params = {"P_CODIGO_ALMOXARIFADO", "P_CODIGO_MATERIAL", "P_DATA", "P_DATA_EMBARQUE"};
    comercial.minArgs = 4;
    comercial.body = [](StatementRunner& r, std::vector<Value>& a) {
        return saldo(r, Value(), a.at(0), a.at(1), a.at(2), a.at(3));
    };
    registerTableFunction("MORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_COMERCIAL_DISPONIVEL", std::move(comercial));
}

} // namespace server::internal
