// What the block interpreter asks a session besides running statements: the columns of the tables a
// statement names, and reading a statement through without running it.
#include "server/sql/Engine.h"

#include <sqlite3.h>

namespace server {

std::vector<std::string> SessionImpl::tableColumns(const std::string& mappedName) {
    std::vector<std::string> names;
    for (auto& c : db_.columns(mappedName))
        names.push_back(c.name);
    return names;
}

void SessionImpl::checkSql(std::string_view oracleSql) {
    checkConnected();
    syncTemporaryTables();
    auto tr = db_.translation(oracleSql, nameSchema());
    if (tr->kind != internal::StatementKind::Query && tr->kind != internal::StatementKind::Dml) return;
    for (auto& stmt : tr->statements) {
        // a statement already running further up is prepared apart and not kept
        std::unique_ptr<Prepared> uncached;
        prepare(stmt, uncached);
        if (uncached) sqlite3_finalize(uncached->stmt);
    }
}

} // namespace server
