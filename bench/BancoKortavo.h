// What the order-entry benchmarks share: the demo scripts, and a session made the library's shared
// connection in the Brazilian formats with a company chosen, as the host leaves it.
#pragma once

#include "platform/data/DBTables.h"
#include "server/Session.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace bench_kortavo {

inline std::string LeArquivo(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::filesystem::path PastaDemo() {
    return std::filesystem::path(MORVA_SOURCE_DIR) / "server" / "demo";
}

// The library's "Data_Base" on the session; own keeps the connection when the library made none.
inline rtl::TDatabase* AdotaDataBase(server::Session& sessao, std::unique_ptr<rtl::TDatabase>& own, int empresa) {
    rtl::TDatabase* base = rtl::Session().FindDatabase("Data_Base");
    if (base == nullptr) {
        own = std::make_unique<rtl::TDatabase>("Data_Base");
        base = own.get();
    }
    base->SetHandle(sessao.handle());
    sessao.execute("BEGIN MORVA.SET_NLS_PARAMETERS; END;");
    sessao.execute("BEGIN MORVA.PKG_MORVA.SET_EMPRESA(:E); END;", {{"E", empresa}});
    return base;
}

} // namespace bench_kortavo
