// The run shared by the guide layouts that print the observation one memo line per printed line:
// rows with their page totals, one fill line, the memo lines with their label, a frame closing
// every page, and the memo given its own text back however the run ends.
#pragma once

#include "kortavo/guides/U_ImpressaoGuia.h"

#include <functional>
#include <string>

namespace kortavo::guia {

// A column of the report's current row as text.
inline std::string Campo(TF_CertificadoInspecao& j, const char* nome) {
    return j.Q_Relatorio->FieldByName(nome)->AsString();
}

struct LayoutLinhasMemo {
    int PrimeiraLinha = 0;
    int LinhasPorPagina = 0;
    ColunasItem Item;
    // Volumes and packing (NUMERO_VOLUMES, EMBALAGEM) instead of quantity and nature.
    bool Volumes = false;
    int ColunaPreenchimento = 0;
    int LarguraPreenchimento = 74;
    int ColunaRotulo = 0;
    int ColunaObservacao = 0;
    rtl::TTipoFonte FonteObservacao = rtl::comp17;
    // A memo line as it prints after its leading blank.
    std::function<std::string(const std::string&)> AjustaLinha;
};

// Memo1 gets the given text back when the run leaves, by its end or by an error.
class GuardaMemo {
public:
    GuardaMemo(rtl::TMemo& memo, std::string texto) : memo_(memo), texto_(std::move(texto)) {}
    ~GuardaMemo() { memo_.SetText(texto_); }
    GuardaMemo(const GuardaMemo&) = delete;
    GuardaMemo& operator=(const GuardaMemo&) = delete;

private:
    rtl::TMemo& memo_;
    std::string texto_;
};

// The memo text with the first row's certificate observation after one blank, when it has one.
std::string MemoComObservacao(const TF_CertificadoInspecao& janela, const std::string& memo);

// Rows, fill line, memo lines and the last page's frame; `moldura` prints the frame of the page
// with its totals.
void ImprimeGuiaLinhasMemo(TF_CertificadoInspecao& janela, rtl::TRDprint& impressora, Pagina& p,
                           const LayoutLinhasMemo& l, const std::function<void()>& moldura);

// The edit's text as typed when it holds more than blanks, else the report's value.
std::string EditOuAparado(const rtl::TEdit* edit, const std::string& coluna);

// The first n characters of a text.
std::string Primeiros(const std::string& texto, int n);

} // namespace kortavo::guia
