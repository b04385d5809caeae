// What the tables a statement names hold: for resolving names inside a block's SQL, where a
// name is a column of the statement's tables first and a local variable only otherwise.
#pragma once

#include "server/sql/Translator.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace server::internal {

struct NamedTable {
    std::string mapped;                 // "SCHEMA.TABLE" as the catalog knows it
    std::string alias;                  // upper case: the alias, else the table's own bare name
    std::vector<CatalogColumn> columns; // empty when the catalog does not know the table
};

struct StatementNames {
    std::vector<NamedTable> tables; // every table or view named, subqueries included
    std::set<std::string> aliases;  // upper case: aliases of tables and of inline views
    std::set<std::string> columns;  // upper case: every column of those tables
    bool unknownTable = false;      // some named table is unknown (a column may hide there)
    bool isColumn(std::string_view upperName) const { return columns.count(std::string(upperName)) > 0; }
};

// The tables (and their columns) that one Oracle statement names after FROM, JOIN, UPDATE,
// INSERT INTO, DELETE FROM, MERGE INTO and USING, at any depth. WITH clause names are not tables.
// Raises OracleError only for an unterminated string or identifier.
StatementNames statementNames(std::string_view oracleSql, const Catalog& catalog);

} // namespace server::internal
