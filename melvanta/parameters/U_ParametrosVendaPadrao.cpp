// Filling a new row with its defaults.
#include "melvanta/parameters/U_ParametrosVendaPadrao.h"

namespace melvanta {

void AplicaValoresPadrao(rtl::TDataSet& dataSet) {
    for (const TValorPadrao& p : ValoresPadrao())
        if (rtl::TField* f = dataSet.FindField(p.Coluna)) f->SetValue(p.Valor);
}

} // namespace melvanta
