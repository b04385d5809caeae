// MORVA_FIN.PKG_CLIENTE_ACUMULO_DEBITO: the greatest-exposure job of a company, created and
// dropped with the job queue's contract, and the two recomputations the jobs run. The customers'
// debt history is not kept by this server: each recomputation, like the other routines the
// scheduled jobs call, records its call in MORVA.ROTINA_AGENDADA_CHAMADA.
#include "server/packages/JobRunner.h"
#include "server/packages/Packages.h"

namespace server::internal {
namespace {

constexpr const char* kPackage = "MORVA_FIN.PKG_CLIENTE_ACUMULO_DEBITO";

std::string textOf(StatementRunner& runner, const Value& v) {
    if (v.isNull()) return "";
    ExecResult res = runner.runSql("SELECT TO_CHAR(:V) FROM DUAL", {Bind{"V", v}});
    return res.result.rows.empty() || res.result.rows[0][0].isNull() ? "" : res.result.rows[0][0].asText();
}

// A DATE parameter: a date as it is, a text read with the session's date format; a number is no
// date, and the call is refused as Oracle refuses it.
Value dateArg(StatementRunner& runner, const std::string& routine, const Value& v) {
    if (v.isNull() || v.kind() == Value::Kind::Date) return v;
    if (v.kind() == Value::Kind::Text) {
        ExecResult res = runner.runSql("SELECT TO_DATE(:V) FROM DUAL", {Bind{"V", v}});
        return res.result.rows.at(0).at(0);
    }
    throw OracleError(6550, "ORA-06550: PLS-00306: wrong number or types of arguments in call to '" +
                                routine.substr(routine.rfind('.') + 1) + "'");
}

// A recomputation of customers' figures: (customer, then its DATE parameters). The customer 0 (or
// none) is every customer, another number that customer alone. The call is recorded with its
// dates as "DD/MM/YYYY" and the count of customers it covered.
RoutineInfo customerRoutine(const std::string& routine, int args) {
    RoutineInfo info;
    info.minArgs = info.maxArgs = args;
    info.body = [routine](RoutineCall& call) -> Value {
        std::vector<Value> recorded{call.args.at(0)};
        for (std::size_t i = 1; i < call.args.size(); ++i) {
            const Value d = dateArg(call.runner, routine, call.args[i]);
            ExecResult res = call.runner.runSql("SELECT TO_CHAR(:V, 'DD/MM/YYYY') FROM DUAL", {Bind{"V", d}});
            recorded.push_back(res.result.rows.at(0).at(0));
        }
        recordScheduledCall(call.runner, routine, recorded);
        const Value& customer = call.args.at(0);
        const bool every = customer.isNull() || customer.asReal() == 0;
        ExecResult count =
            every ? call.runner.runSql("SELECT COUNT(*) FROM MORVA_FIN.CLIENTE", {})
                  : call.runner.runSql("SELECT COUNT(*) FROM MORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :C",
                                       {Bind{"C", customer}});
        call.runner.runSql(
            "UPDATE MORVA.ROTINA_AGENDADA_CHAMADA SET CLIENTES_CALCULADOS = :N WHERE ID_CHAMADA = "
            "(SELECT MAX(ID_CHAMADA) FROM MORVA.ROTINA_AGENDADA_CHAMADA WHERE ROTINA = :ROTINA)",
            {Bind{"N", count.result.rows.at(0).at(0)}, Bind{"ROTINA", Value(routine)}});
        return {};
    };
    return info;
}

} // namespace

void recordScheduledCall(StatementRunner& runner, const std::string& routine,
                         const std::vector<Value>& args) {
    std::string text;
    for (const Value& a : args) {
        if (!text.empty()) text += ", ";
        text += textOf(runner, a);
    }
    auto& state = runner.packageState();
    const auto company = state.find("MORVA.PKG_MORVA.EMPRESA");
    runner.runSql(
        "INSERT INTO MORVA.ROTINA_AGENDADA_CHAMADA (ID_CHAMADA, ROTINA, CODIGO_EMPRESA, ARGUMENTOS, "
        "DATA_CHAMADA) VALUES (MORVA.SQ_ROTINA_AGENDADA_CHAMADA.NEXTVAL, :ROTINA, :EMPRESA, :ARGUMENTOS, "
        "SYSDATE)",
        {Bind{"ROTINA", Value(routine)}, Bind{"EMPRESA", company == state.end() ? Value() : company->second},
         Bind{"ARGUMENTOS", text.empty() ? Value() : Value(text)}});
}

RoutineInfo recordedRoutine(const std::string& routine, int minArgs, int maxArgs) {
    RoutineInfo info;
    info.minArgs = minArgs;
    info.maxArgs = maxArgs;
    info.body = [routine](RoutineCall& call) -> Value {
        recordScheduledCall(call.runner, routine, call.args);
        return {};
    };
    return info;
}

void registerPkgClienteAcumuloDebito() {
    const std::string pkg = kPackage;
    RoutineInfo create;
    create.minArgs = create.maxArgs = 4;
    create.body = [](RoutineCall& call) { return createJob(call, kPackage); };
    registerRoutine(pkg + ".CRIAR_JOB_MAIOR_EXPOSICAO", std::move(create));

    RoutineInfo drop;
    drop.minArgs = drop.maxArgs = 1;
    drop.body = [](RoutineCall& call) { return dropJob(call, kPackage); };
    registerRoutine(pkg + ".DROP_JOB_MAIOR_EXPOSICAO", std::move(drop));

    registerRoutine(pkg + ".CALCULA_ACUMULO_CLIENTE", customerRoutine(pkg + ".CALCULA_ACUMULO_CLIENTE", 3));
    registerRoutine(pkg + ".CALCULA_MAIOR_EXPOSICAO", customerRoutine(pkg + ".CALCULA_MAIOR_EXPOSICAO", 2));

    // The punctuality history has no package of its own elsewhere in this server.
    const std::string pontual = "MORVA_FIN.PKG_HISTORICO_PONTUAL_CLIENTE.GERAR_PONTUALIDADE_CLIENTE";
    registerRoutine(pontual, recordedRoutine(pontual, 0, 0));
}

} // namespace server::internal
