// Placeholder for the block interpreter until it lands: blocks are refused with a clear error.
#include "server/internal/Runner.h"

namespace server::internal {

bool isBlock(std::string_view sql) {
    auto p = sql.find_first_not_of(" \t\r\n");
    if (p == std::string_view::npos) return false;
    auto word = sql.substr(p, 7);
    auto is = [&](std::string_view w) {
        if (word.size() < w.size()) return false;
        for (size_t i = 0; i < w.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(word[i])) != w[i]) return false;
        return true;
    };
    return is("BEGIN") || is("DECLARE");
}

ExecResult runBlock(StatementRunner&, std::string_view, const Binds&) {
    throw OracleError(6550, "ORA-06550: PL/SQL blocks are not supported yet");
}

void registerAllPackages() {}

[[noreturn]] void raiseApplicationError(int code, const std::string& text, const std::string& where) {
    throw OracleError(code, "ORA-" + std::to_string(code) + ": " + text + "\nORA-06512: at " + where);
}

} // namespace server::internal
