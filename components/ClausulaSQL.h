// The marker lines the framework's statements carry ("/* Clausula WHERE */", "/* Clausula ORDER
// BY */") and the rewrites the windows make around them.
#pragma once

#include "platform/data/SqlDataSet.h"
#include "platform/vcl/DBGrids.h"

#include <string>

namespace morva {

constexpr const char* kMarcaWhere = "/* Clausula WHERE */";
constexpr const char* kMarcaOrderBy = "/* Clausula ORDER BY */";

// Quoted identifier for a statement; a double quote inside the name is doubled.
std::string NomeEntreAspas(const std::string& nome);

// Index of the last line holding the marker; -1 when none does.
template <class Linhas> int UltimaLinhaCom(const Linhas& linhas, const char* marca) {
    for (int i = linhas.Count() - 1; i >= 0; --i)
        if (linhas[i].find(marca) != std::string::npos) return i;
    return -1;
}

// Deletes the last line holding the marker and every line after it; returns where it stood, or -1
// (nothing deleted) when no line holds it.
int CortaDesdeUltimaLinhaCom(rtl::TSQLLines& linhas, const char* marca);

// Puts ordem (an ORDER BY clause) after the ORDER BY marker, in place of what followed it, and
// reopens the query. The list base adds a WHERE marker when the statement has none; the record
// base when it had no ORDER BY marker.
void ReordenaQuery(rtl::TCustomQuery& query, const std::string& ordem, bool baseRegistro);

// Re-sorts the query behind the column's grid by the column's field.
void ReordenaPorTitulo(rtl::TColumn* Column, bool baseRegistro);

} // namespace morva
