// The host's side of the library's dialogs and modal windows: answers read from a script (or typed
// on the terminal), and the transcript of every window shown, question asked and document printed,
// with every failure of the run on record so the run can end with a status that says so.
#pragma once

#include "platform/print/DeliveryObserver.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ModalDriver.h"

#include <deque>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace host {

// One step of a script: "dialogo <resposta> [texto]" or "janela <nome> <ação> <alvo>...".
struct PassoRoteiro {
    bool janela = false;
    std::string nome;               // the window's name
    std::string resposta;           // dialogs: ok, cancelar, sim, nao, texto
    std::string texto;              // dialogs: the typed text
    std::vector<std::string> acoes; // windows: "clica X", "menu X", "digita Edit1 \"15\""...
    int linha = 0;                  // in the script file
};

// Parses a script; a line it cannot read is an error naming the line.
std::deque<PassoRoteiro> LeRoteiro(const std::string& texto);

// The script the main job runs with when none is given, and the one of a user who may only read.
extern const char* const kRoteiroDemonstracao;
extern const char* const kRoteiroSomenteLeitura;

// The words of the script, for the program's help.
extern const char* const kAjudaRoteiro;

// ---- Generic verbs -------------------------------------------------------------------------------
// What a window step does to its window's controls, by verb: "clica <controle>", "menu <item>",
// "resultado ok|cancelar|sim|nao", "digita <controle> <texto>", "tecla <tecla>", "linha <grade> <n>",
// "seleciona <grade> <n>|<CAMPO>=<valor>", "marca <caixa> sim|nao", "escolhe <lista> <item>",
// "guarda <controle> <NOME>", "confere <controle> <texto>|<CAMPO>=<valor>". A text with blanks goes in
// double quotes; "$NOME" in an action stands for what "guarda" kept under that name.
struct VerboRoteiro {
    const char* nome;
    int argumentos;
    const char* ajuda;
};
const std::vector<VerboRoteiro>& VerbosRoteiro();
// What "guarda" kept during a run, by name: a number that differs per run (the order just saved).
using VariaveisRoteiro = std::map<std::string, std::string>;
// Runs one action ("verbo arg..."); false with the reason when the window cannot take it. Without
// `variaveis` an action naming a "$NOME" or a "guarda" is refused.
bool ExecutaAcao(rtl::TCustomForm& form, const std::string& acao, std::string& motivo,
                 VariaveisRoteiro* variaveis = nullptr);
// The action with each "$NOME" replaced by its value; false naming the first one never kept.
bool SubstituiVariaveis(const std::string& acao, const VariaveisRoteiro& variaveis, std::string& resultado,
                        std::string& motivo);
// The texts a person reads on the window, by control: edits, labels, field texts, button captions.
std::map<std::string, std::string> TextosDaJanela(rtl::TCustomForm& form);
// Words of a script line; "a b" in double quotes is one word.
std::vector<std::string> PalavrasRoteiro(const std::string& linha);
// ---------------------------------------------------------------------------------------------------

// The record of a run: steps, lines, the documents this run's own jobs wrote and every failure.
class Transcricao : public rtl::DeliveryObserver {
public:
    Transcricao(std::ostream& out, std::filesystem::path pastaImpressos);
    ~Transcricao() override;
    Transcricao(const Transcricao&) = delete;
    Transcricao& operator=(const Transcricao&) = delete;

    void Passo(const std::string& texto);
    void Linha(const std::string& texto);
    // A failure of the run: shown at once and listed again at the end.
    void Falha(const std::string& texto);
    // For a user who may only read, the database's refusal of a write (ORA-01031) is what the run
    // expects: a line, not a failure. For every other user, and any other error, a failure.
    void FalhaOuRecusa(const std::string& texto);
    // What a write the database refuses leaves undone, when the library reports no error text (a
    // lookup's result code): for a user who may only read, the line it expects; else a failure.
    void FalhaSalvoSoLeitura(const std::string& texto);
    void SomenteLeitura(bool soLe) { somenteLeitura_ = soLe; }
    bool SomenteLeitura() const { return somenteLeitura_; }
    int Recusas() const { return recusas_; }
    // Documents this run's jobs wrote since the last look.
    void Impressos();
    std::ostream& Saida() { return out_; }

    const std::vector<std::string>& Falhas() const { return falhas_; }
    int FalhasDeImpressao() const { return falhasImpressao_; }
    const std::vector<std::filesystem::path>& Documentos() const { return documentos_; }
    int Passos() const { return passo_; }
    const std::filesystem::path& PastaImpressos() const { return pasta_; }

    void DocumentWritten(const std::filesystem::path& file) override;
    void DeliveryFailed(const std::string& title, const std::string& message) override;

private:
    std::ostream& out_;
    std::filesystem::path pasta_;
    std::vector<std::filesystem::path> documentos_;
    std::size_t mostrados_ = 0;
    std::vector<std::string> falhas_;
    int falhasImpressao_ = 0;
    bool somenteLeitura_ = false;
    int recusas_ = 0;
    int passo_ = 0;
    rtl::DeliveryObserver* observadorAnterior_;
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
    // The script from here on (the host's choice for the user connected, before any step ran).
    void UsaRoteiro(std::deque<PassoRoteiro> roteiro) { roteiro_ = std::move(roteiro); }
    // The host may set some before the script uses them (a date of the run, say).
    VariaveisRoteiro& Variaveis() { return variaveis_; }
    // Each step left over is a failure naming its line; after a run that stopped, one failure
    // with their count and lines.
    void FalhasDosRestantes(bool parou = false);
    int Rodados() const { return rodados_; }

private:
    void DescreveJanela(rtl::TCustomForm& form);
    void Interativo(rtl::TCustomForm& form);
    // Runs an action and writes what it changed on the window; false with the reason.
    bool Age(rtl::TCustomForm& form, const std::string& acao, std::string& motivo);

    Transcricao& t_;
    std::deque<PassoRoteiro> roteiro_;
    bool interativo_;
    std::istream& in_;
    rtl::DialogResponder* respondedorAnterior_;
    rtl::ModalDriver* pilotoAnterior_;
    VariaveisRoteiro variaveis_;
    int rodados_ = 0;
};

} // namespace host
