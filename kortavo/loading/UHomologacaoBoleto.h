// THomologacaoBoleto: the approval record of a bank-slip account's key, with its one global
// instance; part of the bank-slip feature whose routines live outside this library.
#pragma once

#include "platform/core/Variant.h"

#include <string>

namespace kortavo {

struct THomologacaoBoleto {
    double Id_homologacao_boleto = 0;
    rtl::Variant Homologado;
    std::string Chave_boleto;
    std::string Data_chave_boleto;
    std::string Usuario_chave_boleto;
    std::string Versao_chave_boleto;
    std::string Descricao_conta;
    double Sequencial_titulo_receber = 0;
    double Id_especie_cobranca = 0;
    double sequencial_conta_corrente = 0;
};

extern THomologacaoBoleto HomologacaoBoleto;

} // namespace kortavo
