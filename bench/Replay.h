// The statements a window sent (from the connection's statement log) as the server gives them to
// SQLite, prepared once and stepped raw on a connection of their own with the server's functions
// registered and every column read: the baseline of the window benchmarks.
#pragma once

#include "server/Session.h"
#include "server/sql/Engine.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench_kortavo {

// The statements one action sent, with their values.
struct Registro {
    // Both vectors run in step: binds[i] holds the values sent with sql[i], so whoever drops or
    // adds an entry in one must do the same in the other.
    std::vector<std::string> sql;
    std::vector<server::Binds> binds;
};

// The logged statements as the server gives them to SQLite, on a connection of their own.
class Replay {
public:
    // ajuste may change each SQLite text before it is prepared.
    using Ajuste = std::function<std::string(const std::string&)>;
    // Prepares everything and runs nothing. Each logged statement is translated, its values are
    // matched by name, and every resulting SQLite text becomes one execution with its parameters
    // already resolved to pointers. A missing value or a text SQLite rejects throws here, before
    // any timing starts.
    Replay(server::Database& db, server::Session& sessao, const Registro& r, const Ajuste& ajuste = {}) {
        binds_ = r.binds; // kept first: the executions point into this copy
        sqlite3_open(db.path().c_str(), &raw_);
        // The session keeps its own connection to the same database, so a lock met here is waited
        // on for up to five seconds instead of failing the step at once.
        sqlite3_busy_timeout(raw_, 5000);
        // Must come before the first prepare, because SQLite resolves function names while
        // preparing.
        server::internal::registerFunctions(raw_, sessao.impl());
        // Temporary tables belong to a single SQLite connection, so this one needs its own before
        // a statement naming them can be prepared.
        for (const auto& [nome, t] : db.impl().temporaryTables())
            server::internal::runStoredTemporaryDdl(raw_, t.ddl);
        for (std::size_t i = 0; i < r.sql.size(); ++i) {
            auto tr = db.impl().translation(r.sql[i]);
            if (tr->kind != server::internal::StatementKind::Query &&
                tr->kind != server::internal::StatementKind::Dml)
                continue; // blocks and session settings run no statement of their own here
            Passo p;
            // the form the session runs for these values
            bool numeros = !tr->numberStatements.empty();
            // One pointer per translated bind, in the order of tr->binds; the numbered parameters
            // below index into this list.
            std::vector<const server::Value*> valores;
            for (const auto& b : tr->binds) {
                const server::Value* v = nullptr;
                // The loop does not stop at a match, so if a name was given twice the last value
                // counts.
                for (const auto& dado : binds_[i])
                    if (upper(dado.name) == b.name || dado.name == b.name) v = &dado.value;
                if (v == nullptr) throw std::runtime_error("unbound " + b.name + " in " + r.sql[i]);
                valores.push_back(v);
            }
            // A single text value among these binds is enough to send the whole statement to its
            // general form.
            for (std::size_t idx : tr->numberBinds)
                if (valores[idx]->kind() == server::Value::Kind::Text) numeros = false;
            // One logged statement may become several SQLite statements, which keep their order
            // within the step.
            for (const std::string& original : numeros ? tr->numberStatements : tr->statements) {
                const std::string texto = ajuste ? ajuste(original) : original;
                // The reference is to the map's own slot: a new text starts as null and the
                // prepare fills it, while a repeated text finds its handle and is not prepared
                // again. The key is the text after ajuste.
                sqlite3_stmt*& st = preparados_[texto];
                if (st == nullptr && sqlite3_prepare_v2(raw_, texto.c_str(), -1, &st, nullptr) != SQLITE_OK)
                    throw std::runtime_error(std::string(sqlite3_errmsg(raw_)) + ": " + texto);
                Execucao e{st, {}};
                // Parameters must be numbered ones: for "?3" the name is read past its question
                // mark, giving 3, and valores[2] is taken. An ajuste has to keep that form.
                for (int n = 1; n <= sqlite3_bind_parameter_count(st); ++n)
                    e.valores.push_back(valores[static_cast<std::size_t>(
                        std::atoi(sqlite3_bind_parameter_name(st, n) + 1) - 1)]);
                p.execucoes.push_back(std::move(e));
            }
            passos_.push_back(std::move(p));
        }
    }
    // Statements go first, since sqlite3_close refuses a connection that still has some. Going
    // through the map finalizes a handle shared by several executions just once.
    ~Replay() {
        for (auto& [t, st] : preparados_)
            sqlite3_finalize(st);
        sqlite3_close(raw_);
    }

