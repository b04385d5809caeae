// The database's change logs: a trigger of the file itself for each logged column, so every
// writer (the libraries, a script, a job) leaves its row, inside the writer's transaction.
#include "server/sql/ChangeLogs.h"

#include "server/sql/Engine.h"

#include <sqlite3.h>
#include <string>
#include <vector>

namespace server::internal {

namespace {

struct ChangeLog {
    const char* trigger;   // the trigger's name in the file
    const char* table;     // the table watched
    const char* column;    // the column logged
    const char* keyColumn; // the key written as "COLUMN: value"
    const char* logTable;
    const char* sequence; // numbers the log rows
};

// The additional data printed on the invoice document: its history lets a user return to a version.
const std::vector<ChangeLog>& changeLogs() {
    static const std::vector<ChangeLog> logs{
        {"MORVA.TRG_PARAMETRO_LOG_DANFE", "MORVA_VEN.PARAMETROS", "DADOS_ADICIONAIS_DANFE", "CODIGO_EMPRESA",
         "MORVA.PARAMETRO_LOG", "MORVA.SQ_PARAMETRO_LOG"},
    };
    return logs;
}

bool present(sqlite3* db, const char* type, const std::string& name) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = ?1 AND name = ?2", -1, &s,
                           nullptr) != SQLITE_OK)
        raiseSqlite(db, sqlite3_errcode(db));
    sqlite3_bind_text(s, 1, type, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    const bool found = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    return found;
}

// One trigger for a changed value (Null to text counts, the same text again does not) and one for a
// row inserted with a value, so the log holds every version the column has had.
std::vector<std::string> triggerSql(const ChangeLog& l) {
    const std::string log = quoteIdent(l.logTable);
    const std::string column = quoteIdent(l.column);
    auto insert = [&](const std::string& before) {
        return "INSERT INTO " + log +
               " (ID_PARAMETRO_LOG, NOME_TABELA, NOME_CAMPO, CHAVE_TABELA, USUARIO, DATA_ALTERACAO, "
               "VALOR_ANTERIOR, VALOR_ATUAL) VALUES (MORVA_NEXTVAL(" +
               quoteString(l.sequence) + "), " + quoteString(l.table) + ", " + quoteString(l.column) + ", " +
               quoteString(std::string(l.keyColumn) + ": ") + " || CAST(NEW." + quoteIdent(l.keyColumn) +
               " AS INTEGER), MORVA_USER(), MORVA_SYSDATE(), " + before + ", NEW." + column + "); END";
    };
    return {
        "CREATE TRIGGER IF NOT EXISTS " + quoteIdent(std::string(l.trigger) + "_U") + " AFTER UPDATE OF " +
            column + " ON " + quoteIdent(l.table) + " FOR EACH ROW WHEN OLD." + column + " IS NOT NEW." +
            column + " BEGIN " + insert("OLD." + column),
        "CREATE TRIGGER IF NOT EXISTS " + quoteIdent(std::string(l.trigger) + "_I") + " AFTER INSERT ON " +
            quoteIdent(l.table) + " FOR EACH ROW WHEN NEW." + column + " IS NOT NULL BEGIN " + insert("NULL"),
    };
}

} // namespace

void installChangeLogs(DatabaseImpl& db) {
    if (db.readOnly()) return;
    Connection c;
    c.open(db.path(), db.lockTimeoutMs(), false, FileAccess::Existing);
    for (const ChangeLog& l : changeLogs()) {
        if (!present(c.db, "table", l.table) || !present(c.db, "table", l.logTable)) continue;
        if (present(c.db, "trigger", std::string(l.trigger) + "_U") &&
            present(c.db, "trigger", std::string(l.trigger) + "_I"))
            continue;
        c.exec("BEGIN IMMEDIATE");
        try {
            for (const std::string& sql : triggerSql(l))
                c.exec(sql);
            c.exec("COMMIT");
        } catch (...) {
            sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
}

} // namespace server::internal
