// MORVA_VEN.PKG_PEDIDO, cancelling an order and moving it to another company.
// CANCELAR(sequencial_pedido, data, sequencial_motivo): the order becomes "C" with the date, the
// user and the reason; an unknown order, one already cancelled or one with an invoice that is not
// cancelled is refused. MOVER_PEDIDO_EMPRESA(sequencial_pedido_origem, codigo_empresa_destino): a
// copy of the header and items under a new key and number in the destination company, pointing
// back through SEQUENCIAL_PEDIDO_ORIGEM, and the original cancelled; refused for an unknown order or
// company, the order's own company, a cancelled order or one on a load list. Nothing is committed.
#include "server/packages/PedidoPackages.h"

namespace server::internal {
namespace {

constexpr const char* kPacote = "MORVA_VEN.PKG_PEDIDO";

// Header columns a moved order keeps (its key, number, company and origin are new).
constexpr const char* kCabecalhoMovido =
    "DATA_EMISSAO, SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, "
    "CODIGO_CLIENTE, CODIGO_REPRESENTANTE, DESCONTO_PROMOCIONAL, DESCONTO_CONCEDIDO, DESCONTO_DUPLICATA, "
    "DESCONTO_ESPECIAL, PEDIDO_CLIENTE, USUARIO_DIGITACAO, FORMA_PEDIDO, ID_ESPECIE_COBRANCA, SITUACAO, "
    "MERCADO, SEQUENCIAL_REGIAO_VENDA, DATA_ENTREGA, TIPO_FRETE, ID_SECAO_COMERCIAL, ID_EQUIPE_VENDA, "
    "VALOR_FRETE, SITUACAO_SINTEGRA, ORIGEM, FECHADO, CODIGO_MODALIDADE_FRETE, DATA_CRIACAO";

constexpr const char* kItemMovido =
    "SEQUENCIAL_PRODUTO, QUANTIDADE, QUANTIDADE_ORIGINAL, VALOR_UNITARIO, PESO_MEDIO_ESTOQUE, "
    "TIPO_UNIDADE_MEDIDA";

[[noreturn]] void recusa(const std::string& texto, int linha) {
    raiseApplicationError(20001, texto, packageLine(kPacote, linha));
}

struct Situacao {
    bool existe = false;
    Value empresa;
    std::string situacao;
    double romaneio = 0;
};

Situacao leSituacao(StatementRunner& r, const Value& pedido) {
    ExecResult res = r.runSql("SELECT CODIGO_EMPRESA, SITUACAO, NVL(SEQUENCIAL_ROMANEIO, 0) FROM MORVA_VEN.PEDIDO "
                              "WHERE SEQUENCIAL_PEDIDO = :P",
                              {Bind{"P", pedido}});
    Situacao s;
    if (res.result.rows.empty()) return s;
    const auto& l = res.result.rows[0];
    s.existe = true;
    s.empresa = l[0];
    s.situacao = l[1].isNull() ? "" : l[1].asText();
    s.romaneio = numeroOuZero(l[2]);
    return s;
}

// The sequence's next value that no row holds yet (demo and imported rows take keys of their own).
Value chaveLivre(StatementRunner& r, const char* sequencia, const char* tabela, const char* coluna) {
    for (;;) {
        const Value v = primeiroValor(r, std::string("SELECT ") + sequencia + ".NEXTVAL FROM DUAL", {});
        const Value usada = primeiroValor(
            r, std::string("SELECT COUNT(*) FROM ") + tabela + " WHERE " + coluna + " = :V", {Bind{"V", v}});
        if (numeroOuZero(usada) == 0) return v;
    }
}

void marcaCancelado(StatementRunner& r, const Value& pedido, const Value& data, const Value& motivo) {
    r.runSql("UPDATE MORVA_VEN.PEDIDO SET SITUACAO = 'C', DATA_CANCELAMENTO = NVL(:D, SYSDATE), "
             "USUARIO_CANCELAMENTO = USER, SEQUENCIAL_MOTIVO_CANCELAMENTO = :M WHERE SEQUENCIAL_PEDIDO = :P",
             {Bind{"D", data}, Bind{"M", motivo}, Bind{"P", pedido}});
}

Value cancelar(RoutineCall& call) {
    StatementRunner& r = call.runner;
    const Value pedido = numeroArg(r, call.args.at(0));
    const Value data = call.args.size() > 1 ? call.args[1] : Value();
    const Value motivo = call.args.size() > 2 ? numeroArg(r, call.args[2]) : Value();
    const Situacao s = leSituacao(r, pedido);
    if (!s.existe) recusa("Pedido não encontrado!", 21);
    if (s.situacao == "C") recusa("Pedido já está cancelado!", 23);
    const Value notas = primeiroValor(r,
                                      "SELECT COUNT(*) FROM MORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_PEDIDO = :P "
                                      "AND NVL(SITUACAO, 'N') <> 'C'",
                                      {Bind{"P", pedido}});
    if (numeroOuZero(notas) > 0) recusa("Pedido possui nota fiscal não cancelada!", 29);
    marcaCancelado(r, pedido, data, motivo);
    return {};
}

Value mover(RoutineCall& call) {
    StatementRunner& r = call.runner;
    const Value pedido = numeroArg(r, call.args.at(0));
    const Value destino = numeroArg(r, call.args.at(1));
    const Situacao s = leSituacao(r, pedido);
    if (!s.existe) recusa("Pedido não encontrado!", 41);
    if (destino.isNull() ||
        primeiroValor(r, "SELECT COUNT(*) FROM MORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E", {Bind{"E", destino}})
                .asInteger() == 0)
        recusa("Empresa destino não encontrada!", 44);
    if (numeroOuZero(destino) == numeroOuZero(s.empresa))
        recusa("A empresa destino deve ser diferente da empresa do pedido!", 46);
    if (s.situacao == "C") recusa("Pedido cancelado não pode ser movido!", 48);
    if (s.romaneio > 0) recusa("Pedido em romaneio não pode ser movido!", 50);

    const Value novo = chaveLivre(r, "MORVA_VEN.SQ_PEDIDO", "MORVA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO");
    r.runSql(std::string("INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, "
                         "SEQUENCIAL_PEDIDO_ORIGEM, ") +
                 kCabecalhoMovido + ") SELECT :NOVO, :NOVO, :DESTINO, SEQUENCIAL_PEDIDO, " + kCabecalhoMovido +
                 " FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
             {Bind{"NOVO", novo}, Bind{"DESTINO", destino}, Bind{"PEDIDO", pedido}});
    ExecResult itens = r.runSql("SELECT SEQUENCIAL_ITEM_PEDIDO FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = "
                                ":PEDIDO ORDER BY SEQUENCIAL_ITEM_PEDIDO",
                                {Bind{"PEDIDO", pedido}});
    for (const auto& it : itens.result.rows) {
        const Value chave = chaveLivre(r, "MORVA_VEN.SQ_ITEM_PEDIDO", "MORVA_VEN.ITEM_PEDIDO", "SEQUENCIAL_ITEM_PEDIDO");
        r.runSql(std::string("INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
                             "EXPEDIDO, ") +
                     kItemMovido + ") SELECT :CHAVE, :NOVO, 0, " + kItemMovido +
                     " FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :ITEM",
                 {Bind{"CHAVE", chave}, Bind{"NOVO", novo}, Bind{"ITEM", it[0]}});
    }
    marcaCancelado(r, pedido, Value(), Value());
    return {};
}

RoutineInfo procedimento(int minArgs, int maxArgs, std::vector<std::string> params, Routine corpo) {
    RoutineInfo info;
    info.minArgs = minArgs;
    info.maxArgs = maxArgs;
    info.params = std::move(params);
    info.body = std::move(corpo);
    return info;
}

} // namespace

void registerPkgPedidoCancelamento() {
    registerRoutine("MORVA_VEN.PKG_PEDIDO.CANCELAR",
                    procedimento(1, 3, {"SEQUENCIAL_PEDIDO", "DATA", "SEQUENCIAL_MOTIVO"}, &cancelar));
    registerRoutine("MORVA_VEN.PKG_PEDIDO.MOVER_PEDIDO_EMPRESA",
                    procedimento(2, 2, {"SEQUENCIAL_PEDIDO_ORIGEM", "CODIGO_EMPRESA_DESTINO"}, &mover));
}

} // namespace server::internal
