// How the framework's windows make their components: a named component under its owner and
// parent, and a speed button sized to its tool bar.
#pragma once

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Controls.h"

#include <string>
#include <type_traits>

// A namespace of its own, so that argument-dependent lookup from a window class never finds these
// next to a test's or a window's own helper of the same name.
namespace morva::montagem {

template <class T> T* Cria(rtl::TComponent* owner, const std::string& nome, rtl::TWinControl* pai) {
    T* c = new T(owner);
    c->SetName(nome);
    if constexpr (std::is_base_of_v<rtl::TControl, T>) {
        if (pai != nullptr) c->SetParent(pai);
    }
    return c;
}

// A button of the bar, caption over its glyph, as wide and high as the bar's buttons.
rtl::TSpeedButton* BotaoBarra(rtl::TComponent* owner, rtl::TToolBar* barra, const std::string& nome,
                              const std::string& titulo, int esquerda);
// The same with a hint that shows.
rtl::TSpeedButton* BotaoBarra(rtl::TComponent* owner, rtl::TToolBar* barra, const std::string& nome,
                              const std::string& titulo, const std::string& dica, int esquerda);

} // namespace morva::montagem