    // Runs every execution in logged order and returns a sum over all columns read, which gives
    // the caller a result that depends on each read. Data changes are carried out again on every
    // call, so the logged statements must bear repeating.
    double Roda() {
        double soma = 0;
        linhas_.clear();
        for (const Passo& p : passos_)
            for (const Execucao& e : p.execucoes) {
                std::size_t linhas = 0;
                // Values are bound anew each time because executions with the same text share one
                // handle and may differ in their values.
                for (std::size_t n = 0; n < e.valores.size(); ++n)
                    Liga(e.st, static_cast<int>(n + 1), *e.valores[n]);
                const int colunas = sqlite3_column_count(e.st);
                for (;;) {
                    const int rc = sqlite3_step(e.st);
                    if (rc == SQLITE_DONE) break;
                    if (rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(raw_));
                    ++linhas;
                    for (int c = 0; c < colunas; ++c)
                        switch (sqlite3_column_type(e.st, c)) {
                        case SQLITE_INTEGER:
                            soma += static_cast<double>(sqlite3_column_int64(e.st, c));
                            break;
                        case SQLITE_FLOAT:
                            soma += sqlite3_column_double(e.st, c);
                            break;
                        case SQLITE_TEXT: {
                            // The text is copied into a string so that the baseline also pays for
                            // building one; "ABC" adds 3 to the sum.
                            const std::string t(reinterpret_cast<const char*>(sqlite3_column_text(e.st, c)),
                                                static_cast<std::size_t>(sqlite3_column_bytes(e.st, c)));
                            soma += static_cast<double>(t.size());
                            break;
                        }
                        case SQLITE_BLOB:
                            soma += sqlite3_column_bytes(e.st, c);
                            break;
                        default:
                            break;
                        }
                }
                // Without the reset, SQLite would refuse the binds of the next execution on this
                // handle.
                sqlite3_reset(e.st);
                linhas_.push_back(linhas);
            }
        return soma;
    }
    // Rows each execution gave in the last run, in order.
    const std::vector<std::size_t>& Linhas() const { return linhas_; }
    // Counts SQLite statements after translation, so a logged statement that was split counts
    // several times and a skipped one not at all.
    std::size_t Execucoes() const {
        std::size_t n = 0;
        for (const Passo& p : passos_)
            n += p.execucoes.size();
        return n;
    }

private:
    // Owns nothing: the handle belongs to preparados_ and the values to binds_. valores[0] feeds
    // parameter 1.
    struct Execucao {
        sqlite3_stmt* st;
        std::vector<const server::Value*> valores;
    };
    struct Passo {
        std::vector<Execucao> execucoes;
    };
    // Brings a bind name to the translation's form: ":seq" becomes "SEQ". Letters outside a to z
    // stay as they are.
    static std::string upper(std::string s) {
        if (!s.empty() && s[0] == ':') s.erase(0, 1);
        for (char& c : s)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        return s;
    }
    // SQLITE_STATIC makes SQLite read text and blobs in place, so the values have to stay alive
    // and unchanged while the statement may run.
    static void Liga(sqlite3_stmt* st, int n, const server::Value& v) {
        switch (v.kind()) {
        case server::Value::Kind::Null:
            sqlite3_bind_null(st, n);
            break;
        case server::Value::Kind::Integer:
            sqlite3_bind_int64(st, n, v.asInteger());
            break;
        case server::Value::Kind::Real:
            sqlite3_bind_double(st, n, v.asReal());
            break;
        case server::Value::Kind::Text:
            sqlite3_bind_text(st, n, v.asText().data(), static_cast<int>(v.asText().size()), SQLITE_STATIC);
            break;
        case server::Value::Kind::Blob:
            sqlite3_bind_blob(st, n, v.asBlob().data(), static_cast<int>(v.asBlob().size()), SQLITE_STATIC);
            break;
        case server::Value::Kind::Date:
            // A date travels as its day count with the time of day as the fraction: 45471.5 is
            // noon of day 45471.
            sqlite3_bind_double(st, n, v.asDate().days);
            break;
        }
    }
    sqlite3* raw_ = nullptr;
    // Keyed by the final SQLite text; owns the handles.
    std::map<std::string, sqlite3_stmt*> preparados_;
    std::vector<Passo> passos_;
    std::vector<server::Binds> binds_; // the values the executions point into
    std::vector<std::size_t> linhas_;
};


} // namespace bench_kortavo
