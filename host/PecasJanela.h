// Reading a window's parts by name in the main job's steps: a missing part is an error of the step,
// a field's text is what the bound control shows.
#pragma once

#include "platform/core/SysUtils.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/Forms.h"

#include <string>

namespace host {

template <class T> T& Peca(rtl::TCustomForm& janela, const std::string& nome) {
    auto* c = dynamic_cast<T*>(janela.FindComponent(nome));
    if (c == nullptr) throw rtl::Exception("A janela " + janela.Name() + " não tem " + nome + ".");
    return *c;
}

inline std::string TextoDoCampo(rtl::TCustomForm& janela, const std::string& nome) {
    auto* c = dynamic_cast<rtl::TDBBinding*>(janela.FindComponent(nome));
    if (c == nullptr || c->Field() == nullptr) return "";
    return c->Field()->DisplayText();
}

} // namespace host
