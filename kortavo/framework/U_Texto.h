// Plain text and date routines for the fixed-column printed forms and a few order calculations.
// "Blank" is the space character alone; positions and lengths count characters, not bytes.
#pragma once

#include "platform/core/DateUtils.h"

#include <cstdint>
#include <string>

namespace kortavo {

struct TDataHoraDecomposta {
    std::uint16_t Ano = 0;
    std::uint16_t Mes = 0;
    std::uint16_t Dia = 0;
    std::uint16_t Hora = 0;
    std::uint16_t Minuto = 0;
    std::uint16_t Segundo = 0;
    std::uint16_t Milissegundo = 0;
};

std::string SomenteNumeros(const std::string& texto);
std::string AlinhaDireita(const std::string& texto, int largura);
std::string RemoveEspacos(const std::string& texto);
std::string RemoveEspacosEsquerda(const std::string& texto);
std::string RemoveEspacosDireita(const std::string& texto);
std::string ReplicaCaractere(char32_t caractere, int quantidade);
std::string ReplicaTexto(const std::string& texto, int quantidade);
std::string NomeMes(std::uint8_t mes);
TDataHoraDecomposta DecompoeDataHora(rtl::TDateTime dataHora);
std::string JustificaTexto(const std::string& texto, int largura);
double ArredondaDecimais(std::uint8_t decimais, double valor);
rtl::TDateTime PrimeiroDiaMes(rtl::TDateTime data);

} // namespace kortavo
