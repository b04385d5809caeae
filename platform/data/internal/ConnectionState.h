// Private to the dataset layer: the session a connection holds (its own or a host's) and the one
// path every statement takes to the server.
#pragma once

#include "server/Session.h"

#include <memory>
#include <string_view>

namespace rtl {
class TCustomConnection;
}

namespace rtl::internal {

struct ConnectionState {
    std::unique_ptr<server::Session> owned; // a session opened from the parameters
    server::Session* session = nullptr;     // the one in use, owned or adopted
    bool inTransaction = false;
    bool savedAutoCommit = true;
};

// Runs one statement on the connection; server errors come back as EDBEngineError.
server::ExecResult Execute(TCustomConnection& connection, std::string_view sql, const server::Binds& binds);

} // namespace rtl::internal
