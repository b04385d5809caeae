// Columns whose every change the database itself records in a log table, whoever writes them.
#pragma once

namespace server {
class DatabaseImpl;
}

namespace server::internal {

// Puts the database's change logs in place once the tables they watch and write exist; a database
// that already has them, or is read-only, is left as it is.
void installChangeLogs(DatabaseImpl& db);

} // namespace server::internal
