// The data modules' shared part: the program's folder and a connection's first statements.
#include "components/ModuloDados.h"

#include "components/PapelAplicacao.h"

#include <filesystem>
#include <system_error>

namespace morva {

// Resolves the running executable through Linux's /proc link, and sets up a database session by
// sending three statements in turn through one query object, each replacing the SQL text of the
// one before.
std::string PastaPrograma() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    std::string folder = exe.parent_path().string();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

void PreparaSessao(rtl::TCustomQuery& query, double empresa) {
    query.SQL.SetText(ComandoPapelAplicacao());
    query.ExecSQL();
    query.SQL.SetText("BEGIN MORVA.SET_NLS_PARAMETERS; END;");
    query.ExecSQL();
    DefineEmpresa(query, empresa);
}

// Also runs alone when just the company changes; the number travels as a bound parameter, so the
// SQL text is the same for every company.
void DefineEmpresa(rtl::TCustomQuery& query, double empresa) {
    query.SQL.SetText("BEGIN MORVA.PKG_MORVA.SET_EMPRESA(:empresa); END;");
    query.ParamByName("empresa").SetAsFloat(empresa);
    query.ExecSQL();
}

} // namespace morva
