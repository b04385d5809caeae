// The host's side of the library's dialogs and modal windows: answers read from a script (or typed
// on the terminal), and the transcript of every window shown, question asked and document printed.
#pragma once

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ModalDriver.h"

#include <deque>
#include <filesystem>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

namespace host {

// One step of a script: "dialogo <resposta> [texto]" or "janela <nome> <ação> <alvo> ...".
struct PassoRoteiro {
    bool janela = false;
    std::string nome;               // the window's name
    std::string resposta;           // dialogs: ok, cancelar, sim, nao, texto
    std::string texto;              // dialogs: the typed text
    std::vector<std::string> acoes; // windows: "clica X", "menu X", "resultado ok"
    int linha = 0;                  // in the script file
};

// Parses a script; a line it cannot read is an error naming the line.
std::deque<PassoRoteiro> LeRoteiro(const std::string& texto);

// The script the main job runs with when none is given.
extern const char* const kRoteiroDemonstracao;

class Transcricao {
public:
    Transcricao(std::ostream& out, std::filesystem::path pastaImpressos);
    void Passo(const std::string& texto);
    void Linha(const std::string& texto);
    // Documents that appeared in the print folder since the last look.
    void Impressos();
    std::ostream& Saida() { return out_; }

private:
    std::ostream& out_;
    std::filesystem::path pasta_;
    std::set<std::string> vistos_;
    int passo_ = 0;
};

// Answers dialogs and runs modal windows, from the script or from the terminal.
class Respondedor : public rtl::DialogResponder, public rtl::ModalDriver {
public:
    Respondedor(Transcricao& transcricao, std::deque<PassoRoteiro> roteiro, bool interativo,
                std::istream& entrada);
    ~Respondedor() override;
    Respondedor(const Respondedor&) = delete;
    Respondedor& operator=(const Respondedor&) = delete;

    rtl::DialogAnswer Answer(const rtl::DialogRequest& request) override;
    void Run(rtl::TCustomForm& form) override;
    int Restantes() const { return static_cast<int>(roteiro_.size()); }

private:
    void DescreveJanela(rtl::TCustomForm& form);
    bool Executa(rtl::TCustomForm& form, const std::string& acao);
    void Interativo(rtl::TCustomForm& form);

    Transcricao& t_;
    std::deque<PassoRoteiro> roteiro_;
    bool interativo_;
    std::istream& in_;
    rtl::DialogResponder* respondedorAnterior_;
    rtl::ModalDriver* pilotoAnterior_;
};

} // namespace host
