// The framework's component-building helpers.
#include "components/Montagem.h"

namespace morva::montagem {

// Builds tool bar buttons on top of Cria, taking their size from the bar as it stands at the call,
// so a non-null bar needs its button sizes set beforehand.
rtl::TSpeedButton* BotaoBarra(rtl::TComponent* owner, rtl::TToolBar* barra, const std::string& nome,
                              const std::string& titulo, int esquerda) {
    auto* b = Cria<rtl::TSpeedButton>(owner, nome, barra);
    b->SetCaption(titulo);
    b->Layout = rtl::blGlyphTop;
    b->SetBounds(esquerda, 0, barra->ButtonWidth, barra->ButtonHeight);
    return b;
}

// Delegates placement to the plain overload and only adds the hint.
rtl::TSpeedButton* BotaoBarra(rtl::TComponent* owner, rtl::TToolBar* barra, const std::string& nome,
                              const std::string& titulo, const std::string& dica, int esquerda) {
    auto* b = BotaoBarra(owner, barra, nome, titulo, esquerda);
    b->SetHint(dica);
    b->SetShowHint(true);
    return b;
}

} // namespace morva::montagem
