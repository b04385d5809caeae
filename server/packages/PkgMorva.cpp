// MORVA.PKG_MORVA: the connection's current company (package state of the session), the
// user's rights for the current program, read from MORVA.DIREITO_USUARIO (0 when no row), and
// the rows of a list of numbers given as one text, for filling an id list in one statement.
#include "server/internal/TableFunctions.h"
#include "server/packages/Packages.h"

#include <algorithm>
#include <cctype>
#include <charconv>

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

// "12,7,-3.5" gives three rows; blanks around an item are allowed, an empty text or Null none.
// Whole numbers stay integers; anything but numbers and commas is an invalid number.
TableRows listaNumeros(StatementRunner&, std::vector<Value>& args) {
    TableRows rows;
    if (args.empty() || args[0].isNull()) return rows;
    if (args[0].kind() != Value::Kind::Text) {
        rows.push_back({args[0]});
        return rows;
    }
    const std::string& texto = args[0].asText();
    const auto invalido = [] { throw OracleError(1722, "ORA-01722: invalid number"); };
    const char* p = texto.data();
    const char* const fim = p + texto.size();
    const auto espacos = [&] {
        while (p < fim && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    };
    espacos();
    if (p == fim) return rows;
    for (;;) {
        espacos();
        const char* inicio = p;
        std::int64_t inteiro = 0;
        auto [q, erro] = std::from_chars(inicio, fim, inteiro);
        if (erro == std::errc() && (q == fim || (*q != '.' && *q != 'e' && *q != 'E'))) {
            rows.push_back({Value(inteiro)});
        } else {
            double real = 0;
            auto [r, erroReal] = std::from_chars(inicio, fim, real);
            if (erroReal != std::errc()) invalido();
            q = r;
            rows.push_back({Value(real)});
        }
        p = q;
        espacos();
        if (p == fim) return rows;
        if (*p != ',') invalido();
        ++p;
    }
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

    TableFunctionInfo numeros;
    numeros.columns = {{"NUMERO", "NUMBER"}};
    numeros.params = {"P_LISTA"};
    numeros.minArgs = 1;
    numeros.body = listaNumeros;
    registerTableFunction("MORVA.PKG_MORVA.PPL_LISTA_NUMEROS", std::move(numeros));
}

} // namespace server::internal
