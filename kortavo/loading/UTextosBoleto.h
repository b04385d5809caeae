// The bank-slip feature's four global texts, two for each of its two small units, kept together
// here. The feature's routines live outside this library: nothing here writes or reads them.
#pragma once

#include <string>

namespace kortavo {

extern std::string TextoBoleto1;
extern std::string TextoBoleto2;
extern std::string TextoBoleto3;
extern std::string TextoBoleto4;

} // namespace kortavo
