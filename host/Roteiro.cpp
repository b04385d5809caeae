// Script answers and the transcript: each dialog and modal window of the library is printed as
// it comes, answered by the next step of the script (or by the person at the terminal), and every
// document this run's jobs wrote is named. What did not go as scripted is a failure of the run.
#include "host/Roteiro.h"

#include "platform/core/SysUtils.h"
#include "platform/data/DB.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/cxGrid.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>

namespace host {

// Order in this text follows nesting, not just time: Respondedor takes steps from the front and
// removes a window's step before acting on it. While "clica B_Novo" is still running, the header
// window opens and finds its own step next; its "clica b_representante" in turn opens
// F_PesquisaGlobal5, whose step comes after that. Moving a block therefore changes which window
// meets which step. The list's later "$PEDIDO" works because the header's "guarda" has run by
// then. In this raw string a trailing backslash is a plain character that LeRoteiro reads as a
// continuation.
const char* const kRoteiroDemonstracao = R"roteiro(# Answers of the demonstration run, in the order the library asks.
# A new order: the list's "Novo" opens the header window (its steps follow), then the list is
# searched by the number the header kept, the order found is checked closed and printed twice
# through the list's print options.
janela F_DigitacaoPedido clica B_Novo \
  escolhe ComboCampo "Número Pedido" escolhe ComboOperador = digita Word_Search $PEDIDO \
  tecla Word_Search enter \
  confere view_Pedido NUMERO_PEDIDO=$PEDIDO confere view_Pedido SITUACAO_PED=Aprovado \
  clica B_Print clica B_Print \
  clica B_Sair
# The header: representative from its lookup, category and customer typed (the customer's exit
# brings its price table and species, checked), delivery date, condition; leaving the condition
# starts item entry. Then saved and closed: the window leaves by itself.
janela F_DigitacaoPedidoDetalhe guarda DBTextNumeroPedido PEDIDO clica b_representante \
  digita DBEdit3 1 digita DBEdit4 101 tecla DBEdit4 tab confere DBEdit5 101 confere DBEdit11 1 \
  marca CheckBox1 sim digita AdrockDBDateTimeEdit1 $ENTREGA \
  digita DBEdit6 028 tecla DBEdit6 tab \
  clica B_Grava
janela F_PesquisaGlobal5 seleciona DBGrid1 Código=201 clica B_OK
# Two items: Enter on the price saves the first and starts the next; "Grava" saves the second.
janela F_DigitacaoPedidoDetalheProduto digita Codigo_Produto 1001 digita DBEdit2 10 tecla DBEdit3 enter \
  digita Codigo_Produto 3001 digita DBEdit2 4 clica B_Grava
dialogo sim
# The list's search by number opens the order found: closed, it offers "&Reabrir".
janela F_DigitacaoPedidoDetalhe confere DBTextNumeroPedido $PEDIDO confere B_FecharPedido &Reabrir clica B_Sair
# The print options of the order found: "Venda", then "Venda (Matricial)", each sent to the printer.
janela F_DigitacaoPedidoParametroRelatorio escolhe RadioGroup1 Venda clica B_Imprime resultado ok
dialogo ok
janela F_DigitacaoPedidoParametroRelatorio escolhe RadioGroup1 "Venda (Matricial)" clica B_Imprime \
  resultado ok
dialogo ok
# The error window: copy the technical text, then OK.
janela F_Erro menu Copiarinformaestcnicas1 clica SpeedButton1
# The accounting inconsistencies: print the report, then leave.
janela F_ProcessarContabilizacaoInconsistencia clica B_Imprime clica B_Sair
# After LibExit the platform's own box reports the error.
dialogo ok
)roteiro";

// This script uses no "guarda", so no action in it may name a "$" variable that the run did not
// set beforehand. Windows that show the database's refusal need no step here: Run counts them as
// refusals when the run is read-only.
const char* const kRoteiroSomenteLeitura = R"roteiro(# Answers of the demonstration run of a user who may only read: the new order's list is opened
# and left (the user may not type an order: "Novo" is disabled); then the error window and the
# accounting inconsistencies' report, as in the default script.
janela F_DigitacaoPedido clica B_Sair
janela F_Erro menu Copiarinformaestcnicas1 clica SpeedButton1
janela F_ProcessarContabilizacaoInconsistencia clica B_Imprime clica B_Sair
dialogo ok
)roteiro";

