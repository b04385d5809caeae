// The names of a table's constraints, read back from its stored definition, so that a failed
// check is reported under the constraint's name as Oracle reports it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace server::internal {

struct ConstraintInfo {
    std::string name;
    char kind = 0; // P primary key, U unique, R foreign key, C check
    std::vector<std::string> columns;
    std::string references; // R: the parent table's mapped name
};

// The constraints of the table (mapped name) as its CREATE TABLE declared them; empty when unknown.
std::vector<ConstraintInfo> tableConstraints(sqlite3* db, const std::string& table);

// The table an INSERT, UPDATE or DELETE (SQLite's text) writes; empty for any other statement.
std::string tableWritten(std::string_view sql);

// "SCHEMA.NAME" for a constraint of the mapped table, as Oracle's messages name it.
std::string qualifiedConstraint(const std::string& table, const std::string& name);

// The name of the unique or primary key (or unique index) over the columns of the table.
std::string uniqueConstraintName(sqlite3* db, const std::string& table,
                                 const std::vector<std::string>& columns);

// The foreign key a failed write of `table` broke: of the table itself when it is the child
// (insert, update), or of a child table when it is the parent (delete). Empty when not one alone.
std::string foreignKeyName(sqlite3* db, const std::string& table, bool asParent);

} // namespace server::internal
