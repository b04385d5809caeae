// The bank-slip feature's global texts: empty at load, released with the library.
#include "kortavo/loading/UTextosBoleto.h"

namespace kortavo {

std::string TextoBoleto1;
std::string TextoBoleto2;
std::string TextoBoleto3;
std::string TextoBoleto4;

} // namespace kortavo
