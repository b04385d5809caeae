// The sales-parameters row: its columns, its description look-ups, the list query built from
// them, the fields the query adds to the table's and their display formats.
#pragma once

#include "platform/data/DB.h"

#include <string>
#include <vector>

namespace melvanta {

struct TColunaParametro {
    const char* Nome;
    const char* Aba;  // the record window's tab whose controls edit it
    const char* Nulo; // what a Null reads as (an SQL literal); null for none
};

struct TSaidaDescricao {
    const char* Nome;   // the output column
    const char* Origem; // its column in the looked-up table
};

// An outer look-up: the row of Tabela whose Chave equals the row's Coluna.
struct TDescricaoParametro {
    const char* Tabela;
    const char* Chave;
    const char* Coluna;
    std::vector<TSaidaDescricao> Saidas;
};

const std::vector<TColunaParametro>& ColunasParametros();
const std::vector<TDescricaoParametro>& DescricoesParametros();

// The list query: one row per permitted company with a parameters row, by company code. Each
// description is a scalar subquery on its key, so the query joins only the company table.
std::string SelectParametros();
// Every output column of the query that is not a column of the table.
std::vector<std::string> ColunasNaoGravadas(const rtl::TDataSet& dataSet);
// The display formats of the row's amount columns.
void AplicaFormatosParametros(rtl::TDataSet& dataSet);

} // namespace melvanta