namespace {

std::vector<std::string> Palavras(const std::string& linha) {
    return PalavrasRoteiro(linha);
}

// The pointer goes into the static list of VerbosRoteiro and stays valid for the rest of the run,
// so callers keep it without copying. An unknown name gives null, which LeRoteiro turns into an
// exception and ExecutaAcao into a refused action.
const VerboRoteiro* Verbo(const std::string& nome) {
    for (const VerboRoteiro& v : VerbosRoteiro())
        if (nome == v.nome) return &v;
    return nullptr;
}

// An action as the transcript shows it and Executa reads it back: words with blanks quoted.
std::string Acao(const std::vector<std::string>& p, std::size_t de, std::size_t n) {
    // The caller must make sure that `de + n` does not pass the end of `p`; LeRoteiro checks the
    // verb's argument count first.
    std::string out;
    for (std::size_t i = de; i < de + n; ++i) {
        // ExecutaAcao splits this text again and demands an exact word count. Without the quotes,
        // "escolhe ComboCampo Número Pedido" would come back as four words instead of three and be
        // refused; an empty word would vanish altogether.
        const bool aspas = p[i].empty() || p[i].find_first_of(" \t\"") != std::string::npos;
        out += (out.empty() ? "" : " ") + (aspas ? "\"" + p[i] + "\"" : p[i]);
    }
    return out;
}

// Line breaks of a shown text as the transcript prints them.
std::string UmaLinha(const std::string& texto) {
    // The two-character break goes first, so a "\r\n" becomes one mark; the second pass then finds
    // just the single "\n" that remain.
    std::string s = rtl::StringReplace(texto, "\r\n", " | ", rtl::rfReplaceAll);
    return rtl::StringReplace(s, "\n", " | ", rtl::rfReplaceAll);
}

// An answer or a window's result in the script's words; a number no word names stays a number.
std::string NomeDoResultado(int resultado) {
    switch (resultado) {
    case rtl::mrOk:
        return "ok";
    case rtl::mrCancel:
        return "cancelar";
    case rtl::mrYes:
        return "sim";
    case rtl::mrNo:
        return "nao";
    default:
        return std::to_string(resultado);
    }
}

// What a dialog asks, as the transcript names it: its text, or for the printer dialogs their name.
std::string OQuePergunta(const rtl::DialogRequest& pedido) {
    std::string nome;
    if (pedido.Kind == rtl::TDialogKind::Print) nome = "diálogo de impressão";
    if (pedido.Kind == rtl::TDialogKind::PrinterSetup) nome = "configuração da impressora";
    // A text takes precedence over the dialog's kind, so a printer dialog that has a text is shown
    // by it. A dialog of another kind with no text appears as a pair of empty quotes.
    if (nome.empty() || !pedido.Text.empty()) return "\"" + UmaLinha(pedido.Text) + "\"";
    return nome + (pedido.Caption.empty() ? "" : " \"" + UmaLinha(pedido.Caption) + "\"");
}

// The value -1 marks a word that is no answer: LeRoteiro rejects the step, Answer falls back to
// the default and the verb "resultado" fails. "texto" counts as OK because the typed text travels
// apart, in the answer's Value.
int Resultado(const std::string& resposta) {
    if (resposta == "ok" || resposta == "texto") return rtl::mrOk;
    if (resposta == "cancelar") return rtl::mrCancel;
    if (resposta == "sim") return rtl::mrYes;
    if (resposta == "nao") return rtl::mrNo;
    return -1;
}

// Four buttons have a word in the script, and they are listed in this fixed order whatever the
// dialog's own: a question with Yes, No and Cancel shows "sim/nao/cancelar". Another kind of
// button is left out of the text.
std::string Botoes(const rtl::TMsgDlgButtons& botoes) {
    struct Nome {
        rtl::TMsgDlgBtn botao;
        const char* texto;
    };
    std::string out;
    for (const Nome& n : {Nome{rtl::mbYes, "sim"}, Nome{rtl::mbNo, "nao"}, Nome{rtl::mbOK, "ok"},
                          Nome{rtl::mbCancel, "cancelar"}})
        if (botoes.Contains(n.botao)) out += (out.empty() ? "" : "/") + std::string(n.texto);
    return out;
}

// The answer nobody scripted: the safe one of the buttons offered.
int RespostaPadrao(const rtl::TMsgDlgButtons& botoes) {
    // The order of the tests decides. OK without Cancel is taken as a plain notice and
    // acknowledged; otherwise No wins over Cancel, and Cancel over OK. So Yes/No/Cancel gives No,
    // OK/Cancel gives Cancel, and a dialog with none of these buttons gets OK.
    if (botoes.Contains(rtl::mbOK) && !botoes.Contains(rtl::mbCancel)) return rtl::mrOk;
    if (botoes.Contains(rtl::mbNo)) return rtl::mrNo;
    if (botoes.Contains(rtl::mbCancel)) return rtl::mrCancel;
    return rtl::mrOk;
}

// The start of a job's file names: its title with what a file name cannot hold replaced.
std::string RaizDoArquivo(const std::string& titulo) {
    std::string raiz;
    for (char c : titulo) {
        // Where char is signed, the bytes of an accented UTF-8 letter are negative and would pass
        // the test for control characters below 0x20. The unsigned copy keeps "Março" whole, while
        // "Pedido 1/2" becomes "Pedido 1_2".
        const auto u = static_cast<unsigned char>(c);
        raiz += (u < 0x20 || c == '/' || c == '\\') ? '_' : c;
    }
    return raiz;
}

// The rows of a data grid (a lookup's, say), its first columns, the current row marked; the
// current row stays where it was.
void DescreveGrade(Transcricao& t, rtl::TCustomDBGrid& grade) {
    // A grid without a source, without a dataset or with a closed one prints nothing, not even its
    // heading.
    rtl::TDataSet* dados = grade.DataSource() ? grade.DataSource()->DataSet() : nullptr;
    if (dados == nullptr || !dados->Active()) return;
    constexpr int kColunas = 4, kLinhas = 20;
    std::string titulos;
    for (int i = 0; i < dados->FieldCount() && i < kColunas; ++i)
        titulos += (i ? " | " : "") + dados->Fields[i]->FieldName;
    t.Linha("  " + grade.Name() + ": " + titulos);
    rtl::Dispatch(&grade, [&] {
        // Reading the rows moves the dataset's own cursor, which the window's bound controls
        // share. The bookmark taken here is what brings the window back to its row after the loop.
        const rtl::TBookmark atual = dados->GetBookmark();
        int n = 0;
        for (dados->First(); !dados->Eof() && n < kLinhas; dados->Next(), ++n) {
            std::string linha;
            for (int i = 0; i < dados->FieldCount() && i < kColunas; ++i)
                linha += (i ? " | " : "") + dados->Fields[i]->AsString();
            t.Linha("    " + linha);
        }
        // The loop ends either at the end of the data or at the row limit, and Eof tells which: a
        // lookup with 25 rows prints 20 and then the dots.
        if (!dados->Eof()) t.Linha("    ...");
        if (dados->BookmarkValid(atual)) dados->GotoBookmark(atual);
    });
}

} // namespace

// Turns a script into the queue that Respondedor consumes from the front. The first malformed step
// raises an exception naming its line, so a caller gets the whole queue or none of it. Form is
// checked here: known verbs and enough arguments. Whether a window has the named control, or a "$"
// name has a value, shows only when the action runs.
std::deque<PassoRoteiro> LeRoteiro(const std::string& texto) {
    std::deque<PassoRoteiro> passos;
    std::istringstream in(texto);
    int numero = 0;
    for (std::string linha; std::getline(in, linha);) {
        // Blank and comment lines count too, so the number in a message is the line as seen in an
        // editor.
        ++numero;
        std::string limpa = rtl::Trim(linha);
        if (limpa.empty() || limpa[0] == '#') continue;
        // A step ending in "\" goes on on the next line; it is named by its first line.
        const int primeira = numero;
        while (!limpa.empty() && limpa.back() == '\\' && std::getline(in, linha)) {
            ++numero;
            limpa = rtl::Trim(limpa.substr(0, limpa.size() - 1)) + " " + rtl::Trim(linha);
        }
        if (!limpa.empty() && limpa.back() == '\\') limpa = rtl::Trim(limpa.substr(0, limpa.size() - 1));
        const std::vector<std::string> p = Palavras(limpa);
        PassoRoteiro passo;
        passo.linha = primeira;
        // The answer word is checked at reading time, so Answer can use Resultado on a stored step
        // without meeting -1.
        if (p[0] == "dialogo" && p.size() >= 2 && Resultado(p[1]) >= 0) {
            passo.resposta = p[1];
            if (p[1] == "texto") {
                // The text is cut from the line itself, not from the split words, so that blanks
                // inside it and quotation marks survive. The 5 is the length of "texto".
                const std::size_t at = limpa.find("texto");
                passo.texto = rtl::Trim(limpa.substr(at + 5));
            }
        } else if (p[0] == "janela" && p.size() >= 3) {
            passo.janela = true;
            passo.nome = p[1];
            // No increment in the loop head: the index moves by the size of the action just read,
            // one verb plus its arguments, and so lands on the next verb.
            for (std::size_t i = 2; i < p.size();) {
                const VerboRoteiro* v = Verbo(p[i]);
                if (v == nullptr)
                    throw rtl::Exception("Roteiro, linha " + std::to_string(primeira) +
                                         ": ação desconhecida \"" + p[i] + "\".");
                // `i` is the verb's place and `i + argumentos` that of its last argument, which
                // must exist. For "janela X digita DBEdit2" there are four words, the verb is at 2
                // and needs 2 arguments: 4 is not below 4, so the step is refused.
                if (i + static_cast<std::size_t>(v->argumentos) >= p.size())
                    throw rtl::Exception("Roteiro, linha " + std::to_string(primeira) + ": \"" + p[i] +
                                         "\" pede " + v->ajuda + ".");
                passo.acoes.push_back(Acao(p, i, static_cast<std::size_t>(v->argumentos) + 1));
                i += static_cast<std::size_t>(v->argumentos) + 1;
            }
        } else {
            throw rtl::Exception("Roteiro, linha " + std::to_string(primeira) +
                                 ": esperado \"dialogo <resposta>\" ou "
                                 "\"janela <nome> <ação> <alvo>...\".");
        }
        passos.push_back(std::move(passo));
    }
    return passos;
}

