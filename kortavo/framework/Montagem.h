// How the framework's windows make their components, from the shared controls library.
#pragma once

#include "components/Montagem.h"

namespace kortavo {

namespace montagem = morva::montagem;

// A named component with its caption.
template <class T>
T* CriaComLegenda(rtl::TComponent* dono, rtl::TWinControl* pai, const std::string& nome, const std::string& legenda) {
    T* c = montagem::Cria<T>(dono, nome, pai);
    c->SetCaption(legenda);
    return c;
}

// A named data-aware control bound to a field of a source.
template <class T, class Fonte>
T* CriaLigado(rtl::TComponent* dono, rtl::TWinControl* pai, const std::string& nome, Fonte* fonte,
              const std::string& campo) {
    T* c = montagem::Cria<T>(dono, nome, pai);
    c->SetDataSource(fonte);
    c->SetDataField(campo);
    return c;
}

} // namespace kortavo
