// MORVA_FIS.PKG_INCONSISTENCIA_CONTABIL: accounting inconsistencies of a failed operation. They
// are kept in the session's package state, which survives the rollback of the failed work, until
// grava_inconsistencia writes them into MORVA_FIS.INCONSISTENCIA_CONTABILIZACAO.
#include "server/packages/Packages.h"

namespace server::internal {
namespace {

// Keeps a numbered list of entries as flat keys in the session's package state: one key holds the
// count, and each entry has one key per column, numbered from 1. REGISTRA_INCONSISTENCIA appends
// an entry, GRAVA_INCONSISTENCIA inserts the entries in that order and then empties the list, and
// ZERA_INCONSISTENCIA empties it without writing. All three trust the count to say which entries
// exist.
constexpr const char* kPackage = "MORVA_FIS.PKG_INCONSISTENCIA_CONTABIL";
// This order is the argument order of REGISTRA_INCONSISTENCIA, and the names double as the
// INSERT's bind names, so a change here must also reach kColumnCount and the SQL.
const char* const kColumns[] = {"CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO", "DESCRICAO_ERRO"};
constexpr int kColumnCount = 6;

std::string countKey() {
    return std::string(kPackage) + ".PENDENTES";
}
// The date of entry 2 is stored under "MORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.PENDENTE.2.DATA".
std::string itemKey(std::int64_t i, const char* column) {
    return std::string(kPackage) + ".PENDENTE." + std::to_string(i) + "." + column;
}

std::int64_t pending(StatementRunner& runner) {
    auto& state = runner.packageState();
    auto it = state.find(countKey());
    // A missing or null count means an empty list.
    return it == state.end() || it->second.isNull() ? 0 : it->second.asInteger();
}

void clearPending(StatementRunner& runner) {
    auto& state = runner.packageState();
    // The count is read before its key is erased, since it bounds the loop over the entries.
    std::int64_t n = pending(runner);
    for (std::int64_t i = 1; i <= n; ++i)
        for (const char* c : kColumns)
            state.erase(itemKey(i, c));
    state.erase(countKey());
}

} // namespace

void registerPkgInconsistenciaContabil() {
    // Called by the accounting routines when they meet an inconsistency.
    RoutineInfo add;
    add.minArgs = add.maxArgs = kColumnCount;
    add.body = [](RoutineCall& call) -> Value {
        auto& state = call.runner.packageState();
        std::int64_t n = pending(call.runner) + 1;
        for (int c = 0; c < kColumnCount; ++c)
            state[itemKey(n, kColumns[c])] = call.args.at(static_cast<std::size_t>(c));
        // Raised only after the six fields are stored, so a counted entry is complete.
        state[countKey()] = Value(n);
        return {};
    };
    registerRoutine(std::string(kPackage) + ".REGISTRA_INCONSISTENCIA", std::move(add));

    RoutineInfo write;
    write.body = [](RoutineCall& call) -> Value {
        auto& state = call.runner.packageState();
        std::int64_t n = pending(call.runner);
        for (std::int64_t i = 1; i <= n; ++i) {
            Binds binds;
            for (const char* c : kColumns)
                binds.push_back(Bind{c, state[itemKey(i, c)]});
            call.runner.runSql("INSERT INTO MORVA_FIS.INCONSISTENCIA_CONTABILIZACAO "
                               "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) VALUES "
                               "(:CODIGO_EMPRESA, :DATA, :CHAVE, :ESPECIE, :DOCUMENTO, :DESCRICAO_ERRO)",
                               binds);
        }
        // Clearing waits until every row is inserted: if an INSERT throws, the whole list stays
        // pending and a later call starts again from entry 1.
        clearPending(call.runner);
        return {};
    };
    registerRoutine(std::string(kPackage) + ".GRAVA_INCONSISTENCIA", std::move(write));

    RoutineInfo reset;
    reset.body = [](RoutineCall& call) -> Value {
        clearPending(call.runner);
        return {};
    };
    registerRoutine(std::string(kPackage) + ".ZERA_INCONSISTENCIA", std::move(reset));
}

} // namespace server::internal