// ---------------------------------------------------------------------------------------------

Transcricao::Transcricao(std::ostream& out, std::filesystem::path pastaImpressos)
    : out_(out), pasta_(std::move(pastaImpressos)), observadorAnterior_(rtl::InstallDeliveryObserver(this)) {}

// The constructor made this object the delivery observer and kept the one before it. Putting that
// one back stops the printing layer from calling a destroyed transcript; nested transcripts must
// therefore end in the reverse order of their creation.
Transcricao::~Transcricao() {
    rtl::InstallDeliveryObserver(observadorAnterior_);
}

// Documents not yet named are listed before the new heading, so that they stand under the step
// that printed them.
void Transcricao::Passo(const std::string& texto) {
    Impressos();
    out_ << "\n[" << ++passo_ << "] " << texto << "\n";
    out_.flush();
}

// Flushing at every line leaves the transcript complete up to the last message even if a later
// library call ends the process.
void Transcricao::Linha(const std::string& texto) {
    out_ << "    " << texto << "\n";
    out_.flush();
}

// A failure is recorded and printed but nothing is thrown: the caller goes on and must return by
// itself if it cannot continue.
void Transcricao::Falha(const std::string& texto) {
    falhas_.push_back(texto);
    Linha("FALHA: " + texto);
}

void Transcricao::FalhaOuRecusa(const std::string& texto) {
    // Oracle names a function the user may not execute an invalid identifier.
    const bool recusa = texto.find("ORA-01031") != std::string::npos ||
                        (texto.find("ORA-00904") != std::string::npos && texto.find("\"MORVA") != std::string::npos);
    // Both conditions are needed. For a user with write access the same error is a real failure,
    // and for a read-only user another error is too. An ORA-00904 counts as a refusal only when
    // the message also holds a quoted name beginning with MORVA, so an ordinary wrong column name
    // still fails the run.
    if (somenteLeitura_ && recusa) {
        ++recusas_;
        Linha("recusado pelo banco, como o usuário só lê: " + texto);
        return;
    }
    Falha(texto);
}

// Unlike FalhaOuRecusa, this looks at no error text: the caller states that the missing result is
// what follows from a user who cannot write.
void Transcricao::FalhaSalvoSoLeitura(const std::string& texto) {
    if (!somenteLeitura_) return Falha(texto);
    ++recusas_;
    Linha("como o usuário só lê, sem gravar: " + texto);
}

// `mostrados_` is the index of the first document not yet named, and it stays at or below the size
// of `documentos_`. Repeated calls are harmless, since each document is printed once.
void Transcricao::Impressos() {
    for (; mostrados_ < documentos_.size(); ++mostrados_)
        Linha("impresso: " + documentos_[mostrados_].string());
}

// The file is only noted here and named later by Impressos. That delay is what lets DeliveryFailed
// take it back when the same delivery fails after writing.
void Transcricao::DocumentWritten(const std::filesystem::path& file) {
    documentos_.push_back(file);
}

void Transcricao::DeliveryFailed(const std::string& title, const std::string& message) {
    ++falhasImpressao_;
    // A delivery that wrote its files and then failed (the queue refused it) wrote them just before
    // saying so: they are not this run's printed documents.
    std::string deixados;
    const std::string raizTitulo = RaizDoArquivo(title);
    std::string base;
    // Walks back from the newest file and stops at those already named in the transcript, which
    // keeps `mostrados_` valid. For the title "Nota" with "Nota-6.pdf", "Nota-7.pdf" and
    // "Nota-7.txt" waiting, the first round takes "Nota-7.txt" and fixes the base "Nota-7"; the
    // second takes "Nota-7.pdf"; "Nota-6" differs from the base and stays as a printed document.
    while (documentos_.size() > mostrados_) {
        const std::string nome = documentos_.back().stem().string();
        const std::size_t traco = nome.rfind('-');
        if (traco == std::string::npos || (!base.empty() && nome != base)) break;
        const std::string raiz = nome.substr(0, traco);
        // The part before the last hyphen and the title are compared as prefixes in both
        // directions, so a file name that holds only the start of a long title still matches. An
        // empty root would match any title and is excluded.
        if (raiz.empty() || (raizTitulo.rfind(raiz, 0) != 0 && raiz.rfind(raizTitulo, 0) != 0)) break;
        base = nome;
        // Files are met newest first, so each is put in front of the list to name them in the
        // order they were written.
        deixados = documentos_.back().string() + (deixados.empty() ? "" : ", ") + deixados;
        documentos_.pop_back();
    }
    Falha("a impressão de \"" + title + "\" falhou: " + message +
          (deixados.empty() ? "" : " (arquivos gravados, não impressos: " + deixados + ")"));
}

// ---------------------------------------------------------------------------------------------

Respondedor::Respondedor(Transcricao& transcricao, std::deque<PassoRoteiro> roteiro, bool interativo,
                         std::istream& entrada)
    : t_(transcricao), roteiro_(std::move(roteiro)), interativo_(interativo), in_(entrada) {
    // One object takes both roles, dialogs and modal windows, because both draw on the same queue
    // of steps. The previous holders are kept and come back in the destructor, so the object must
    // outlive any library call that may ask something.
    respondedorAnterior_ = rtl::InstallDialogResponder(this);
    pilotoAnterior_ = rtl::InstallModalDriver(this);
}

Respondedor::~Respondedor() {
    rtl::InstallDialogResponder(respondedorAnterior_);
    rtl::InstallModalDriver(pilotoAnterior_);
}

// Gives one answer from the terminal, from the script or by default, in that order of precedence.
// A question without a step gets the default and a note in the transcript but is not counted as a
// failure, unlike a window without a step in Run.
rtl::DialogAnswer Respondedor::Answer(const rtl::DialogRequest& request) {
    t_.Linha(std::string("pergunta (") + rtl::DialogKindName(request.Kind) + "): " + OQuePergunta(request) +
             " [" + Botoes(request.Buttons) + "]");
    rtl::DialogAnswer resposta;
    if (interativo_) {
        t_.Saida() << "    resposta? ";
        t_.Saida().flush();
        std::string linha;
        // A closed terminal gives an empty line, which has no words and so ends in the default
        // answer. An unknown word does the same; the person is not asked again.
        if (!std::getline(in_, linha)) linha.clear();
        t_.Linha("lido: " + linha);
        const std::vector<std::string> p = Palavras(linha);
        const int r = p.empty() ? -1 : Resultado(p[0]);
        resposta.Result = r >= 0 ? r : RespostaPadrao(request.Buttons);
        if (!p.empty() && p[0] == "texto") resposta.Value = rtl::Trim(linha.substr(linha.find("texto") + 5));
    } else if (!roteiro_.empty() && !roteiro_.front().janela) {
        // Reached only when the front step is for a dialog. A window's step at the front stays in
        // place, so an unexpected question does not use it up. The step is copied because
        // pop_front destroys the element; its text goes out as written, without replacing "$"
        // names.
        const PassoRoteiro passo = roteiro_.front();
        roteiro_.pop_front();
        ++rodados_;
        resposta.Result = Resultado(passo.resposta);
        resposta.Value = passo.texto;
    } else {
        resposta.Result = RespostaPadrao(request.Buttons);
        t_.Linha("(sem resposta no roteiro: a resposta segura)");
    }
    t_.Linha("respondido: " + NomeDoResultado(resposta.Result) +
             (resposta.Value.empty() ? "" : " \"" + resposta.Value + "\""));
    return resposta;
}

