// The library's boundary with its host: the application object, the start-up block run at load
// and the four functions the host calls by name.
#pragma once

#include "platform/vcl/Application.h"

#include <cstdint>

#define MELVANTA_EXPORT __attribute__((visibility("default")))

namespace melvanta {

// The library's own application object: it owns the single instances and every window.
extern rtl::TApplication* Application;

// Creates the single instances; run once the library's static initialisation is done.
void IniciaBiblioteca();

} // namespace melvanta

extern "C" {

// Third argument: a zero-terminated Windows-1252 text of name=value lines.
MELVANTA_EXPORT void ZIRezeDA(std::int32_t Reservado1, std::int32_t Reservado2, const char* Parametros);
MELVANTA_EXPORT void SetEmpresa(double codigo_empresa);
MELVANTA_EXPORT void Ex_F_ParametrosVenda(void* Aplicacao, bool Modal);
MELVANTA_EXPORT void LibExit();
}
