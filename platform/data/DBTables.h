// The BDE flavour: databases named in the session's list, queries that find their database by
// name, update objects for cached updates, and stored procedures.
#pragma once

#include "platform/data/DB.h"
#include "platform/data/SqlDataSet.h"

#include <string>
#include <string_view>
#include <vector>

namespace rtl {

class TDatabase;

// The session's list of database names ("Data_Base"), through which queries find their database.
class TSession {
public:
    static TSession& Default();
    std::string SessionName = "Default";
    TDatabase* FindDatabase(std::string_view name) const;
    TDatabase* OpenDatabase(std::string_view name); // raises for an unknown name; connects it
    void GetDatabaseNames(TStringList& list) const;

private:
    friend class TDatabase;
    std::vector<TDatabase*> databases_;
};
TSession& Session();

class TDatabase : public TCustomConnection {
public:
    explicit TDatabase(std::string databaseName = {});
    ~TDatabase() override;

    const std::string& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(std::string name); // raises when another database has the name
    // The connection parameters ("SERVER NAME", "USER NAME", "PASSWORD", driver tuning lines).
    TStringList Params;
    std::string DriverName = "ORACLE";
    std::string SessionName = "Default";
    bool KeepConnection = true;

    // The server session as the host's opaque handle. Setting one adopts it (no after-connect),
    // setting null releases it; the host's session is never closed here.
    void* Handle() const;
    void SetHandle(void* handle);

protected:
    void DoConnect() override;

private:
    std::string databaseName_;
};

class TQuery;

// Insert, modify and delete statements for a cached-updates query; :OLD_<field> binds the value
// the record had when it was read, :<field> the value being written.
class TUpdateSQL {
public:
    explicit TUpdateSQL(std::string name = {}) : Name(std::move(name)) {}
    std::string Name;
    TStringList InsertSQL, ModifySQL, DeleteSQL;
    TStringList& SQL(TUpdateKind kind);
    const TStringList& SQL(TUpdateKind kind) const;
    void SetSQL(TUpdateKind kind, const TStringList& lines) { SQL(kind).Assign(lines); }
};

class TQuery : public TCustomQuery {
public:
    explicit TQuery(std::string name = {});
    ~TQuery() override;
    const char* ClassName() const override { return "TQuery"; }

    std::string DatabaseName = "Data_Base";
    TUpdateSQL* UpdateObject = nullptr; // non-owning
    bool RequestLive = false;
    bool UniDirectional = false;

    // The database the name resolves to; null while the query has not run.
    TDatabase* Database() const;

protected:
    TCustomConnection* ResolveConnection() override;
    void ApplyRecord(TUpdateKind kind, int row) override;
};

class TStoredProc : public TDataSet {
public:
    explicit TStoredProc(std::string name = {});
    ~TStoredProc() override;
    const char* ClassName() const override { return "TStoredProc"; }

    std::string DatabaseName = "Data_Base";
    std::string StoredProcName;
    TParams Params;
    TParam& ParamByName(std::string_view name) { return Params.ParamByName(name); }

    void Prepare() { prepared_ = true; }
    void UnPrepare() { prepared_ = false; }
    bool Prepared() const { return prepared_; }
    // Calls the procedure with every parameter in list order; output and input-output parameters
    // take the values it gave back. A result parameter receives a function's value.
    void ExecProc();

protected:
    void ConnectionGone() override { conn_ = nullptr; }

private:
    TCustomConnection* conn_ = nullptr;
    bool prepared_ = false;
};

} // namespace rtl
