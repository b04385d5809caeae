// libFuzzer target for the Oracle dialect translator: any input either translates or raises
// OracleError; nothing else may escape, crash or hang.
#include "server/Session.h"
#include "server/sql/Translator.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class FuzzCatalog : public server::internal::Catalog {
public:
    bool isTemporary(const std::string& name) const override { return name == "MORVA.CLAUSULA_IN"; }
    std::vector<server::internal::CatalogColumn> columns(const std::string& name) const override {
        if (name != "MORVA.T") return {};
        return {{"N", "NUMBER(10,2)"}, {"D", "DATE"}, {"V", "VARCHAR2(10)"}};
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzCatalog catalog;
    std::string sql(reinterpret_cast<const char*>(data), size);
    try {
        auto tr = server::internal::translate(sql, catalog);
        (void)tr;
    } catch (const server::OracleError&) {
    }
    return 0;
}
