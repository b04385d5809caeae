// The order library's lookup instance; the start-up block creates it and LibExit frees it.
#include "kortavo/framework/C_PesquisaGlobalXE.h"

namespace kortavo {

TF_PesquisaGlobalXE* F_PesquisaGlobalXE = nullptr;

} // namespace kortavo
