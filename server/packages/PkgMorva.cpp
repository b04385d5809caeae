// MORVA.PKG_MORVA: the connection's current company (package state of the session) and the
// user's rights for the current program, read from MORVA.DIREITO_USUARIO (0 when no row).
#include "server/packages/Packages.h"

#include <algorithm>
#include <cctype>

namespace server::internal {
namespace {

constexpr const char* kEmpresa = "MORVA.PKG_MORVA.EMPRESA";
constexpr const char* kPrograma = "MORVA.PKG_MORVA.PROGRAMA";

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

Value number(StatementRunner& runner, const Value& v) {
    std::int64_t n = 0;
    if (integerArg(v, n)) return Value(n);
    if (v.isNull() || v.kind() == Value::Kind::Real) return v;
    ExecResult res = runner.runSql("SELECT TO_NUMBER(:VALOR) FROM DUAL", {Bind{"VALOR", v}});
    return res.result.rows.at(0).at(0);
}

Value stateOf(StatementRunner& runner, const char* key) {
    auto& state = runner.packageState();
    auto it = state.find(key);
    return it == state.end() ? Value() : it->second;
}

// One right (NO_INSERT, NO_UPDATE, NO_DELETE) of the session's user: the row for the current
// program first, then the user's row without a program.
Value right(StatementRunner& runner, const std::string& column) {
    const std::string user = upper(runner.user());
    Value program = stateOf(runner, kPrograma);
    const std::string base =
        "SELECT " + column + " FROM MORVA.DIREITO_USUARIO WHERE UPPER(USERNAME) = :USERNAME";
    if (!program.isNull()) {
        ExecResult res = runner.runSql(base + " AND UPPER(PROGRAMA) = UPPER(:PROGRAMA)",
                                       {Bind{"USERNAME", user}, Bind{"PROGRAMA", program}});
        if (!res.result.rows.empty()) return res.result.rows[0][0];
    }
    ExecResult res = runner.runSql(base + " AND PROGRAMA IS NULL", {Bind{"USERNAME", user}});
    if (!res.result.rows.empty()) return res.result.rows[0][0];
    return Value(0);
}

void registerRight(const char* name, std::string column) {
    RoutineInfo info;
    info.isFunction = true;
    info.body = [column](RoutineCall& call) { return right(call.runner, column); };
    registerRoutine(std::string("MORVA.PKG_MORVA.") + name, std::move(info));
}

} // namespace

void registerPkgMorva() {
    RoutineInfo set;
    set.minArgs = set.maxArgs = 1;
    set.body = [](RoutineCall& call) -> Value {
        call.runner.packageState()[kEmpresa] = number(call.runner, call.args.at(0));
        return {};
    };
    registerRoutine("MORVA.PKG_MORVA.SET_EMPRESA", std::move(set));

    RoutineInfo get;
    get.isFunction = true;
    get.body = [](RoutineCall& call) { return stateOf(call.runner, kEmpresa); };
    registerRoutine("MORVA.PKG_MORVA.GET_EMPRESA", std::move(get));

    RoutineInfo program;
    program.minArgs = program.maxArgs = 1;
    program.body = [](RoutineCall& call) -> Value {
        call.runner.packageState()[kPrograma] = call.args.at(0);
        return {};
    };
    registerRoutine("MORVA.PKG_MORVA.SET_PROGRAMA", std::move(program));

    registerRight("GET_NO_INSERT", "NO_INSERT");
    registerRight("GET_NO_UPDATE", "NO_UPDATE");
    registerRight("GET_NO_DELETE", "NO_DELETE");
}

} // namespace server::internal
