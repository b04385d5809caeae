// Queries over a connection: statement lines, parameters, opening, executing, master-detail.
#include "platform/data/SqlDataSet.h"

#include "platform/data/internal/ConnectionState.h"
#include "platform/data/internal/Convert.h"
#include "platform/data/internal/RecordStore.h"
#include "platform/data/internal/SqlParams.h"

namespace rtl {

// Runs a query's statement over its connection and keeps its parameters in step with the statement
// text. An edit to the SQL lines reaches SQLChanged, which closes the query and rebuilds Params
// from the placeholders found. Opening or executing then attaches to the connection, binds each
// placeholder from Params or the master's current record, and sends the text. A master link
// reopens an active detail when the master reports a change.
void TSQLLines::Changed() {
    if (updating_ > 0) {
        pending_ = true;
        return;
    }
    if (changed_) changed_();
}

void TSQLLines::EndUpdate() {
    // Updates nest, and only the outermost end reports: three Add calls inside two levels give one
    // notification. An unmatched call is ignored, as the count never drops below zero.
    if (updating_ > 0 && --updating_ == 0 && pending_) {
        pending_ = false;
        Changed();
    }
}

void TSQLLines::SetText(std::string_view text) {
    lines_.SetText(text);
    Changed();
}
void TSQLLines::Add(std::string line) {
    lines_.Add(std::move(line));
    Changed();
}
void TSQLLines::Insert(int index, std::string line) {
    lines_.Insert(index, std::move(line));
    Changed();
}
void TSQLLines::Delete(int index) {
    lines_.Delete(index);
    Changed();
}
void TSQLLines::Set(int index, std::string line) {
    lines_[index] = std::move(line);
    Changed();
}
void TSQLLines::Clear() {
    lines_.Clear();
    Changed();
}
void TSQLLines::Assign(const TStringList& lines) {
    lines_.Assign(lines);
    Changed();
}

// Re-opens the detail when the master moves to a record with other key values.
class TCustomQuery::MasterLink : public TDataLink {
public:
    explicit MasterLink(TCustomQuery& q) : q_(q) {}
    void ActiveChanged() override { Refresh(); }
    void DataSetChanged() override { Refresh(); }
    void DataSetScrolled() override { Refresh(); }

private:
    void Refresh() {
        // A query that is not open is left alone, so moving the master never opens a detail by
        // itself.
        if (!q_.Active()) return;
        if (!Active()) {
            q_.Close();
            return;
        }
        // Closing first makes Open run the statement again with the master's present values;
        // nothing here compares them with the previous ones.
        q_.Close();
        q_.Open();
    }
    TCustomQuery& q_;
};

TCustomQuery::TCustomQuery(std::string name) : TDataSet(std::move(name)), SQL([this] { SQLChanged(); }) {}

TCustomQuery::~TCustomQuery() {
    // The link goes first, so no master event can reach a query that is being destroyed. Detaching
    // then removes it from the connection.
    master_.reset();
    if (conn_ != nullptr) conn_->DetachDataSet(this);
}

void TCustomQuery::SQLChanged() {
    // The open rows belong to the old text, so they are dropped before the parameters are rebuilt.
    Close();
    prepared_ = false;
    // Values outlive a text that lacks their name for a while (SQL.Clear, then SQL.Add).
    for (int i = 0; i < Params.Count(); ++i)
        if (Params[i].Bound()) retired_.AddParam(Params[i]);
    TParams fresh;
    for (const internal::ParamRef& ref : internal::ScanParams(SQL.Text())) {
        // With ID bound to 5, SQL.Clear empties Params but retired_ keeps the 5, and adding a line
        // with :ID brings it back. The name is then reset to the new text's spelling.
        if (const TParam* old = retired_.FindParam(ref.name)) {
            TParam& p = fresh.AddParam(*old);
            p.Name = ref.name;
        } else {
            fresh.AddParam(TParam(ref.name));
        }
    }
    Params = fresh;
}

TDataSource* TCustomQuery::DataSource() const {
    return master_ ? master_->DataSource() : nullptr;
}

void TCustomQuery::SetDataSource(TDataSource* source) {
    if (source == nullptr) {
        // Destroying the link does not reach MasterLink's Refresh, as the derived part is gone by
        // then, so an open detail keeps its rows.
        master_.reset();
        return;
    }
    if (!master_) master_ = std::make_unique<MasterLink>(*this);
    // Attaching to a different source fires ActiveChanged at once: an open detail is reopened, or
    // closed if the master is inactive.
    master_->SetDataSource(source);
}

TCustomConnection* TCustomQuery::Attach() {
    // The connection is resolved on each call, so a changed one takes effect at the next open or
    // execute; conn_ remembers where the query is registered.
    TCustomConnection* c = ResolveConnection();
    if (c != conn_) {
        if (conn_ != nullptr) conn_->DetachDataSet(this);
        conn_ = c;
        conn_->AttachDataSet(this);
    }
    FieldMapping = c->FieldMapping;
    return c;
}

void TCustomQuery::Prepare() {
    Attach();
    prepared_ = true;
}

namespace {

server::Binds MakeBinds(const TCustomQuery& q, std::string_view sql) {
    server::Binds binds;
    TDataSet* master = q.DataSource() ? q.DataSource()->DataSet() : nullptr;
    for (const internal::ParamRef& ref : internal::ScanParams(sql)) {
        const TParam* p = q.Params.FindParam(ref.name);
        server::Value v;
        // A bound parameter wins, even when its value is null. Next comes the active master's
        // field, and with neither the placeholder gets an empty value.
        if (p != nullptr && p->Bound()) {
            v = internal::ParamToValue(*p);
        } else if (master != nullptr && master->Active()) {
            // An unbound parameter is the master's field of that name; the master must have it.
            const TField* f = master->FieldByName(ref.name);
            v = internal::ToCell(f->DataType(), f->Value());
        }
        binds.push_back({ref.name, std::move(v)});
    }
    return binds;
}

} // namespace

void TCustomQuery::InternalOpen(internal::Cursor& cursor) {
    TCustomConnection* c = Attach();
    const std::string sql = SQL.Statement();
    server::ExecResult r = internal::Execute(*c, sql, MakeBinds(*this, sql));
    // The statement has already run when this is raised; one that returns no rows belongs in
    // ExecSQL.
    if (!r.hasResultSet) DatabaseError("Error creating cursor handle", ComponentName());
    cursor.columns = std::move(r.result.columns);
    cursor.rows = std::move(r.result.rows);
}

void TCustomQuery::ExecSQL() {
    TCustomConnection* c = Attach();
    const std::string sql = SQL.Statement();
    server::ExecResult r = internal::Execute(*c, sql, MakeBinds(*this, sql));
    rowsAffected_ = r.rowsAffected;
    for (const server::Bind& b : r.outBinds) {
        TParam* p = Params.FindParam(b.name);
        // Values come back into parameters not declared as input, including those whose direction
        // was never set.
        if (p == nullptr || p->ParamType == ptInput) continue;
        // SetValue also marks the parameter as bound, so the returned value is sent if the
        // statement runs again.
        p->SetValue(internal::ValueToVariant(b.value, p->DataType));
    }
}

std::int64_t
TCustomQuery::RunUpdate(std::string_view sql,
                        const std::function<Variant(const std::string& name, TFieldType& type)>& valueOf) {
    // This uses the connection from an earlier attach and does not resolve one itself, so the
    // query must have been opened, prepared or executed before.
    if (conn_ == nullptr) DatabaseError("Database not connected", ComponentName());
    server::Binds binds;
    for (const internal::ParamRef& ref : internal::ScanParams(sql)) {
        TFieldType type = ftUnknown;
        const Variant v = valueOf(ref.name, type);
        // A type the callback leaves unset means it knows no such name, and an empty value is
        // bound.
        binds.push_back({ref.name, type == ftUnknown ? server::Value() : internal::ToCell(type, v)});
    }
    return internal::Execute(*conn_, sql, binds).rowsAffected;
}

} // namespace rtl
