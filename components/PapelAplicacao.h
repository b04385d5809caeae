// The statement that enables the application role, shared by every connection of both libraries.
#pragma once

#include <string>

namespace morva {

// "SET ROLE <role.name> IDENTIFIED BY <role.password>" from the settings. The server takes no bind
// there, so only letters, digits and "_" pass; raises when the password is not configured.
std::string ComandoPapelAplicacao();

} // namespace morva
