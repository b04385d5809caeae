// The billing-date query on "Data_Base", written once for every layout that prints it.
#include "kortavo/framework/U_DataFaturamento.h"

#include "platform/data/DBTables.h"

#include <exception>

namespace kortavo {

namespace {

bool NumeroInteiro(const std::string& s) {
    std::size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
    if (i == s.size() || s.size() - i > 18) return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

} // namespace

std::string SqlDataFaturamento(const std::string& codigoEmpresa) {
    if (!NumeroInteiro(codigoEmpresa)) return {};
    return "SELECT Morva_ven.pkg_nota_saida.data_faturamento(" + codigoEmpresa + ") Data_Faturamento " +
           "  FROM dual ";
}

std::optional<rtl::TDateTime> DataFaturamento(const std::string& codigoEmpresa) {
    const std::string sql = SqlDataFaturamento(codigoEmpresa);
    if (sql.empty()) return std::nullopt;
    try {
        rtl::TQuery q;
        q.DatabaseName = "Data_Base";
        q.SQL.SetText(sql);
        q.Open();
        if (q.IsEmpty()) return std::nullopt;
        const rtl::TField* data = q.FieldByName("Data_Faturamento");
        if (data->IsNull()) return std::nullopt;
        return data->AsDateTime();
    } catch (const std::exception&) {
        // A company without a billing date, or a database that cannot answer: the local date serves.
        return std::nullopt;
    }
}

rtl::TDateTime DataFaturamentoOuHoje(const std::string& codigoEmpresa) {
    return DataFaturamento(codigoEmpresa).value_or(rtl::Date());
}

} // namespace kortavo
