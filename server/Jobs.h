// The database's job queue (DBA_JOBS): jobs are created and dropped by server packages and run
// only when asked, here. Each due job's block runs on the given session and commits its own work.
#pragma once

#include "server/Session.h"

#include <cstdint>
#include <string>
#include <vector>

namespace server {

struct JobRun {
    std::int64_t job = 0;
    bool ok = false;
    std::string error; // the job's error as the server reported it; empty when it ran
};

// Runs, oldest next date first, every job that is not broken and whose next date has come by the
// session's clock, then moves its next date on by its interval (a job without an interval is
// removed after it ran). A failed job is rolled back and tried again after 1, 2, 4... minutes;
// the 16th failure in a row marks it broken. Use a session of its own: a job's COMMIT commits
// whatever the session had pending, and a job's package state (current company) stays set.
std::vector<JobRun> runDueJobs(Session& session);

} // namespace server