void Respondedor::DescreveJanela(rtl::TCustomForm& form) {
    t_.Linha("janela: " + form.Name() + " (" + form.ClassName() + ") \"" + form.Caption() + "\"");
    // At the terminal the person reads every text of the window before acting on it.
    if (interativo_)
        for (const auto& [nome, texto] : TextosDaJanela(form))
            t_.Linha("  " + nome + ": \"" + texto + "\"");
    for (rtl::TComponent* c : form.ComponentList()) {
        if (auto* memo = dynamic_cast<rtl::TMemo*>(c)) {
            // At the terminal the memo's text has already been listed among the window's texts
            // just above, so it is printed here only for a scripted run.
            if (!interativo_) t_.Linha("  " + memo->Name() + ": \"" + UmaLinha(memo->Text()) + "\"");
        } else if (auto* view = dynamic_cast<rtl::TcxCustomGridTableView*>(c)) {
            // A column without a title (a check box, a colour mark) is left out, heading and cells.
            std::vector<int> colunas;
            // Column indexes are kept rather than titles, so that the heading and the cells of
            // every record are built from the same columns and line up.
            for (int i = 0; i < view->ColumnCount(); ++i)
                if (!rtl::Trim(view->Columns(i)->Caption).empty()) colunas.push_back(i);
            std::string titulos;
            for (std::size_t k = 0; k < colunas.size(); ++k)
                titulos += (k ? " | " : "") + view->Columns(colunas[k])->Caption;
            t_.Linha("  " + view->Name() + ": " + titulos);
            view->ForEachShownRecord([&](rtl::TcxCustomGridRecord& r) {
                std::string linha;
                for (std::size_t k = 0; k < colunas.size(); ++k)
                    linha += (k ? " | " : "") + r.DisplayTexts(colunas[k]);
                t_.Linha("    " + linha);
            });
            if (view->OptionsView.Footer && view->ColumnCount() > 0)
                t_.Linha("  rodapé: " + view->DataController().FooterText(view->Columns(0)));
        } else if (auto* grade = dynamic_cast<rtl::TCustomDBGrid*>(c)) {
            DescreveGrade(t_, *grade);
        }
    }
}

// Runs one action and prints the difference it made to the window's texts. An action that opens
// another modal window returns after that window has closed, so the inner window's lines appear
// between the action and its changes. On refusal it returns false with the reason in `motivo`, and
// leaves it to the caller to decide whether that is a failure.
bool Respondedor::Age(rtl::TCustomForm& form, const std::string& acao, std::string& motivo) {
    const std::map<std::string, std::string> antes = TextosDaJanela(form);
    const bool ok = ExecutaAcao(form, acao, motivo, &variaveis_);
    // "guarda" takes exactly two arguments, so after a success the last word is the variable's
    // name and its value is present.
    if (ok && rtl::Trim(acao).rfind("guarda ", 0) == 0) {
        const std::vector<std::string> p = PalavrasRoteiro(acao);
        t_.Linha("guardado: $" + p.back() + " = " + variaveis_[p.back()]);
    }
    // A window the action closed is still there to read until its caller frees it.
    for (const auto& [nome, texto] : TextosDaJanela(form)) {
        // A control missing from the first reading counts as having been empty: it is shown if it
        // now has text and passed over otherwise. After leaving the customer field, for example,
        // the line may read DBEdit11: "" -> "1".
        const auto it = antes.find(nome);
        const std::string anterior = it == antes.end() ? std::string() : it->second;
        if (anterior != texto) t_.Linha("  " + nome + ": \"" + anterior + "\" -> \"" + texto + "\"");
    }
    return ok;
}

void Respondedor::Interativo(rtl::TCustomForm& form) {
    std::string opcoes;
    for (rtl::TComponent* c : form.ComponentList()) {
        if (dynamic_cast<rtl::TSpeedButton*>(c) || dynamic_cast<rtl::TButton*>(c))
            opcoes += " clica " + c->Name() + ";";
        else if (dynamic_cast<rtl::TMenuItem*>(c))
            opcoes += " menu " + c->Name() + ";";
    }
    std::string verbos;
    for (const VerboRoteiro& v : VerbosRoteiro())
        verbos += std::string(verbos.empty() ? "" : ", ") + v.nome;
    t_.Linha("ações:" + opcoes + " resultado ok; resultado cancelar (verbos: " + verbos +
             "; $NOME é o que guarda guardou)");
    // ModalCheck turns true once the window has a result, so the person is asked until an action
    // closes it. A refused action is only reported and can be typed again, without counting
    // against the run.
    while (!form.ModalCheck()) {
        t_.Saida() << "    ação? ";
        t_.Saida().flush();
        std::string linha;
        if (!std::getline(in_, linha)) return; // the terminal closed: the window is cancelled
        t_.Linha("ação lida: " + rtl::Trim(linha));
        std::string motivo;
        if (!Age(form, rtl::Trim(linha), motivo))
            t_.Linha("ação não reconhecida: " + linha + " (" + motivo + ")");
        t_.Impressos();
    }
}

