// Databases, the session name list, BDE queries with update objects, and stored procedures.
#include "platform/data/DBTables.h"

#include "platform/data/internal/ConnectionState.h"
#include "platform/data/internal/Convert.h"
#include "platform/data/internal/RecordStore.h"
#include "platform/data/internal/SqlParams.h"

#include <algorithm>
#include <cctype>

namespace rtl {

// Keeps one process-wide list of named databases, through which queries and stored procedures find
// their connection when they run. A database enters the list when it gets a non-empty name, so it
// must be named before anything that refers to it runs. Queries write edits back through their
// update object's statements, while stored procedures build and run a small PL/SQL block. The list
// holds plain pointers and owns none of them.
TSession& TSession::Default() {
    static TSession session;
    return session;
}
TSession& Session() {
    return TSession::Default();
}

TDatabase* TSession::FindDatabase(std::string_view name) const {
    for (TDatabase* db : databases_)
        if (SameText(db->DatabaseName(), name)) return db;
    return nullptr;
}

TDatabase* TSession::OpenDatabase(std::string_view name) {
    TDatabase* db = FindDatabase(name);
    if (db == nullptr) DatabaseError("Unknown database: " + std::string(name));
    db->Open();
    return db;
}

void TSession::GetDatabaseNames(TStringList& list) const {
    list.Clear();
    for (const TDatabase* db : databases_)
        list.Add(db->DatabaseName());
}

// ---------------------------------------------------------------------------------------------

TDatabase::TDatabase(std::string databaseName) {
    if (!databaseName.empty()) SetDatabaseName(std::move(databaseName));
}

TDatabase::~TDatabase() {
    CloseSilently();
    // An entry left behind would dangle and be read by the next name lookup.
    std::erase(Session().databases_, this);
}

void TDatabase::SetDatabaseName(std::string name) {
    // A name that differs only in letter case is stored at once, even while connected. The
    // duplicate check below would find this database itself and raise.
    if (SameText(name, databaseName_)) {
        databaseName_ = std::move(name);
        return;
    }
    if (Connected()) DatabaseError("Cannot perform this operation on a connected database", ComponentName());
    if (!name.empty() && Session().FindDatabase(name) != nullptr)
        DatabaseError("Duplicate database name '" + name + "'", ComponentName());
    // Erasing first keeps a database listed at most once, and a rename moves it to the end. With
    // an empty name it stays out of the list, so lookups cannot find it.
    auto& list = Session().databases_;
    std::erase(list, this);
    databaseName_ = std::move(name);
    if (!databaseName_.empty()) list.push_back(this);
}

void* TDatabase::Handle() const {
    return SessionHandle();
}

void TDatabase::SetHandle(void* handle) {
    AdoptSessionHandle(handle, "Invalid database handle");
}

void TDatabase::DoConnect() {
    const std::string mode = UpperCase(Params.Values("SQLPASSTHRU MODE"));
    OpenSession(Params.Values("SERVER NAME"), Params.Values("USER NAME"), Params.Values("PASSWORD"),
                mode.empty() || mode.find("AUTOCOMMIT") != std::string::npos);
}

// ---------------------------------------------------------------------------------------------

TStringList& TUpdateSQL::SQL(TUpdateKind kind) {
    return kind == ukInsert ? InsertSQL : kind == ukDelete ? DeleteSQL : ModifySQL;
}
const TStringList& TUpdateSQL::SQL(TUpdateKind kind) const {
    return kind == ukInsert ? InsertSQL : kind == ukDelete ? DeleteSQL : ModifySQL;
}

TQuery::TQuery(std::string name) : TCustomQuery(std::move(name)) {}
TQuery::~TQuery() {
    CloseSilently();
}

TDatabase* TQuery::Database() const {
    return dynamic_cast<TDatabase*>(UpdateConnection());
}

TCustomConnection* TQuery::ResolveConnection() {
    TDatabase* db = Session().FindDatabase(DatabaseName);
    if (db == nullptr) DatabaseError("Unknown database: " + DatabaseName, ComponentName());
    db->Open();
    return db;
}

void TQuery::ApplyRecord(TUpdateKind kind, int row) {
    if (UpdateObject == nullptr) return; // edits stay in memory
    const std::string sql = UpdateObject->SQL(kind).Join("\r\n");
    // With no statement for this kind of change nothing runs, and the row count check below is not
    // reached.
    if (Trim(sql).empty()) return;
    const std::int64_t affected = RunUpdate(sql, [&](const std::string& name, TFieldType& type) -> Variant {
        // :OLD_X is the read value of X; a field whose own name starts with OLD_ is used as it is
        // when there is no field X.
        if (name.size() > 4 && SameText(name.substr(0, 4), "OLD_")) {
            // At least one character is left after the prefix: OLD_PRICE looks up PRICE, while a
            // bare OLD_ goes to the whole-name lookup below.
            if (const TField* f = FindField(name.substr(4))) {
                type = f->DataType();
                return RowOldValue(row, *f);
            }
        }
        if (const TField* f = FindField(name)) {
            type = f->DataType();
            return RowValue(row, *f);
        }
        // A name that matches no field binds null instead of raising, and its type is left as the
        // caller set it.
        return Variant::Null();
    });
    // A plain statement must reach exactly the one row it stands for; blocks report no count.
    if (!internal::IsBlock(sql) && affected != 1) DatabaseError("Update failed", ComponentName());
}

// ---------------------------------------------------------------------------------------------

TStoredProc::TStoredProc(std::string name) : TDataSet(std::move(name)) {}
TStoredProc::~TStoredProc() {
    if (conn_ != nullptr) conn_->DetachDataSet(this);
}

namespace {

bool IsPlainName(std::string_view s) {
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#';
    });
}

