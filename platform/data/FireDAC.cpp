// FireDAC-like connection and query: parameters of their own, generated update statements.
#include "platform/data/FireDAC.h"

#include "platform/data/internal/ConnectionState.h"
#include "platform/data/internal/Convert.h"
#include "platform/data/internal/RecordStore.h"
#include "platform/data/internal/SqlParams.h"

#include <algorithm>
#include <cctype>

namespace rtl {

// Connects through named parameters and turns a query's cached changes into INSERT, UPDATE and
// DELETE statements. When a query's fields are created, the names in KeyFields set their in-key
// flags; ApplyRecord later has BuildSQL write a statement from those flags and the row's old and
// new values. The statement carries NEW_ and OLD_ placeholders, which ApplyRecord's callback
// resolves back to fields while RunUpdate binds them.
TFDConnection::TFDConnection(std::string name) {
    Name = std::move(name);
    FieldMapping = TFieldMapping::FireDAC;
    Params.Add("DriverID=Ora");
}

TFDConnection::~TFDConnection() {
    CloseSilently();
}

void* TFDConnection::SharedCliHandle() const {
    return SessionHandle();
}

void TFDConnection::SetSharedCliHandle(void* handle) {
    AdoptSessionHandle(handle, "Invalid connection handle");
}

void TFDConnection::DoConnect() {
    // The parameters are read at each connect, so an edit to them takes effect the next time a
    // session is opened.
    OpenSession(Params.Values("Database"), Params.Values("User_Name"), Params.Values("Password"), true);
}

int TFDConnection::ExecSQL(std::string_view sql) {
    return ExecSQL(sql, TParams());
}

int TFDConnection::ExecSQL(std::string_view sql, const TParams& params) {
    Open();
    server::Binds binds;
    for (const internal::ParamRef& ref : internal::ScanParams(sql)) {
        // A placeholder with no matching parameter is bound to an empty value instead of raising
        // an error. The overload without parameters relies on this.
        const TParam* p = params.FindParam(ref.name);
        binds.push_back({ref.name, p == nullptr ? server::Value() : internal::ParamToValue(*p)});
    }
    return static_cast<int>(internal::Execute(*this, sql, binds).rowsAffected);
}

// ---------------------------------------------------------------------------------------------

TFDQuery::TFDQuery(std::string name) : TCustomQuery(std::move(name)) {
    FieldMapping = TFieldMapping::FireDAC;
}
TFDQuery::~TFDQuery() {
    // Closing here, not in a base destructor, keeps this class's overrides reachable by virtual
    // calls made on the way.
    CloseSilently();
}

TCustomConnection* TFDQuery::ResolveConnection() {
    if (Connection == nullptr) DatabaseError("Connection is not defined", ComponentName());
    Connection->Open();
    return Connection;
}

void TFDQuery::FieldsCreated() {
    std::vector<std::string> keys;
    std::size_t start = 0;
    const std::string& k = UpdateOptions.KeyFields;
    // For "ID;LINE" the passes cut 0 to 2 and 3 to 7, then start is 8, past the size of 7, and the
    // loop ends. Empty pieces are dropped, so an empty KeyFields gives no keys.
    while (start <= k.size()) {
        std::size_t end = k.find(';', start);
        if (end == std::string::npos) end = k.size();
        std::string name = Trim(std::string_view(k).substr(start, end - start));
        if (!name.empty()) keys.push_back(std::move(name));
        start = end + 1;
    }
    // Flags are only added, so in-key flags set on other fields remain, and names without a field
    // are skipped.
    for (const std::string& name : keys)
        if (TField* f = FindField(name)) f->ProviderFlags |= pfInKey;
}

namespace {

// Oracle folds unquoted names to upper case, so only names already in that form may go unquoted:
// ORDER_ID is plain, while OrderId must be quoted to keep its case.
bool IsPlainName(std::string_view s) {
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
               c == '_' || c == '$' || c == '#';
    });
}
// A quoted name with each quote inside it doubled, so a field name never ends the quoting early.
std::string Quoted(const std::string& name) {
    std::string out = "\"";
    for (char c : name)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}
