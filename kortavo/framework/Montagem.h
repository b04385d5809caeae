// How the framework's windows make their components, from the shared controls library.
#pragma once

#include "components/Montagem.h"
#include "platform/vcl/cxGrid.h"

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

// A read-only column of a banded view, named by the view, its field and its band.
inline rtl::TcxGridColumn* ColunaDeBanda(rtl::TcxCustomGridTableView* v, int banda, const std::string& campo,
                                         const std::string& titulo) {
    rtl::TcxGridColumn* c = v->CreateColumn();
    c->SetName(v->Name() + campo + std::to_string(banda));
    c->DataBinding.FieldName = campo;
    c->Caption = titulo;
    c->Position.BandIndex = banda;
    c->Options.Editing = false;
    return c;
}

} // namespace kortavo
