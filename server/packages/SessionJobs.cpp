// The public hook of the job runner: due jobs run through a session's own statement path. The
// queue's bookkeeping runs with the server's rights; each job's block runs as the user who
// submitted it, stopped when it outlasts the setting "jobs.time_limit" (seconds, 300 by default).
#include "server/Jobs.h"
#include "server/packages/JobRunner.h"
#include "server/sql/Engine.h"
#include "server/sql/ServerSettings.h"

namespace server {

std::vector<JobRun> runDueJobs(Session& session) {
    SessionImpl& impl = session.impl();
    bool inJob = false;
    internal::JobHost host;
    host.run = [&](std::string_view sql, const Binds& binds) {
        if (inJob) return session.execute(sql, binds);
        impl.enterServer();
        struct Leave {
            SessionImpl& s;
            ~Leave() { s.leaveServer(); }
        } leave{impl};
        return session.execute(sql, binds);
    };
    host.commit = [&] { session.commit(); };
    host.rollback = [&] { session.rollback(); };
    host.beginJob = [&](const std::string& submitter) {
        impl.beginJob(submitter,
                      static_cast<int>(internal::serverSettingNumber("jobs.time_limit", 300, 1) * 1000));
        inJob = true;
    };
    host.endJob = [&] {
        inJob = false;
        impl.endJob();
    };
    return internal::runDueJobs(host);
}

} // namespace server