// A plain name such as A1 becomes :A1. Others are quoted, so 1A, which starts with a digit,
// becomes :"1A".
std::string BindRef(const std::string& name) {
    return IsPlainName(name) ? ":" + name : ":\"" + name + "\"";
}

} // namespace

void TStoredProc::ExecProc() {
    TDatabase* db = Session().FindDatabase(DatabaseName);
    if (db == nullptr) DatabaseError("Unknown database: " + DatabaseName, ComponentName());
    db->Open();
    if (conn_ != db) {
        if (conn_ != nullptr) conn_->DetachDataSet(this);
        conn_ = db;
        conn_->AttachDataSet(this);
    }
    // Arguments go by position, so Params must follow the procedure's declared order. With a
    // result R, arguments A and B and the name CALC, the block is BEGIN :R := CALC(:A, :B); END;
    // and without arguments the parentheses are dropped.
    std::string args;
    std::string result;
    server::Binds binds;
    for (int i = 0; i < Params.Count(); ++i) {
        const TParam& p = Params[i];
        if (p.ParamType == ptResult) {
            result = BindRef(p.Name) + " := ";
        } else {
            if (!args.empty()) args += ", ";
            args += BindRef(p.Name);
        }
        // A pure output parameter is bound empty, so its old value is not sent. The others, a
        // result included, pass what they hold.
        binds.push_back({p.Name, p.ParamType == ptOutput ? server::Value() : internal::ParamToValue(p)});
    }
    const std::string sql =
        "BEGIN " + result + Trim(StoredProcName) + (args.empty() ? "" : "(" + args + ")") + "; END;";
    server::ExecResult r = internal::Execute(*db, sql, binds);
    for (const server::Bind& b : r.outBinds) {
        TParam* p = Params.FindParam(b.name);
        // Input and unknown parameters keep their values even when a bind comes back for them, and
        // a returned name without a parameter is ignored.
        if (p == nullptr || p->ParamType == ptInput || p->ParamType == ptUnknown) continue;
        p->SetValue(internal::ValueToVariant(b.value, p->DataType));
    }
}

} // namespace rtl
