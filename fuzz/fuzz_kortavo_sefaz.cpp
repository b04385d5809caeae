// Fuzzes the registry gateway's answer reader and the several-registrations walk.
#include "kortavo/loading/SEFAZ.Respostas.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string texto(reinterpret_cast<const char*>(data), size);
    // Stands in for the city look-up without a database: code "123" and state "SP" give "123/SP",
    // so each pair gets an answer.
    const kortavo::TBuscaCidade cidades = [](const std::string& codigo, const std::string& uf) {
        return codigo + "/" + uf;
    };
    (void)kortavo::LeRespostaCadastro(texto, cidades);
    // Made anew for each input, so nothing carries over from the last one.
    kortavo::TXMLCadastro cadastro;
    (void)kortavo::PercorreCadastros(texto, "123", cidades, cadastro);
    (void)kortavo::DecodificaHTML(texto);
    return 0;
}
