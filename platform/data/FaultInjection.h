// Test seam for connections: counts the statements a connection sends and fails the one asked for,
// so a test can prove that a failed save leaves the database and the dataset as they were.
#pragma once

#include "server/Session.h"

#include <string>
#include <string_view>
#include <vector>

namespace rtl {

class FaultInjector {
public:
    // Fails the n-th statement sent from now on (1-based); 0 fails none. The failure is raised as the
    // server would raise it, before the statement reaches the server.
    void FailStatement(int n, int nativeError = 3113,
                       std::string message = "ORA-03113: end-of-file on communication channel");
    void FailCommit(bool on) { failCommit_ = on; }
    // Statements sent since the last Reset, in order.
    const std::vector<std::string>& Statements() const { return statements_; }
    // The values bound to each of them, when the connection told them.
    const std::vector<server::Binds>& StatementBinds() const { return binds_; }
    int Count() const { return static_cast<int>(statements_.size()); }
    void Reset();

    // Called by the connection.
    void BeforeStatement(std::string_view sql, const server::Binds& binds = {});
    void BeforeCommit();

private:
    std::vector<std::string> statements_;
    std::vector<server::Binds> binds_;
    int failAt_ = 0; // absolute statement number to fail
    int nativeError_ = 0;
    std::string message_;
    bool failCommit_ = false;
};

} // namespace rtl
