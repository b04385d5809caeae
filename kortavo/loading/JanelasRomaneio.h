// The load-list windows by class name, as the order list's "&Gerar Romaneio" opens them, and the
// steps of that command after its right check: the selected orders under key 2, the window
// created by class, the selection condition in its pending-list texts, shown modally and released.
#pragma once

#include "platform/vcl/Forms.h"

#include <functional>
#include <string>
#include <vector>

namespace kortavo {

using TCriaJanela = std::function<rtl::TCustomForm*(rtl::TComponent* owner)>;

// Registers a window class under its name; a later registration of the name replaces it, and an
// empty one takes it away.
void RegistraClasseJanela(const std::string& classe, TCriaJanela cria);
// A new window of the class, owned by owner, held in its global; null for an unknown name.
rtl::TCustomForm* CriaJanelaPorClasse(const std::string& classe, rtl::TComponent* owner);
bool ClasseJanelaRegistrada(const std::string& classe);

// The class the order list opens for the company's parameters.
std::string ClasseJanelaRomaneio();

// Puts the orders under key 2, opens the load-list window of the class modally over the order
// list F_DigitacaoPedido (owner: the application), and releases it.
void GeraRomaneio(const std::string& classe, const std::vector<double>& pedidos);

} // namespace kortavo

namespace kortavo {

// Ends the reading the session "Data_Base" keeps open outside an explicit transaction (statements
// there are committed as they run), so that a sequence value taken on the server's own connection
// does not leave this session reading an older state it can no longer write on.
void EncerraLeitura();

} // namespace kortavo
