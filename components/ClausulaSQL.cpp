// Quoting and the ORDER BY rewrite shared by the list, record, detail and lookup windows.
#include "components/ClausulaSQL.h"

#include "platform/core/SysUtils.h"
#include "platform/data/DB.h"
#include "platform/vcl/Forms.h"

namespace morva {

// A click on a grid title ends here as new SQL: the field name is quoted, the statement is cut
// from its last ORDER BY marker down, and marker and clause are added again at the end before the
// query opens. Each sort removes what the one before added, so clauses do not pile up.
std::string NomeEntreAspas(const std::string& nome) {
    return "\"" + rtl::StringReplace(nome, "\"", "\"\"", rtl::rfReplaceAll) + "\"";
}

int CortaDesdeUltimaLinhaCom(rtl::TSQLLines& linhas, const char* marca) {
    const int posicao = UltimaLinhaCom(linhas, marca);
    // Deleting at one index pulls the later lines up: with 5 lines and the marker at 3, two
    // deletions leave 0 to 2.
    if (posicao >= 0)
        while (linhas.Count() > posicao)
            linhas.Delete(posicao);
    return posicao;
}

void ReordenaQuery(rtl::TCustomQuery& query, const std::string& ordem, bool baseRegistro) {
    rtl::TSQLLines& linhas = query.SQL;
    const bool temWhere = linhas.Text().find(kMarcaWhere) != std::string::npos;
    linhas.BeginUpdate();
    const int orderBy = CortaDesdeUltimaLinhaCom(linhas, kMarcaOrderBy);
    if (baseRegistro ? orderBy < 0 : !temWhere) linhas.Add(kMarcaWhere);
    linhas.Add(kMarcaOrderBy);
    linhas.Add(ordem);
    linhas.EndUpdate();
    query.Open();
}

void ReordenaPorTitulo(rtl::TColumn* Column, bool baseRegistro) {
    if (Column == nullptr) return;
    const rtl::TCursorGuard ampulheta;
    rtl::TDataSource* fonte = Column->Grid().DataSource();
    auto* query = dynamic_cast<rtl::TCustomQuery*>(fonte != nullptr ? fonte->DataSet() : nullptr);
    if (query == nullptr) return;
    ReordenaQuery(*query, "ORDER BY " + NomeEntreAspas(Column->FieldName), baseRegistro);
}

} // namespace morva
