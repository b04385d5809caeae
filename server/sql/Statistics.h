// The planner statistics the server installs with the schema: fixed figures for the indexes whose
// default estimates lead SQLite to a poor join order, as a site keeps set statistics on them.
#pragma once

namespace server {
class DatabaseImpl;
}

namespace server::internal {

// Writes the fixed statistics rows for the indexes that exist; a read-only database is left as it is.
// SQLite reads them with the schema: a connection open before takes them when it next reads it.
void installStatistics(DatabaseImpl& db);

} // namespace server::internal
