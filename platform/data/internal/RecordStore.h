// Private to the dataset layer: the rows of an open dataset, their cached-update images and the
// order in which they are shown.
#pragma once

#include "platform/data/DB.h"
#include "server/Session.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

namespace rtl::internal {

using Cells = std::vector<server::Value>;

// What an opened dataset reads: the server's columns and rows, moved in without copying.
struct Cursor {
    std::vector<server::Column> columns;
    server::Rows rows;
    std::vector<TFieldType> types; // when given, the field kinds to use instead of the mapping rule
};

// A list of physical rows. Until it first changes it is the rows 0..n-1 in their own order, held
// as their count: an open of many rows writes no list, and its walk reads no index per record.
class RowList {
public:
    std::size_t size() const { return listed_ ? rows_.size() : count_; }
    bool empty() const { return size() == 0; }
    int operator[](std::size_t at) const { return listed_ ? rows_[at] : static_cast<int>(at); }
    // the rows 0..count-1
    void setIdentity(std::size_t count) {
        listed_ = false;
        count_ = count;
        rows_.clear();
    }
    void clear() { setIdentity(0); }
    void reserve(std::size_t count) {
        list();
        rows_.reserve(count);
    }
    void push_back(int row) {
        list();
        rows_.push_back(row);
    }
    void insert(std::size_t at, int row) {
        list();
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), row);
    }
    void erase(std::size_t at) {
        list();
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // where the row is in the list; size() when it is not there
    std::size_t find(int row) const {
        if (!listed_) return row >= 0 && static_cast<std::size_t>(row) < count_ ? static_cast<std::size_t>(row) : count_;
        return static_cast<std::size_t>(std::find(rows_.begin(), rows_.end(), row) - rows_.begin());
    }

private:
    void list() {
        if (listed_) return;
        rows_.resize(count_);
        std::iota(rows_.begin(), rows_.end(), 0);
        listed_ = true;
    }
    std::vector<int> rows_; // the rows, once listed
    std::size_t count_ = 0; // the rows until then
    bool listed_ = false;
};

// One per row of an open dataset, so its members are ordered to leave no holes.
struct Row {
    Cells values; // the row's own cells, once it has changed; until then they are read in place
    std::unique_ptr<Cells> original; // the image read from the database, kept from the first change
    std::uint64_t changeSeq = 0;     // order of the first change, the order updates are applied in
    TUpdateStatus status = usUnmodified;
    bool own = false;
    bool dead = false; // an inserted row whose insert was cancelled or committed away
};

struct RecordStore {
    std::vector<server::Column> columns;
    server::Rows read;        // the rows as opened, one cell per column, read in place
    std::vector<Row> rows;    // records of the physical rows changed or added since the open
    RowList order;   // logical order of the physical rows, deleted ones included
    RowList visible; // physical rows shown, in logical order
    bool editing = false;
    int editRow = -1; // physical row being edited; -1 while inserting
    int insertAt = 0; // index into order where an inserted row goes
    Cells editBuf;
    std::vector<bool> blobModified;
    Cells calcBuf;
    int readRow = -1; // a row read outside the cursor (filters, locate)
    std::uint64_t nextSeq = 1;
    // The dataset's note of the browsed record's cells (TDataSet::shownAt_), forgotten whenever
    // rows, their order or their cells change, or a row is read or edited outside the cursor.
    int* shownAt = nullptr;
    void ForgetShown() const {
        if (shownAt) *shownAt = kNoneShown;
    }

    // A physical row's record; rows past the end of `rows` are read rows not changed since the
    // open, so an open makes no record per row.
    const Row& RowAt(std::size_t row) const {
        static const Row unchanged;
        return row < rows.size() ? rows[row] : unchanged;
    }
    Row& ChangeRow(std::size_t row) {
        if (row >= rows.size()) rows.resize(row + 1);
        return rows[row];
    }
    std::size_t PhysicalRows() const { return std::max(rows.size(), read.size()); }

    // The cells of physical row `row`, where they lie; read for every record browsed, so never a
    // call of its own.
    [[gnu::always_inline]] const server::Value* cells(std::size_t row) const {
        // empty() first: nearly always true, and cheaper than the size of 48-byte records
        if (!rows.empty() && row < rows.size() && rows[row].own) return rows[row].values.data();
        return read[row].data();
    }
    Cells copyCells(std::size_t row) const {
        const server::Value* c = cells(row);
        return Cells(c, c + columns.size());
    }
};

} // namespace rtl::internal
