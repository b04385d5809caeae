// Runs a program of the build as a user would from a shell and keeps what it printed (standard output
// and error together) and its exit status.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace host_testes {

namespace fs = std::filesystem;

struct Execucao {
    int saida = -1;
    std::string texto;
};

inline std::string Aspas(const std::string& s) {
    std::string r = "'";
    for (char c : s)
        r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

inline std::string Comando(const fs::path& programa, const std::vector<std::string>& argumentos) {
    std::string comando = Aspas(programa.string());
    for (const std::string& a : argumentos)
        comando += " " + Aspas(a);
    return comando + " 2>&1";
}

inline Execucao Fecha(FILE* p) {
    Execucao e;
    if (p == nullptr) return e;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
        e.texto.append(buffer, n);
    const int estado = ::pclose(p);
    e.saida = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    return e;
}

// Standard output and error of the program, run through the shell with each argument quoted.
inline Execucao Roda(const fs::path& programa, const std::vector<std::string>& argumentos) {
    return Fecha(::popen(Comando(programa, argumentos).c_str(), "r"));
}

} // namespace host_testes