std::string Column(const std::string& name) {
    return IsPlainName(name) ? name : Quoted(name);
}
std::string Bind(const std::string& prefix, const std::string& name) {
    // The prefix goes inside the quotes: OrderId becomes :"NEW_OrderId", one placeholder name.
    const std::string full = prefix + name;
    return IsPlainName(full) ? ":" + full : ":" + Quoted(full);
}

} // namespace

// Returns an empty string when there is nothing to write. With key ID and a changed NAME, a modify
// gives UPDATE T SET NAME = :NEW_NAME WHERE ID = :OLD_ID.
std::string TFDQuery::BuildSQL(TUpdateKind kind, int row) const {
    const std::string& table = UpdateOptions.UpdateTableName;
    std::vector<const TField*> data;
    for (const TField* f : Fields)
        if (!f->Calculated()) data.push_back(f);

    if (kind == ukInsert) {
        std::string cols, vals;
        for (const TField* f : data) {
            // Null columns are left out of the insert, which lets the table's own column defaults
            // apply.
            if (!(f->ProviderFlags & pfInUpdate) || RowValue(row, *f).IsNull()) continue;
            if (!cols.empty()) {
                cols += ", ";
                vals += ", ";
            }
            cols += Column(f->FieldName);
            vals += Bind("NEW_", f->FieldName);
        }
        if (cols.empty()) return {};
        return "INSERT INTO " + table + " (" + cols + ") VALUES (" + vals + ")";
    }

    // The row is found by its key fields, or by every in-where field when none is a key.
    const bool haveKey = std::any_of(data.begin(), data.end(),
                                     [](const TField* f) { return (f->ProviderFlags & pfInKey) != 0; });
    std::string where;
    for (const TField* f : data) {
        const bool use = haveKey ? (f->ProviderFlags & pfInKey) != 0 : (f->ProviderFlags & pfInWhere) != 0;
        if (!use) continue;
        // The condition uses old values, so the row is still found when its key was edited. Nulls
        // need IS NULL because "= NULL" matches no row in SQL.
        if (!where.empty()) where += " AND ";
        where += RowOldValue(row, *f).IsNull() ? Column(f->FieldName) + " IS NULL"
                                               : Column(f->FieldName) + " = " + Bind("OLD_", f->FieldName);
    }
    // Without a condition the statement would hit the whole table, so it is refused.
    if (where.empty())
        DatabaseError("Cannot locate the record to update: no key or where fields", ComponentName());
    if (kind == ukDelete) return "DELETE FROM " + table + " WHERE " + where;

    std::string set;
    for (const TField* f : data) {
        if (!(f->ProviderFlags & pfInUpdate)) continue;
        if (UpdateOptions.UpdateChangedFields && !RowFieldChanged(row, *f)) continue;
        if (!set.empty()) set += ", ";
        set += Column(f->FieldName) + " = " + Bind("NEW_", f->FieldName);
    }
    if (set.empty()) return {};
    return "UPDATE " + table + " SET " + set + " WHERE " + where;
}

std::string TFDQuery::GeneratedSQL(TUpdateKind kind) const {
    if (!Active() || UpdateOptions.UpdateTableName.empty()) return {};
    const TBookmark row = GetBookmark();
    // A negative bookmark means there is no current record.
    return row < 0 ? std::string() : BuildSQL(kind, static_cast<int>(row));
}

void TFDQuery::ApplyRecord(TUpdateKind kind, int row) {
    if (UpdateOptions.UpdateTableName.empty()) return; // edits stay in memory
    const std::string sql = BuildSQL(kind, row);
    if (sql.empty()) return;
    const std::int64_t affected = RunUpdate(sql, [&](const std::string& name, TFieldType& type) -> Variant {
        // Both prefixes are four characters long, so substr(4) yields the field name. For an
        // unknown field the type stays unset, and RunUpdate then binds an empty value.
        const bool old = name.rfind("OLD_", 0) == 0;
        const TField* f = FindField(name.substr(4));
        if (f == nullptr) return Variant::Null();
        type = f->DataType();
        return old ? RowOldValue(row, *f) : RowValue(row, *f);
    });
    // Zero rows means the record no longer matches its old values; more than one means the
    // condition was not unique. Both are errors.
    if (UpdateOptions.CountUpdatedRecords && kind != ukInsert && affected != 1)
        DatabaseError("Update command updated [" + IntToStr(affected) + "] instead of [1] record",
                      ComponentName());
}

} // namespace rtl