// Takes a modal window through its step. It can be entered again before it returns, since an
// action may open another window that comes here too; both calls work on the same queue and the
// same variables.
void Respondedor::Run(rtl::TCustomForm& form) {
    DescreveJanela(form);
    if (interativo_) {
        Interativo(form);
        return;
    }
    // The front step must be for a window of exactly this name. Otherwise it stays in the queue
    // for the window it was written for, and this window gets no action.
    if (roteiro_.empty() || !roteiro_.front().janela || roteiro_.front().nome != form.Name()) {
        // A window that shows the database's refusal of a read-only user's write is what that
        // user's run expects, scripted or not.
        if (t_.SomenteLeitura())
            for (rtl::TComponent* c : form.ComponentList())
                if (auto* memo = dynamic_cast<rtl::TMemo*>(c);
                    memo != nullptr && memo->Text().find("ORA-01031") != std::string::npos) {
                    // The text contains ORA-01031 and the run is read-only, the two things
                    // FalhaOuRecusa requires, so this is counted as a refusal and not as a
                    // failure.
                    t_.FalhaOuRecusa("a janela " + form.Name() + " mostrou " + UmaLinha(memo->Text()));
                    t_.Linha("(fechada sem resposta)");
                    return;
                }
        t_.Linha("(sem passo no roteiro para esta janela: fechada sem resposta)");
        std::string proximo = roteiro_.empty()
                                  ? std::string("o roteiro acabou")
                                  : "o próximo passo, linha " + std::to_string(roteiro_.front().linha) +
                                        ", é para " +
                                        (roteiro_.front().janela ? "a janela " + roteiro_.front().nome
                                                                 : std::string("um diálogo"));
        t_.Falha("a janela " + form.Name() + " apareceu sem passo no roteiro (" + proximo + ")");
        return;
    }
    // The step is copied and removed before the first action runs. A window opened by an action
    // enters Run and looks at the front of the queue, so it must find its own step there; a
    // reference into the deque would be left pointing at a removed element.
    const PassoRoteiro passo = roteiro_.front();
    roteiro_.pop_front();
    ++rodados_;
    for (const std::string& acao : passo.acoes) {
        // Checked before every action, because the one before may have closed the window. One
        // failure names the first action that could not run, and the rest of the step is dropped.
        if (form.ModalCheck()) {
            t_.Falha("roteiro, linha " + std::to_string(passo.linha) + ": a janela " + form.Name() +
                     " fechou antes de \"" + acao + "\"");
            break;
        }
        // The transcript shows the action as written and, in brackets, with its variables
        // replaced. If a variable is missing the brackets are left out and the action itself then
        // reports the reason.
        std::string motivo, valendo;
        t_.Linha("ação: " + acao +
                 (acao.find('$') != std::string::npos && SubstituiVariaveis(acao, variaveis_, valendo, motivo)
                      ? " (" + valendo + ")"
                      : ""));
        // A refused action is a failure of the run but does not end the step: the following
        // actions still run, often enough to reach the one that closes the window.
        if (!Age(form, acao, motivo)) {
            t_.Linha("(ação impossível nesta janela)");
            t_.Falha("roteiro, linha " + std::to_string(passo.linha) + ": \"" + acao + "\" impossível em " +
                     form.Name() + ": " + motivo);
        }
        t_.Impressos();
    }
    if (!form.ModalCheck()) {
        t_.Linha("(o roteiro deixou a janela aberta: fechada sem resposta)");
        t_.Falha("roteiro, linha " + std::to_string(passo.linha) + ": a janela " + form.Name() +
                 " ficou aberta");
    } else {
        t_.Linha("fechada: resultado " + NomeDoResultado(form.ModalResult()));
    }
}

// `parou` says whether the run was cut short. If so, the steps left over share one cause and
// become one failure; after a complete run each of them is a failure of its own, because its
// window or question did not come. Both ways empty the queue, so a second call reports nothing.
void Respondedor::FalhasDosRestantes(bool parou) {
    // After the run stopped, what never ran is one failure naming its lines.
    if (parou && !roteiro_.empty()) {
        std::string linhas;
        for (const PassoRoteiro& p : roteiro_)
            linhas += (linhas.empty() ? "" : ", ") + std::to_string(p.linha);
        t_.Falha(std::to_string(roteiro_.size()) +
                 (roteiro_.size() == 1 ? " passo do roteiro não rodou (linha " : " passos do roteiro não rodaram (linhas ") +
                 linhas + ")");
        roteiro_.clear();
        return;
    }
    for (const PassoRoteiro& p : roteiro_)
        t_.Falha("roteiro, linha " + std::to_string(p.linha) + ": o passo não rodou (" +
                 (p.janela ? "a janela " + p.nome + " não apareceu" : std::string("nenhum diálogo o pediu")) +
                 ")");
    roteiro_.clear();
}

// ---- Generic verbs -------------------------------------------------------------------------------
// Each verb finds its control by name on the window and acts as a user would, through the window
// layer's input rules; other engineers' demonstration steps use the same words.

