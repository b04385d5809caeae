// Private to the server packages: each package file registers its routines; helpers they share.
#pragma once

#include "server/internal/Runner.h"

#include <cstdint>
#include <string>

namespace server::internal {

void registerSetNlsParameters();
void registerPkgMorva();
void registerPkgErro();
void registerPkgInconsistenciaContabil();
void registerPkgNotificacao();
void registerDbmsOutput();
void registerConverteNumeroEmHoras();
void registerPkgPedidoCarregamento();
void registerPkgNotaSaida();
void registerPkgPedidoPagamento();
void registerPkgNotaFiscalVariaveis();
void registerFormataDocumento();
void registerPkgAlcadaLimiteCredito();

// What MORVA.PKG_ERRO.MENSAGEM_ERRO shows for a technical message.
std::string userErrorText(const std::string& message);

// The "ORA-06512: at ..." place of a package routine: "\"MORVA.PKG_NOTIFICACAO\", line 12".
std::string packageLine(const std::string& package, int line);

// A routine's argument as an integer: integers, whole reals and integer text; false otherwise.
bool integerArg(const Value& v, std::int64_t& out);

} // namespace server::internal
