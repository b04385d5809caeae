// The one approval record of the bank-slip feature; released with the library.
#include "kortavo/loading/UHomologacaoBoleto.h"

namespace kortavo {

THomologacaoBoleto HomologacaoBoleto;

} // namespace kortavo
