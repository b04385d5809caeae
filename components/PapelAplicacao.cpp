// The application role's statement, built from the settings and never shown.
#include "components/PapelAplicacao.h"

#include "platform/core/Settings.h"
#include "platform/core/SysUtils.h"

#include <cctype>

namespace morva {

namespace {

bool PalavraSimples(const std::string& s) {
    if (s.empty()) return false;
    // Taken as unsigned char because std::isalnum is undefined for the negative values an accented
    // letter gives where char is signed.
    for (unsigned char c : s)
        if (!std::isalnum(c) && c != '_') return false;
    return true;
}

} // namespace

std::string ComandoPapelAplicacao() {
    const rtl::Settings& settings = rtl::Settings::Instance();
    const std::string papel = settings.Get("role.name", "MORVA_USER");
    // The empty default fails PalavraSimples, so a missing password ends in the exception below.
    const std::string senha = settings.Get("role.password", "");
    // Both values are concatenated into the statement: "MORVA_USER" passes, while "a b" stops at
    // the space.
    if (!PalavraSimples(papel) || !PalavraSimples(senha))
        throw rtl::EDatabaseError("A senha do papel da aplicação não está configurada ou não é válida.");
    return "SET ROLE " + papel + " IDENTIFIED BY " + senha;
}

} // namespace morva
