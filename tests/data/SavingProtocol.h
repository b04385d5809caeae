// The record window's saving protocol, written once over the dataset layer so tests (here and in
// the libraries' suites) can prove that a failed save leaves the database and the dataset as
// they were.
#pragma once

#include "platform/data/DB.h"

#include <functional>

namespace datatest {

// Starts a transaction when none is open, posts, applies the cached updates, runs the commit
// hook (false: a save) and commits; on any error rolls back, puts the dataset back into edit
// state and raises again; after success the cached-update log is cleared.
void SaveRecord(rtl::TDataSet& mainTable, rtl::TCustomConnection& connection,
                const std::function<void(bool deleting)>& onCommit = {});

// The delete path: delete the current record, apply, hook (true), commit; on any error roll back,
// cancel every cached update and raise again.
void DeleteRecord(rtl::TDataSet& mainTable, rtl::TCustomConnection& connection,
                  const std::function<void(bool deleting)>& onCommit = {});

} // namespace datatest
