// Fuzzes the card checkout's answer readers and the JSON field search.
#include "kortavo/loading/Cielo.API.Respostas.h"
#include "platform/core/SysUtils.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string texto(reinterpret_cast<const char*>(data), size);
    (void)kortavo::getCamposJsonString(texto, "orderNumber");
    (void)kortavo::RetornaStatusPagamento(texto);
    // A fixed moment, noon of its day, in place of the clock, so the same input gives the same run
    // each time.
    const rtl::TDateTime agora(46000.5);
    // Each reader gets its own try, so a refusal by one does not keep the next from running. Other
    // exception types escape and stop the fuzzer, as does whatever the two calls above throw.
    auto tenta = [](auto&& leitura) {
        try {
            leitura();
        } catch (const rtl::Exception&) {
        }
    };
    tenta([&] { (void)kortavo::LeRetornoLink(texto, agora); });
    tenta([&] { (void)kortavo::LeRetornoPagamentoLink(texto); });
    tenta([&] { (void)kortavo::LeRetornoPagamentoOrderNumber(texto); });
    tenta([&] { (void)kortavo::LeRetornoTransacao(texto, true); });
    tenta([&] { (void)kortavo::ISO8601ParaLocal(texto); });
    return 0;
}