namespace {

std::optional<rtl::Word> Tecla(std::string nome) {
    nome = rtl::LowerCase(nome);
    static const std::map<std::string, rtl::Word> teclas = {
        {"enter", rtl::VK_RETURN},  {"esc", rtl::VK_ESCAPE},    {"tab", rtl::VK_TAB},
        {"espaco", rtl::VK_SPACE},  {"cima", rtl::VK_UP},       {"baixo", rtl::VK_DOWN},
        {"esquerda", rtl::VK_LEFT}, {"direita", rtl::VK_RIGHT}, {"home", rtl::VK_HOME},
        {"end", rtl::VK_END},       {"pgup", rtl::VK_PRIOR},    {"pgdn", rtl::VK_NEXT},
        {"insert", rtl::VK_INSERT}, {"delete", rtl::VK_DELETE}, {"backspace", rtl::VK_BACK},
    };
    // Named keys are looked up first, so "end" or "f5" is not mistaken for a character. An unknown
    // name gives no value, and the verb "tecla" then refuses the action.
    if (auto it = teclas.find(nome); it != teclas.end()) return it->second;
    if (nome.size() >= 2 && nome[0] == 'f') {
        // "f5" gives n = 5 and the code VK_F1 + 4. Text after the "f" that is not a number gives 0
        // and is refused by the range, as is "f13". A lone "f" is too short for this branch and
        // means the letter key.
        const int n = std::atoi(nome.c_str() + 1);
        if (n >= 1 && n <= 12) return static_cast<rtl::Word>(rtl::VK_F1 + n - 1);
    }
    // The virtual-key codes of letters and digits equal their upper-case ASCII codes, hence the
    // return to upper case after the lower-casing above.
    if (nome.size() == 1 && std::isalnum(static_cast<unsigned char>(nome[0])))
        return static_cast<rtl::Word>(std::toupper(static_cast<unsigned char>(nome[0])));
    return std::nullopt;
}

// The item named by its text, or by its number from 1 when no item has that text.
int Item(const std::vector<std::string>& itens, const std::string& alvo) {
    // Text comes before number: in a list of "10" and "2", the target "2" is the second item by
    // its text, while "1" matches no text and is the first item by its number. The result counts
    // from 0, with -1 for no such item.
    const auto it = std::find(itens.begin(), itens.end(), alvo);
    if (it != itens.end()) return static_cast<int>(it - itens.begin());
    if (!alvo.empty() && std::all_of(alvo.begin(), alvo.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const int n = std::atoi(alvo.c_str());
        if (n >= 1 && n <= static_cast<int>(itens.size())) return n - 1;
    }
    return -1;
}

// Always false, so that a check can be written as `return done || Falha(motivo, ...)`. It only
// fills in the reason; the run's list of failures belongs to Transcricao::Falha.
bool Falha(std::string& motivo, const std::string& texto) {
    motivo = texto;
    return false;
}

// A row named by its position from 1 ("3") or by a field's value ("SEQUENCIAL_PEDIDO=1001").
struct AlvoLinha {
    // Zero means that the row is named by field and value; a positive number means that those two
    // are empty.
    int posicao = 0;
    std::string campo;
    std::string valor;
};

std::optional<AlvoLinha> LeAlvoLinha(const std::string& texto) {
    AlvoLinha a;
    if (!texto.empty() && std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        a.posicao = std::atoi(texto.c_str());
        // A written "0" must be refused here, because a position of 0 would later be read as a
        // search by field.
        if (a.posicao < 1) return std::nullopt;
        return a;
    }
    // The first "=" divides the text, so a value may itself contain "=". "CAMPO=" is accepted and
    // looks for an empty value; "=valor" has no field and is refused.
    const std::size_t igual = texto.find('=');
    if (igual == std::string::npos || igual == 0) return std::nullopt;
    a.campo = texto.substr(0, igual);
    a.valor = texto.substr(igual + 1);
    return a;
}

// Adds the row to the grid's selection and makes it the current row, as a Ctrl+click does.
bool SelecionaLinha(rtl::TComponent* alvo, const std::string& nome, const AlvoLinha& a, std::string& motivo) {
    const std::string qual = a.posicao > 0 ? "a linha " + std::to_string(a.posicao) : a.campo + " = " + a.valor;
    if (auto* view = dynamic_cast<rtl::TcxCustomGridTableView*>(alvo)) {
        // A position of 3 becomes index 2. A search by field starts at -1, which doubles as "not
        // found yet": the loop stops at the first match, and a row still at -1 is refused below.
        int linha = a.posicao - 1;
        if (a.posicao == 0) {
            rtl::TcxGridColumn* coluna = view->GetColumnByFieldName(a.campo);
            if (coluna == nullptr) return Falha(motivo, nome + " não tem a coluna " + a.campo);
            for (int i = 0; i < view->RecordCountShown() && linha < 0; ++i)
                if (view->Records(i).Values(coluna->Index()).AsString() == a.valor) linha = i;
        }
        if (linha < 0 || linha >= view->RecordCountShown()) return Falha(motivo, nome + " não mostra " + qual);
        // Focus must move first, since the record to select is then read from the focused row. The
        // position among shown rows and the record's index are separate numbers.
        rtl::Dispatch(view, [&] {
            view->SetFocusedRowIndex(linha);
            view->SelectRecord(view->FocusedRecordIndex(), true);
        });
        return true;
    }
    if (auto* grade = dynamic_cast<rtl::TDBGrid*>(alvo)) {
        rtl::TDataSet* dados = grade->DataSource() ? grade->DataSource()->DataSet() : nullptr;
        if (dados == nullptr || !dados->Active()) return Falha(motivo, nome + " não tem dados");
        if (a.posicao == 0 && dados->FindField(a.campo) == nullptr)
            return Falha(motivo, nome + " não tem o campo " + a.campo);
        bool achou = false;
        // The dataset is scanned from its first row, and the break leaves the cursor on the match,
        // which is the row that SetCurrentRowSelected marks. Without a match the bookmark returns
        // the window to the row it was on.
        rtl::Dispatch(grade, [&] {
            const rtl::TBookmark antes = dados->GetBookmark();
            int n = 0;
            for (dados->First(); !dados->Eof(); dados->Next()) {
                ++n;
                if (a.posicao > 0 ? n == a.posicao : dados->FieldByName(a.campo)->AsString() == a.valor) {
                    achou = true;
                    break;
                }
            }
            if (achou)
                grade->SelectedRows().SetCurrentRowSelected(true);
            else if (dados->BookmarkValid(antes))
                dados->GotoBookmark(antes);
        });
        return achou || Falha(motivo, nome + " não mostra " + qual);
    }
    return Falha(motivo, nome + " não é uma grade");
}

// What a person reads on the control: an edit's text, a label's or button's caption, a box's mark.
std::string TextoMostrado(rtl::TComponent* c) {
    // Boxes are tested before the general case because they are controls too, and their Text would
    // give the caption instead of the mark.
    if (auto* caixa = dynamic_cast<rtl::TCheckBox*>(c)) return caixa->Checked() ? "sim" : "nao";
    if (auto* opcao = dynamic_cast<rtl::TRadioButton*>(c)) return opcao->Checked() ? "sim" : "nao";
    // Ends are trimmed and line breaks become " | ", so an expected text in the script must be
    // written in that form. A caption keeps its accelerator mark, as in "&Reabrir".
    if (auto* controle = dynamic_cast<rtl::TControl*>(c)) return rtl::Trim(UmaLinha(controle->Text()));
    return "";
}

// The focused row's field of a grid, or the control's shown text, against what the script expects.
bool Confere(rtl::TComponent* alvo, const std::string& nome, const std::string& esperado,
             std::string& motivo) {
    rtl::TDataSet* dados = nullptr;
    if (auto* view = dynamic_cast<rtl::TcxCustomGridTableView*>(alvo))
        dados =
            view->DataController().DataSource() ? view->DataController().DataSource()->DataSet() : nullptr;
    else if (auto* grade = dynamic_cast<rtl::TCustomDBGrid*>(alvo))
        dados = grade->DataSource() ? grade->DataSource()->DataSet() : nullptr;
    // Only a grid that has a dataset is compared by field. Everything else goes on to the
    // comparison of shown text.
    if (dados != nullptr) {
        const std::optional<AlvoLinha> a = LeAlvoLinha(esperado);
        // A position says which row but not what it should hold, so "3" is refused here although
        // "seleciona" accepts it.
        if (!a || a->posicao > 0) return Falha(motivo, "confere numa grade pede CAMPO=valor");
        if (!dados->Active() || dados->IsEmpty()) return Falha(motivo, nome + " não mostra linha nenhuma");
        rtl::TField* campo = dados->FindField(a->campo);
        if (campo == nullptr) return Falha(motivo, nome + " não tem o campo " + a->campo);
        const std::string valor = rtl::Trim(campo->DisplayText());
        // Either form of the value will do: the one formatted for display or the field's plain
        // text. A number shown with separators can thus be checked as it is seen or as it is
        // stored.
        if (valor == a->valor || rtl::Trim(campo->AsString()) == a->valor) return true;
        return Falha(motivo, nome + ": " + a->campo + " da linha corrente é \"" + valor + "\", não \"" +
                                 a->valor + "\"");
    }
    const std::string texto = TextoMostrado(alvo);
    if (texto == esperado) return true;
    return Falha(motivo, nome + " mostra \"" + texto + "\", não \"" + esperado + "\"");
}

} // namespace

// Age calls this before and after an action and compares the two maps. Names are the keys, so
// nameless components are skipped, and changes are printed in alphabetical order rather than in
// the window's. A kind of control not tested for below has its changes go unreported.
std::map<std::string, std::string> TextosDaJanela(rtl::TCustomForm& form) {
    std::map<std::string, std::string> textos;
    for (rtl::TComponent* c : form.ComponentList()) {
        if (c->Name().empty()) continue;
        if (dynamic_cast<rtl::TCustomEdit*>(c) || dynamic_cast<rtl::TLabel*>(c) ||
            dynamic_cast<rtl::TDBText*>(c) || dynamic_cast<rtl::TSpeedButton*>(c) ||
            dynamic_cast<rtl::TButton*>(c) || dynamic_cast<rtl::TCheckBox*>(c) ||
            dynamic_cast<rtl::TRadioButton*>(c) || dynamic_cast<rtl::TDBLookupComboBox*>(c) ||
            dynamic_cast<rtl::TCustomComboBox*>(c))
            textos[c->Name()] = TextoMostrado(c);
    }
    return textos;
}

const char* const kAjudaRoteiro =
    "Roteiro (--script): uma resposta por linha, na ordem em que a biblioteca pergunta; # comenta.\n"
    "  dialogo ok|cancelar|sim|nao          responde a próxima pergunta\n"
    "  dialogo texto <texto>                responde a próxima pergunta de texto\n"
    "  janela <nome> <ação> [<ação>...]     age na próxima janela modal, que deve ter esse nome\n"
    "  uma linha que termina em \\ continua na seguinte (o passo leva o número da primeira)\n"
    "A transcrição mostra cada ação e os textos da janela que ela mudou (\"antes\" -> \"depois\").\n"
    "Ações de uma janela (um texto com espaços vai entre aspas; $NOME é o texto que \"guarda\" guardou,\n"
    "e $ENTREGA a data de entrega do pedido novo, uma semana adiante):\n";

// The number is the count of words after the verb. LeRoteiro uses it to cut a step into actions
// and ExecutaAcao to check one, so a wrong count shifts every action behind it in the step. A new
// verb needs an entry here and a branch in ExecutaAcao. The list is static because Verbo hands out
// pointers into it.
const std::vector<VerboRoteiro>& VerbosRoteiro() {
    static const std::vector<VerboRoteiro> verbos = {
        {"clica", 1, "<controle>: clica no botão ou controle"},
        {"menu", 1, "<item>: escolhe o item de menu"},
        {"resultado", 1, "ok|cancelar|sim|nao: fecha a janela com esse resultado"},
        {"digita", 2, "<controle> <texto>: troca o texto do campo pelo texto digitado"},
        {"tecla", 2, "<controle> <tecla>: tecla no controle (enter, esc, tab, f1..f12, cima, baixo...)"},
        {"linha", 2, "<grade> <n>: põe o foco na n-ésima linha mostrada da grade (ou lista)"},
        {"seleciona", 2,
         "<grade> <n>|<CAMPO>=<valor>: seleciona (como Ctrl+clique) a n-ésima linha mostrada ou a linha "
         "cujo campo tem o valor"},
        {"marca", 2, "<caixa> sim|nao: marca ou desmarca a caixa (ou o botão de opção)"},
        {"escolhe", 2, "<lista> <item>: escolhe o item (texto ou número) da lista ou grupo de opções"},
        {"guarda", 2,
         "<controle> <NOME>: guarda o texto mostrado no controle; $NOME numa ação seguinte é esse texto "
         "(o número do pedido recém-gravado, por exemplo)"},
        {"confere", 2,
         "<controle> <texto>|<grade> <CAMPO>=<valor>: confere o texto mostrado (ou o campo da linha "
         "corrente da grade); diferente é uma falha"},
    };
    return verbos;
}

std::vector<std::string> PalavrasRoteiro(const std::string& linha) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < linha.size()) {
        if (std::isspace(static_cast<unsigned char>(linha[i]))) {
            ++i;
            continue;
        }
        std::string palavra;
        // A quote opens a quoted word only at its start, and there is no escape for a quote
        // inside. The line's end closes an unfinished one, and "" gives an empty word. Inside an
        // unquoted word a quote is an ordinary character, so a value with blanks needs the whole
        // word quoted: "FANTASIA=Loja Um" is one word, FANTASIA="Loja Um" is two.
        if (linha[i] == '"') {
            const std::size_t fim = linha.find('"', i + 1);
            palavra = linha.substr(i + 1, fim == std::string::npos ? std::string::npos : fim - i - 1);
            i = fim == std::string::npos ? linha.size() : fim + 1;
        } else {
            while (i < linha.size() && !std::isspace(static_cast<unsigned char>(linha[i])))
                palavra += linha[i++];
        }
        out.push_back(std::move(palavra));
    }
    return out;
}

