// Private to the server: the job runner over a session's statement runner, and the check that a
// job's interval is a plain expression.
#pragma once

#include "server/Jobs.h"
#include "server/internal/Runner.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace server::internal {

// What the runner needs from where it runs: a session from outside, a statement runner inside.
struct JobHost {
    std::function<ExecResult(std::string_view, const Binds&)> run; // statements and blocks
    std::function<void()> commit;
    std::function<void()> rollback;
    // Around each job's block: the block runs as its submitter (PRIV_USER), within the job time limit.
    std::function<void(const std::string& submitter)> beginJob = [](const std::string&) {};
    std::function<void()> endJob = [] {};
};

std::vector<JobRun> runDueJobs(JobHost& host);

// As server::runDueJobs; each job runs with package state of its own, and the runner's package
// state is given back afterwards.
std::vector<JobRun> runDueJobs(StatementRunner& runner);

// The job-queue routines' contract, for every package that creates and drops jobs: create(job,
// next date, interval, block) refuses a number already taken, a bad interval or block with an
// application error at package; drop(job) removes the caller's own job (any job for an
// administrator), tolerates a missing one and refuses another user's with ORA-23421.
Value createJob(RoutineCall& call, const std::string& package);
Value dropJob(RoutineCall& call, const std::string& package);

// True when text is one expression: no statement separator, bind variable, subquery or comment.
bool plainExpression(std::string_view text);

} // namespace server::internal
