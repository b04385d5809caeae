// SYS_CONTEXT('USERENV', ...): what a session may learn about itself, its machine and its database.
#pragma once

#include "server/Session.h"

#include <string>

namespace server::internal {

// The value of one USERENV parameter (any case) for a session of `user` on the database named
// `databaseName`; raises ORA-02003 for a parameter this server does not know. Other namespaces
// hold no values here: they give null, as an unset application context does.
Value sessionContext(const std::string& nameSpace, const std::string& parameter, const std::string& user,
                     const std::string& databaseName);

} // namespace server::internal