bool SubstituiVariaveis(const std::string& acao, const VariaveisRoteiro& variaveis, std::string& resultado,
                        std::string& motivo) {
    resultado.clear();
    for (std::size_t i = 0; i < acao.size();) {
        // `fim` is moved to the end of the letters, digits and underscores that follow, so the
        // longest possible name is taken: "$PEDIDO_2" looks for PEDIDO_2 and not for PEDIDO.
        std::size_t fim = i + 1;
        while (fim < acao.size() && (std::isalnum(static_cast<unsigned char>(acao[fim])) || acao[fim] == '_'))
            ++fim;
        // Ordinary characters, and a "$" with no name behind it, are copied one at a time.
        if (acao[i] != '$' || fim == i + 1) {
            resultado += acao[i++];
            continue;
        }
        const std::string nome = acao.substr(i + 1, fim - i - 1);
        const auto it = variaveis.find(nome);
        // On failure `resultado` holds just the part before the missing name, so callers must not
        // use it.
        if (it == variaveis.end()) return Falha(motivo, "$" + nome + " não foi guardado antes (guarda)");
        // With PEDIDO kept as 1001, "NUMERO_PEDIDO=$PEDIDO" becomes "NUMERO_PEDIDO=1001". The
        // inserted text is not scanned again, so a "$" inside it stays as it is.
        resultado += it->second;
        i = fim;
    }
    return true;
}

