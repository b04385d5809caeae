// TF_Preview: the shared preview window under this library's name.
#include "kortavo/framework/U_Preview.h"

namespace kortavo {

TF_Preview* F_Preview = nullptr;

} // namespace kortavo
