// The public hook of the job runner: due jobs run through a session's own statement path.
#include "server/Jobs.h"
#include "server/packages/JobRunner.h"

namespace server {

std::vector<JobRun> runDueJobs(Session& session) {
    internal::JobHost host;
    host.run = [&](std::string_view sql, const Binds& binds) { return session.execute(sql, binds); };
    host.commit = [&] { session.commit(); };
    host.rollback = [&] { session.rollback(); };
    return internal::runDueJobs(host);
}

} // namespace server
