// How the framework's windows make their components, from the shared controls library.
#pragma once

#include "components/Montagem.h"

namespace kortavo {

namespace montagem = morva::montagem;

} // namespace kortavo
