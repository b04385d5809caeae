// What BDE and FireDAC queries share: the statement text as lines, its parameters (one per name),
// opening and executing through a connection, and following a master dataset.
#pragma once

#include "platform/data/DB.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace rtl {

// The lines of a statement; every change tells the query that owns them.
class TSQLLines {
public:
    explicit TSQLLines(std::function<void()> changed) : changed_(std::move(changed)) {}

    int Count() const { return lines_.Count(); }
    const std::string& operator[](int index) const { return lines_[index]; }
    const TStringList& Strings() const { return lines_; }
    std::string Text() const { return lines_.Text(); }
    // What is sent to the server: the lines joined by CR LF, without one after the last.
    std::string Statement() const { return lines_.Join("\r\n"); }

    void SetText(std::string_view text);
    void Add(std::string line);
    void Insert(int index, std::string line);
    void Delete(int index);
    void Set(int index, std::string line); // replaces one line
    void Clear();
    void Assign(const TStringList& lines);
    // Changes between these two are told once, at the end.
    void BeginUpdate() { ++updating_; }
    void EndUpdate();

private:
    void Changed();
    TStringList lines_;
    std::function<void()> changed_;
    int updating_ = 0;
    bool pending_ = false;
};

class TCustomQuery : public TDataSet {
public:
    explicit TCustomQuery(std::string name = {});
    ~TCustomQuery() override;

    TSQLLines SQL;
    TParams Params;
    TParam& ParamByName(std::string_view name) { return Params.ParamByName(name); }
    int ParamCount() const { return Params.Count(); }

    void Prepare();
    void UnPrepare() { prepared_ = false; }
    bool Prepared() const { return prepared_; }
    // Runs a statement or block that returns no rows; output parameters take what a block assigned.
    void ExecSQL();
    int RowsAffected() const { return static_cast<int>(rowsAffected_); }

    // Master-detail: parameters left without a value take the master's same-named fields, and the
    // query opens again when the master moves.
    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);

protected:
    // The connection to run on, connected; resolved each time the query opens or executes.
    virtual TCustomConnection* ResolveConnection() = 0;
    void InternalOpen(internal::Cursor& cursor) override;
    TCustomConnection* UpdateConnection() const override { return conn_; }
    void ConnectionGone() override { conn_ = nullptr; }
    TCustomConnection* Attach();
    // Runs a statement of an update: values by the bind names the text uses.
    std::int64_t RunUpdate(std::string_view sql,
                           const std::function<Variant(const std::string& name, TFieldType& type)>& valueOf);

private:
    class MasterLink;
    void SQLChanged();

    TCustomConnection* conn_ = nullptr;
    TParams retired_; // values of names the text no longer uses
    std::unique_ptr<MasterLink> master_;
    bool prepared_ = false;
    std::int64_t rowsAffected_ = 0;
};

} // namespace rtl
