// Behaviour the window bases of both libraries share: Enter as a move to the next control, and
// the exit handler of the field being edited run before a save.
#pragma once

#include "platform/vcl/Forms.h"

namespace morva {

// Enter moves to the next control; in a data grid it moves to the next column (from the last back
// to the first). With memoGuardaEnter a memo keeps its line break. Other keys are left alone.
void NavegacaoEnter(rtl::TCustomForm& form, char& key, bool memoGuardaEnter);

// Runs the exit handler of the active data edit once, without the user leaving it: the handler is
// detached, the focus taken away and given back, the handler put back and called. With
// outrosControles the focus of any other control is also taken away and given back.
void ExecutaSaidaPendente(rtl::TForm& form, bool outrosControles);

} // namespace morva
