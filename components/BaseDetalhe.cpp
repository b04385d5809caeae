// The record base's default commit and cancel hooks.
#include "components/BaseDetalhe.h"

namespace morva {

void CommitPadrao(bool) {}
void CancelaPadrao() {}

} // namespace morva
