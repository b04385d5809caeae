// The list bases' shared rule for their tool-bar buttons and menu items: what the rows and the
// user's rights allow. Each library keeps its own list window, its buttons' names and its rights.
#pragma once

#include "platform/data/DB.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Menus.h"

namespace morva {

// The buttons and the menu items that follow them.
struct TBotoesLista {
    rtl::TSpeedButton* Novo;
    rtl::TSpeedButton* Altera;
    rtl::TSpeedButton* Exclui;
    rtl::TSpeedButton* Imprime;
    rtl::TMenuItem* Novo1;
    rtl::TMenuItem* Altera1;
    rtl::TMenuItem* Exclui1;
    rtl::TMenuItem* Imprime1;
};

// What the list's buttons depend on.
struct TEstadoLista {
    bool Linhas = false; // the list is open and has rows
    bool SemInclusao = false;
    bool SemExclusao = false;
    // A hidden "&Novo" keeps its state, as the other hidden buttons do.
    bool NovoOcultoGuardaEstado = false;
};

// "&Novo" needs the insert right; "&Altera" and "&Imprime" a row; "&Exclui" a row and the delete
// right. A hidden button keeps its state, so a descendant that hides one may enable it as it likes.
// The menu items take their buttons' state.
void HabilitaBotoesLista(const TBotoesLista& b, const TEstadoLista& estado);

// The list query's open, post and delete events go to the list window's handlers of those names.
template <class Lista> void LigaEventosDaLista(rtl::TDataSet& tabela, Lista& lista) {
    tabela.AfterOpen = [&lista](rtl::TDataSet* d) { lista.MainTableAfterOpen(d); };
    tabela.AfterPost = [&lista](rtl::TDataSet* d) { lista.MainTableAfterPost(d); };
    tabela.AfterDelete = [&lista](rtl::TDataSet* d) { lista.MainTableAfterDelete(d); };
}

} // namespace morva
