// The FireDAC flavour: a connection with its own parameters, queries whose cached updates generate
// their statements from an update table, key fields and per-field provider flags, and the
// memory table.
#pragma once

#include "platform/data/DB.h"
#include "platform/data/SqlDataSet.h"

#include <string>
#include <string_view>

namespace rtl {

class TFDConnection : public TCustomConnection {
public:
    explicit TFDConnection(std::string name = {});
    ~TFDConnection() override;

    // "DriverID", "Database" (the server name), "User_Name", "Password" and any custom key.
    TStringList Params;
    std::string ConnectionName;
    std::string DriverName;

    // A session opened elsewhere (the host's), adopted without running the after-connect handler.
    void* SharedCliHandle() const;
    void SetSharedCliHandle(void* handle);

    // Runs one statement or block; returns the rows it affected.
    int ExecSQL(std::string_view sql);
    int ExecSQL(std::string_view sql, const TParams& params);

protected:
    void DoConnect() override;
};

struct TFDUpdateOptions {
    std::string UpdateTableName; // empty: edits stay in memory
    std::string KeyFields;       // "A;B": these fields get the in-key flag when the query opens
    bool UpdateNonBaseFields = false;
    bool UpdateChangedFields = true; // a modify writes only the columns that changed
    bool CheckRequired = true;
    bool CountUpdatedRecords = true; // a modify or delete that reaches no row is an error
    bool AutoCommitUpdates = false;
};

struct TFDFetchOptions {
    bool AutoClose = true;
};

class TFDQuery : public TCustomQuery {
public:
    explicit TFDQuery(std::string name = {});
    ~TFDQuery() override;
    const char* ClassName() const override { return "TFDQuery"; }

    TFDConnection* Connection = nullptr; // non-owning
    TFDUpdateOptions UpdateOptions;
    TFDFetchOptions FetchOptions;

    // The statement a cached change of this kind would send for the current record ("" for none).
    std::string GeneratedSQL(TUpdateKind kind) const;

protected:
    TCustomConnection* ResolveConnection() override;
    void FieldsCreated() override;
    void ApplyRecord(TUpdateKind kind, int row) override;
    bool CheckRequired() const override { return UpdateOptions.CheckRequired; }
    bool AutoCommitUpdates() const override { return UpdateOptions.AutoCommitUpdates; }

private:
    std::string BuildSQL(TUpdateKind kind, int row) const;
};

// A dataset held in memory only: columns from FieldDefs or declared fields, then CreateDataSet.
class TFDMemTable : public TDataSet {
public:
    explicit TFDMemTable(std::string name = {}) : TDataSet(std::move(name)) {}
    const char* ClassName() const override { return "TFDMemTable"; }
};

} // namespace rtl
