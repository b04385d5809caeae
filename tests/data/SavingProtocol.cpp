// The saving protocol as the record windows run it.
#include "tests/data/SavingProtocol.h"

using namespace rtl;

namespace datatest {

// Works on whichever transaction it finds: one the caller opened is used as it is, and the Commit
// or Rollback below ends it along with the caller's earlier work.
void SaveRecord(TDataSet& mainTable, TCustomConnection& connection,
                const std::function<void(bool)>& onCommit) {
    if (!connection.InTransaction()) connection.StartTransaction();
    try {
        mainTable.Post();
        mainTable.ApplyUpdates();
        if (onCommit) onCommit(false);
        // Asked again because the hook may have ended the transaction itself.
        if (connection.InTransaction()) connection.Commit();
    } catch (...) {
        if (connection.InTransaction()) connection.Rollback();
        // The update log is kept, so the same save can be tried again.
        mainTable.Edit();
        throw;
    }
    // Reached only after the commit; clearing the log earlier would lose the change on a failed
    // commit.
    mainTable.CommitUpdates();
}

void DeleteRecord(TDataSet& mainTable, TCustomConnection& connection,
                  const std::function<void(bool)>& onCommit) {
    if (!connection.InTransaction()) connection.StartTransaction();
    try {
        mainTable.Delete();
        mainTable.ApplyUpdates();
        if (onCommit) onCommit(true);
        if (connection.InTransaction()) connection.Commit();
    } catch (...) {
        if (connection.InTransaction()) connection.Rollback();
        mainTable.CancelUpdates();
        throw;
    }
    mainTable.CommitUpdates();
}

} // namespace datatest