// Performs one action and returns true when it was done; otherwise `motivo` has the reason and
// nothing is written to the transcript, which is the caller's part. Steps outside the script use
// it too, such as the load-list demonstration with "seleciona". A null `variaveis` is allowed as
// long as the action has no "$" and is not "guarda".
bool ExecutaAcao(rtl::TCustomForm& form, const std::string& original, std::string& motivo,
                 VariaveisRoteiro* variaveis) {
    std::string acao = original;
    if (acao.find('$') != std::string::npos) {
        if (variaveis == nullptr) return Falha(motivo, "sem variáveis guardadas");
        // Source and result must be different strings, because the function clears its result
        // before reading. Replacement also comes before the split into words, so a kept text that
        // is to serve as one argument must have no blanks.
        if (!SubstituiVariaveis(original, *variaveis, acao, motivo)) return false;
    }
    const std::vector<std::string> p = PalavrasRoteiro(acao);
    const VerboRoteiro* v = p.empty() ? nullptr : Verbo(p[0]);
    if (v == nullptr) return Falha(motivo, "ação desconhecida");
    if (p.size() != static_cast<std::size_t>(v->argumentos) + 1)
        return Falha(motivo, std::string("uso: ") + v->nome + " " + v->ajuda);
    const std::string& verbo = p[0];
    // Handled before the component lookup, since its argument is an answer word and not the name
    // of something on the window.
    if (verbo == "resultado") {
        const int r = Resultado(p[1]);
        if (r < 0) return Falha(motivo, "resultado desconhecido " + p[1]);
        form.SetModalResult(r);
        return true;
    }
    rtl::TComponent* alvo = form.FindComponent(p[1]);
    if (alvo == nullptr) return Falha(motivo, "a janela não tem " + p[1]);
    if (verbo == "guarda") {
        const std::string texto = TextoMostrado(alvo);
        if (variaveis == nullptr) return Falha(motivo, "sem lugar para guardar " + p[2]);
        // These are the same characters SubstituiVariaveis reads after a "$"; a name with any
        // other could be stored but not found again.
        if (p[2].empty() || !std::all_of(p[2].begin(), p[2].end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
            }))
            return Falha(motivo, "um nome guardado tem só letras, algarismos e _");
        // Refusing an empty text puts the failure at the "guarda" itself, instead of at a later
        // search or check made with nothing.
        if (texto.empty()) return Falha(motivo, p[1] + " não mostra nada para guardar");
        (*variaveis)[p[2]] = texto;
        return true;
    }
    if (verbo == "confere") return Confere(alvo, p[1], p[2], motivo);
    if (verbo == "clica") {
        auto* controle = dynamic_cast<rtl::TControl*>(alvo);
        if (controle == nullptr) return Falha(motivo, p[1] + " não é um controle");
        return rtl::Input::Click(*controle) ||
               Falha(motivo, p[1] + " não pode ser clicado (oculto ou desabilitado)");
    }
    if (verbo == "menu") {
        auto* item = dynamic_cast<rtl::TMenuItem*>(alvo);
        if (item == nullptr) return Falha(motivo, p[1] + " não é um item de menu");
        return rtl::Input::SelectMenuItem(*item) || Falha(motivo, p[1] + " está desabilitado");
    }
    if (verbo == "digita") {
        auto* controle = dynamic_cast<rtl::TWinControl*>(alvo);
        if (controle == nullptr) return Falha(motivo, p[1] + " não recebe texto");
        // Focus comes first, as when a user enters the field, and only then is an edit emptied, so
        // the typed text replaces the old one instead of joining it.
        if (!rtl::Input::Focus(*controle)) return Falha(motivo, p[1] + " não pode receber o foco");
        if (auto* edit = dynamic_cast<rtl::TCustomEdit*>(controle))
            rtl::Dispatch(edit, [&] { edit->SetText(""); });
        return rtl::Input::Type(*controle, p[2]) || Falha(motivo, p[1] + " não aceitou o texto");
    }
    if (verbo == "tecla") {
        auto* controle = dynamic_cast<rtl::TWinControl*>(alvo);
        const std::optional<rtl::Word> tecla = Tecla(p[2]);
        if (!tecla) return Falha(motivo, "tecla desconhecida " + p[2]);
        if (controle == nullptr || !rtl::Input::Focus(*controle))
            return Falha(motivo, p[1] + " não pode receber o foco");
        // The key is sent to the form, not to the control, so the focus set just before is what
        // makes it reach the intended field. In "tecla DBEdit4 tab" it is the field being left.
        rtl::Input::PressKey(form, *tecla);
        return true;
    }
    if (verbo == "linha") {
        // Text that is not a number becomes 0, which all the branches below refuse, as they count
        // rows from 1. This verb only moves the focus; "seleciona" is the one that also marks the
        // row.
        const int n = std::atoi(p[2].c_str());
        if (auto* view = dynamic_cast<rtl::TcxCustomGridTableView*>(alvo)) {
            if (n < 1 || n > view->RecordCountShown())
                return Falha(motivo,
                             p[1] + " mostra " + std::to_string(view->RecordCountShown()) + " linhas");
            rtl::Dispatch(view, [&] { view->SetFocusedRowIndex(n - 1); });
            return true;
        }
        if (auto* grade = dynamic_cast<rtl::TCustomDBGrid*>(alvo)) {
            rtl::TDataSet* dados = grade->DataSource() ? grade->DataSource()->DataSet() : nullptr;
            if (dados == nullptr || n < 1) return Falha(motivo, p[1] + " não tem dados");
            bool chegou = false;
            rtl::Dispatch(grade, [&] {
                dados->First();
                // MoveBy returns how far it really went. For row 3 it is asked for 2 steps from
                // the first row, and a smaller answer means that the data ended before.
                chegou = dados->MoveBy(n - 1) == n - 1;
            });
            return chegou || Falha(motivo, p[1] + " tem menos de " + std::to_string(n) + " linhas");
        }
        if (auto* lista = dynamic_cast<rtl::TListBox*>(alvo)) {
            if (n < 1 || n > lista->Items().Count()) return Falha(motivo, p[1] + " não tem a linha " + p[2]);
            rtl::Dispatch(lista, [&] { lista->Pick(n - 1); });
            return true;
        }
        return Falha(motivo, p[1] + " não é uma grade");
    }
    if (verbo == "seleciona") {
        const std::optional<AlvoLinha> linha = LeAlvoLinha(p[2]);
        if (!linha) return Falha(motivo, "seleciona pede uma posição (1, 2...) ou CAMPO=valor");
        return SelecionaLinha(alvo, p[1], *linha, motivo);
    }
    if (verbo == "marca") {
        if (p[2] != "sim" && p[2] != "nao") return Falha(motivo, "marca pede sim ou nao");
        const bool quer = p[2] == "sim";
        if (auto* caixa = dynamic_cast<rtl::TCheckBox*>(alvo)) {
            // A click toggles the box, so one already in the wanted state must be left alone.
            if (caixa->Checked() == quer) return true;
            return rtl::Input::Click(*caixa) || Falha(motivo, p[1] + " não pode ser clicado");
        }
        if (auto* opcao = dynamic_cast<rtl::TRadioButton*>(alvo)) {
            // Clicking a radio button can only set it, so "nao" has no action of its own.
            if (!quer) return Falha(motivo, "um botão de opção se desmarca escolhendo outro");
            return opcao->Checked() || rtl::Input::Click(*opcao) ||
                   Falha(motivo, p[1] + " não pode ser clicado");
        }
        return Falha(motivo, p[1] + " não é uma caixa de marcar");
    }
    if (verbo == "escolhe") {
        if (auto* combo = dynamic_cast<rtl::TCustomComboBox*>(alvo)) {
            // The item is looked for before the focus moves, so a wrong name is refused without
            // leaving the current field.
            const int i = Item(combo->Items().Lines(), p[2]);
            if (i < 0) return Falha(motivo, p[1] + " não tem o item " + p[2]);
            if (!rtl::Input::Focus(*combo)) return Falha(motivo, p[1] + " não pode receber o foco");
            rtl::Dispatch(combo, [&] { combo->Pick(i); });
            return true;
        }
        if (auto* grupo = dynamic_cast<rtl::TCustomRadioGroup*>(alvo)) {
            const int i = Item(grupo->Items().Lines(), p[2]);
            if (i < 0) return Falha(motivo, p[1] + " não tem o item " + p[2]);
            rtl::Dispatch(grupo, [&] { grupo->Pick(i); });
            return true;
        }
        if (auto* lista = dynamic_cast<rtl::TListBox*>(alvo)) {
            const int i = Item(lista->Items().Lines(), p[2]);
            if (i < 0) return Falha(motivo, p[1] + " não tem o item " + p[2]);
            rtl::Dispatch(lista, [&] { lista->Pick(i); });
            return true;
        }
        return Falha(motivo, p[1] + " não é uma lista");
    }
    // Reached when a verb is listed in VerbosRoteiro but has no branch above; unknown words were
    // refused at the start.
    return Falha(motivo, "ação desconhecida");
}

} // namespace host
