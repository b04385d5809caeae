// Private to the dataset layer: the rows of an open dataset, their cached-update images and the
// order in which they are shown.
#pragma once

#include "platform/data/DB.h"
#include "server/Session.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace rtl::internal {

using Cells = std::vector<server::Value>;

// What an opened dataset reads: the server's columns and rows, moved in without copying.
struct Cursor {
    std::vector<server::Column> columns;
    server::Rows rows;
    std::vector<TFieldType> types; // when given, the field kinds to use instead of the mapping rule
};

struct Row {
    Cells values; // the row's own cells, once it has changed; until then they are read in place
    bool own = false;
    std::unique_ptr<Cells> original; // the image read from the database, kept from the first change
    TUpdateStatus status = usUnmodified;
    bool dead = false;           // an inserted row whose insert was cancelled or committed away
    std::uint64_t changeSeq = 0; // order of the first change, the order updates are applied in
};

struct RecordStore {
    std::vector<server::Column> columns;
    server::Rows read;        // the rows as opened, one cell per column, read in place
    std::vector<Row> rows;    // physical rows; only appended while the dataset is open
    std::vector<int> order;   // logical order of the physical rows, deleted ones included
    std::vector<int> visible; // physical rows shown, in logical order
    bool editing = false;
    int editRow = -1; // physical row being edited; -1 while inserting
    int insertAt = 0; // index into order where an inserted row goes
    Cells editBuf;
    std::vector<bool> blobModified;
    Cells calcBuf;
    int readRow = -1; // a row read outside the cursor (filters, locate)
    std::uint64_t nextSeq = 1;

    // The cells of physical row `row`, where they lie.
    const server::Value* cells(std::size_t row) const {
        const Row& r = rows[row];
        return r.own ? r.values.data() : read[row].data();
    }
    Cells copyCells(std::size_t row) const {
        const server::Value* c = cells(row);
        return Cells(c, c + columns.size());
    }
};

} // namespace rtl::internal
