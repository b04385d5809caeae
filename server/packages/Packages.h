// Private to the server packages: each package file registers its routines; helpers they share.
#pragma once

#include "server/internal/Runner.h"

#include <cstdint>
#include <string>
#include <vector>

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
void registerPkgClienteAcumuloDebito();
void registerFormataDocumento();
void registerPkgAlcadaLimiteCredito();

// The routines of scheduled jobs that have no work of their own in this server: each call is
// recorded (routine, current company, arguments, time) in MORVA.ROTINA_AGENDADA_CHAMADA.
void recordScheduledCall(StatementRunner& runner, const std::string& routine, const std::vector<Value>& args);
RoutineInfo recordedRoutine(const std::string& routine, int minArgs, int maxArgs);

// What MORVA.PKG_ERRO.MENSAGEM_ERRO shows for a technical message.
std::string userErrorText(const std::string& message);

// The "ORA-06512: at ..." place of a package routine: "\"MORVA.PKG_NOTIFICACAO\", line 12".
std::string packageLine(const std::string& package, int line);

// A routine's argument as an integer: integers, whole reals and integer text; false otherwise.
bool integerArg(const Value& v, std::int64_t& out);

} // namespace server::internal
