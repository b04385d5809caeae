// The taxpayer registry as a double for the order list's own registry client: one answer code and
// text, or a failure, with the documents it was asked about.
#pragma once

#include "kortavo/loading/U_SEFAZ.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace kortavo::testing {

class RegistroFalso : public IConsultaCadastro {
public:
    RegistroFalso(int codigo, std::string xml, bool falha = false) : codigo_(codigo), falha_(falha) {
        cadastro_.XML = std::move(xml);
    }
    int ConsultaCNPJ(double, const std::string& CNPJ, const std::string& UF) override {
        if (consultas != nullptr) consultas->push_back(CNPJ + "/" + UF);
        if (falha_) throw std::runtime_error("gateway caiu");
        return codigo_;
    }
    int ConsultaNovoCNPJ(double, const std::string&) override { return codigo_; }
    const TXMLCadastro& Cadastro() const override { return cadastro_; }
    std::vector<std::string>* consultas = nullptr;

private:
    int codigo_;
    bool falha_;
    TXMLCadastro cadastro_;
};

} // namespace kortavo::testing
