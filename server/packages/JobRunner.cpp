// Runs the due jobs of DBA_JOBS: each job's block in a block of its own, its next date from its
// interval, retries with a growing delay after failures, broken after 16 failures in a row.
#include "server/packages/JobRunner.h"

#include "server/plsql/Lexer.h"

#include <algorithm>
#include <cmath>

namespace server::internal {
namespace {

// Reads the list of due jobs once, then takes each through its own cycle: check the interval, work
// out the next date, run the block, commit, and update or delete the row. An Oracle error is
// rolled back and recorded on the job's row, and the next job still runs. The loop reaches the
// database only through a JobHost's functions; the last overload builds one over a
// StatementRunner.
constexpr int kMaxFailures = 16;

std::string text(const Value& v) {
    return v.kind() == Value::Kind::Text ? v.asText() : std::string();
}

void recordFailure(JobHost& host, const Value& job, std::int64_t failures) {
    bool broken = failures >= kMaxFailures;
    // In days of 1440 minutes: the first failure waits 2^0 = 1 minute, the fifth 2^4 = 16. At 16
    // the row also turns broken, which takes it out of the due query.
    double delayDays =
        std::pow(2.0, static_cast<double>(std::min<std::int64_t>(failures, kMaxFailures) - 1)) / 1440.0;
    host.run("UPDATE DBA_JOBS SET FAILURES = :FAILURES, BROKEN = :BROKEN, THIS_DATE = NULL, "
             "NEXT_DATE = SYSDATE + :DELAY WHERE JOB = :JOB",
             {Bind{"FAILURES", Value(failures)}, Bind{"BROKEN", Value(broken ? "Y" : "N")},
              Bind{"DELAY", Value(delayDays)}, Bind{"JOB", job}});
    host.commit();
}

JobRun runOne(JobHost& host, const std::vector<Value>& row) {
    const Value& job = row[0];
    JobRun out;
    out.job = job.isNull() ? 0 : job.asInteger();
    std::string what = text(row[1]);
    std::string interval = text(row[2]);
    std::int64_t failures = row[3].isNull() ? 0 : row[3].asInteger();
    const std::string submitter = text(row[4]);
    try {
        // The interval is pasted into a SELECT below, so it is checked first; a refusal counts as
        // a failure of the job.
        if (!interval.empty() && !plainExpression(interval))
            throw OracleError(23420, "ORA-23420: interval must evaluate to a time in the future");
        Value next;
        host.beginJob(submitter);
        try {
            // Oracle works out the next date just before the job runs, as the job's user and
            // within its time
            if (!interval.empty()) {
                ExecResult res = host.run("SELECT " + interval + " FROM DUAL", {});
                next = res.result.rows.at(0).at(0);
            }
            // The line break keeps a trailing "--" comment in the job's text from swallowing END.
            host.run("BEGIN " + what + "\nEND;", {});
        } catch (...) {
            // Needed on this path too, or the job's package state would stay in place for the jobs
            // after it.
            host.endJob();
            throw;
        }
        host.endJob();
        host.commit();
        // Without a next date the job was to run once, so its row goes.
        if (interval.empty() || next.isNull()) {
            host.run("DELETE FROM DBA_JOBS WHERE JOB = :JOB", {Bind{"JOB", job}});
        } else {
            host.run("UPDATE DBA_JOBS SET LAST_DATE = SYSDATE, THIS_DATE = NULL, NEXT_DATE = :NEXT_DATE, "
                     "FAILURES = 0 WHERE JOB = :JOB",
                     {Bind{"NEXT_DATE", next}, Bind{"JOB", job}});
        }
        host.commit();
        out.ok = true;
    } catch (const OracleError& e) {
        // Must precede recordFailure, whose commit would otherwise keep the failed block's open
        // work.
        host.rollback();
        out.error = e.what();
        recordFailure(host, job, failures + 1);
    }
    return out;
}

} // namespace

std::vector<JobRun> runDueJobs(JobHost& host) {
    ExecResult due =
        host.run("SELECT JOB, WHAT, \"INTERVAL\", FAILURES, COALESCE(PRIV_USER, LOG_USER) FROM DBA_JOBS "
                 "WHERE BROKEN = 'N' AND NEXT_DATE <= SYSDATE ORDER BY NEXT_DATE, JOB",
                 {});
    std::vector<JobRun> out;
    for (const auto& row : due.result.rows)
        out.push_back(runOne(host, row));
    return out;
}

bool plainExpression(std::string_view text) {
    std::vector<plsql::Token> tokens;
    try {
        tokens = plsql::tokenize(text);
    } catch (const OracleError&) {
        return false;
    }
    if (tokens.size() < 2) return false;
    // Searched in the raw text, so these marks are refused inside a string literal as well.
    if (text.find("--") != std::string_view::npos || text.find("/*") != std::string_view::npos) return false;
    int depth = 0;
    for (const auto& t : tokens) {
        if (t.kind == plsql::Tok::Bind || t.isOp(";")) return false;
        for (const char* w :
             {"SELECT", "FROM", "INTO", "UNION", "WHERE", "INSERT", "UPDATE", "DELETE", "BEGIN", "END"})
            if (t.is(w)) return false;
        if (t.isOp("(")) ++depth;
        // A final count alone would accept "1) + (2"; dropping below zero refuses it.
        if (t.isOp(")") && --depth < 0) return false;
    }
    return depth == 0;
}

std::vector<JobRun> runDueJobs(StatementRunner& runner) {
    std::map<std::string, Value> saved;
    JobHost host;
    host.run = [&](std::string_view sql, const Binds& binds) {
        return isBlock(sql) ? runBlock(runner, sql, binds) : runner.runSql(sql, binds);
    };
    host.commit = [&] { runner.commit(); };
    host.rollback = [&] { runner.rollback(); };
    host.beginJob = [&](const std::string&) {
        // A copy, since the session's map is emptied in place and filled again by endJob.
        saved = runner.packageState();
        runner.packageState().clear();
    };
    host.endJob = [&] { runner.packageState() = saved; };
    return runDueJobs(host);
}

} // namespace server::internal
