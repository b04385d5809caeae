// The memo-slices observation form of the guide print run: fixed-width cuts of the memo's text.
#include "kortavo/certificates/U_CertificadoInspecao.h"
#include "kortavo/guides/U_ImpressaoGuia.h"
#include "platform/core/SysUtils.h"
#include "platform/core/Unicode.h"

namespace kortavo::guia {

std::string CortaFatia(std::u32string& texto, int largura, const std::string& preenche) {
    const auto w = static_cast<std::size_t>(largura);
    const std::u32string padrao = rtl::Utf8ToChars(preenche);
    for (std::size_t i = 0; texto.size() < w && !padrao.empty(); ++i)
        texto.push_back(padrao[i % padrao.size()]);
    std::u32string fatia = texto.substr(0, w);
    texto.erase(0, fatia.size());
    return rtl::CharsToUtf8(fatia);
}

std::string FatiaImpressa(TF_CertificadoInspecao& janela, const std::string& fatia) {
    return RetiraQuebraLinha(janela, rtl::Trim(fatia));
}

} // namespace kortavo::guia
