// MORVA.PKG_NOTIFICACAO: creates and drops the scheduled jobs of DBA_JOBS that the sales
// parameters program manages; the runner of server/Jobs.h runs them.
#include "server/packages/JobRunner.h"
#include "server/packages/Packages.h"
#include "server/plsql/Parser.h"

namespace server::internal {
namespace {

// Jobs are kept as rows of DBA_JOBS: creating one checks all four arguments and then inserts a
// row, dropping one checks who owns the row and then deletes it. The two share the job number
// check and keep no state outside the table. The register function binds both to this package's
// name, which they use only to give the position in their errors.
constexpr const char* kPackage = "MORVA.PKG_NOTIFICACAO";

// n stays 0 or is not trusted when the value is no integer, so text that is no number, 0 and -4
// all end in the same error; callers get a number of at least 1.
std::int64_t jobNumber(const Value& v, const std::string& package, int line) {
    std::int64_t n = 0;
    if (!integerArg(v, n) || n <= 0)
        raiseApplicationError(20001, "Número de job inválido.", packageLine(package, line));
    return n;
}

bool jobExists(StatementRunner& runner, std::int64_t job) {
    ExecResult res = runner.runSql("SELECT 1 FROM DBA_JOBS WHERE JOB = :JOB", {Bind{"JOB", Value(job)}});
    return !res.result.rows.empty();
}

} // namespace

// Every check comes before the INSERT, so a refused call leaves no row behind.
Value createJob(RoutineCall& call, const std::string& package) {
    auto& args = call.args;
    std::int64_t job = jobNumber(args.at(0), package, 12);
    if (jobExists(call.runner, job))
        raiseApplicationError(20001, "Já existe um job com o número " + std::to_string(job) + ".",
                              packageLine(package, 15));
    const Value& interval = args.at(2);
    // A null interval is accepted and stored as null; any other must be text that passes
    // plainExpression.
    if (!interval.isNull() && (interval.kind() != Value::Kind::Text || !plainExpression(interval.asText())))
        raiseApplicationError(20001, "Intervalo de job inválido.", packageLine(package, 19));
    const Value& what = args.at(3);
    if (what.kind() != Value::Kind::Text)
        raiseApplicationError(20001, "Bloco do job não informado.", packageLine(package, 22));
    // The line break before END keeps a block that ends in a "--" comment from swallowing it.
    plsql::parseProgram("BEGIN " + what.asText() + "\nEND;"); // refused now rather than at every run
    Value next = args.at(1);
    // Without a start date the job is due at once, by the runner's own clock.
    if (next.isNull()) next = Value(Date{call.runner.sysdate()});
    const std::string user = call.runner.user();
    call.runner.runSql(
        "INSERT INTO DBA_JOBS (JOB, LOG_USER, PRIV_USER, SCHEMA_USER, NEXT_DATE, \"INTERVAL\", "
        "WHAT, BROKEN, FAILURES) VALUES (:JOB, :LOG_USER, :LOG_USER, :LOG_USER, :NEXT_DATE, "
        ":JOB_INTERVAL, :WHAT, 'N', 0)",
        {Bind{"JOB", Value(job)}, Bind{"LOG_USER", Value(user)}, Bind{"NEXT_DATE", next},
         Bind{"JOB_INTERVAL", interval}, Bind{"WHAT", what}});
    return {};
}

Value dropJob(RoutineCall& call, const std::string& package) {
    std::int64_t job = jobNumber(call.args.at(0), package, 40);
    ExecResult owner = call.runner.runSql(
        "SELECT COALESCE(PRIV_USER, LOG_USER) FROM DBA_JOBS WHERE JOB = :JOB", {Bind{"JOB", Value(job)}});
    // An unknown number is no error, so dropping the same job twice is harmless.
    if (owner.result.rows.empty()) return {};
    // another user's job is not one of the caller's queue, as Oracle's job queue answers it
    const Value& submitter = owner.result.rows[0][0];
    // The comparison is exact, including case. A row with neither user set gives null here and
    // counts as foreign, so only an administering session can drop it.
    const bool own = submitter.kind() == Value::Kind::Text && submitter.asText() == call.runner.user();
    if (!own && !call.runner.administers())
        raiseApplicationError(23421, "job number " + std::to_string(job) + " is not a job in the job queue",
                              packageLine(package, 41));
    call.runner.runSql("DELETE FROM DBA_JOBS WHERE JOB = :JOB", {Bind{"JOB", Value(job)}});
    return {};
}

void registerPkgNotificacao() {
    RoutineInfo create;
    create.minArgs = create.maxArgs = 4;
    create.body = [](RoutineCall& call) { return createJob(call, kPackage); };
    registerRoutine(std::string(kPackage) + ".CRIAR_JOB_NOTIFICACAO", std::move(create));

    RoutineInfo drop;
    drop.minArgs = drop.maxArgs = 1;
    drop.body = [](RoutineCall& call) { return dropJob(call, kPackage); };
    registerRoutine(std::string(kPackage) + ".DROP_JOB_NOTIFICACAO", std::move(drop));

    // The body of the due-title notification job. Sending the notices is the mail gateway's
    // business, outside this server; the job itself must run.
    RoutineInfo notify;
    notify.body = [](RoutineCall&) -> Value { return {}; };
    registerRoutine(std::string(kPackage) + ".NOTIFICA_TITULOS_VENCENDO_DIA", std::move(notify));
}

} // namespace server::internal
