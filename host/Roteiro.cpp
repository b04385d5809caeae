// Script answers and the transcript: each dialog and modal window of the library is printed as
// it comes, answered by the next step of the script (or by the person at the terminal), and every
// document that reaches the print folder is named.
#include "host/Roteiro.h"

#include "platform/core/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/cxGrid.h"

#include <iostream>
#include <sstream>

namespace host {

const char* const kRoteiroDemonstracao = R"(# Answers of the demonstration run, in the order the library asks.
# The error window: copy the technical text, then OK.
janela F_Erro menu Copiarinformaestcnicas1 clica SpeedButton1
# The accounting inconsistencies: print the report, then leave.
janela F_ProcessarContabilizacaoInconsistencia clica B_Imprime clica B_Sair
# After LibExit the platform's own box reports the error.
dialogo ok
)";

namespace {

std::vector<std::string> Palavras(const std::string& linha) {
    std::istringstream in(linha);
    std::vector<std::string> out;
    for (std::string p; in >> p;)
        out.push_back(p);
    return out;
}

int Resultado(const std::string& resposta) {
    if (resposta == "ok" || resposta == "texto") return rtl::mrOk;
    if (resposta == "cancelar") return rtl::mrCancel;
    if (resposta == "sim") return rtl::mrYes;
    if (resposta == "nao") return rtl::mrNo;
    return -1;
}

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
    if (botoes.Contains(rtl::mbOK) && !botoes.Contains(rtl::mbCancel)) return rtl::mrOk;
    if (botoes.Contains(rtl::mbNo)) return rtl::mrNo;
    if (botoes.Contains(rtl::mbCancel)) return rtl::mrCancel;
    return rtl::mrOk;
}

// Line breaks of a shown text as the transcript prints them.
std::string UmaLinha(const std::string& texto) {
    std::string s = rtl::StringReplace(texto, "\r\n", " | ", rtl::rfReplaceAll);
    return rtl::StringReplace(s, "\n", " | ", rtl::rfReplaceAll);
}

} // namespace

std::deque<PassoRoteiro> LeRoteiro(const std::string& texto) {
    std::deque<PassoRoteiro> passos;
    std::istringstream in(texto);
    int numero = 0;
    for (std::string linha; std::getline(in, linha);) {
        ++numero;
        const std::string limpa = rtl::Trim(linha);
        if (limpa.empty() || limpa[0] == '#') continue;
        const std::vector<std::string> p = Palavras(limpa);
        PassoRoteiro passo;
        passo.linha = numero;
        if (p[0] == "dialogo" && p.size() >= 2 && Resultado(p[1]) >= 0) {
            passo.resposta = p[1];
            if (p[1] == "texto") {
                const std::size_t at = limpa.find("texto");
                passo.texto = rtl::Trim(limpa.substr(at + 5));
            }
        } else if (p[0] == "janela" && p.size() >= 2 && p.size() % 2 == 0) {
            passo.janela = true;
            passo.nome = p[1];
            for (std::size_t i = 2; i + 1 < p.size(); i += 2) {
                if (p[i] != "clica" && p[i] != "menu" && p[i] != "resultado")
                    throw rtl::Exception("Roteiro, linha " + std::to_string(numero) +
                                         ": ação desconhecida \"" + p[i] + "\".");
                passo.acoes.push_back(p[i] + " " + p[i + 1]);
            }
        } else {
            throw rtl::Exception("Roteiro, linha " + std::to_string(numero) +
                                 ": esperado \"dialogo <resposta>\" ou "
                                 "\"janela <nome> <ação> <alvo>...\".");
        }
        passos.push_back(std::move(passo));
    }
    return passos;
}

// ---------------------------------------------------------------------------------------------

Transcricao::Transcricao(std::ostream& out, std::filesystem::path pastaImpressos)
    : out_(out), pasta_(std::move(pastaImpressos)) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(pasta_, ec))
        vistos_.insert(e.path().string());
}

void Transcricao::Passo(const std::string& texto) {
    Impressos();
    out_ << "\n[" << ++passo_ << "] " << texto << "\n";
    out_.flush();
}

void Transcricao::Linha(const std::string& texto) {
    out_ << "    " << texto << "\n";
    out_.flush();
}

void Transcricao::Impressos() {
    std::error_code ec;
    std::vector<std::string> novos;
    for (const auto& e : std::filesystem::directory_iterator(pasta_, ec))
        if (vistos_.insert(e.path().string()).second) novos.push_back(e.path().string());
    std::sort(novos.begin(), novos.end());
    for (const std::string& n : novos)
        Linha("impresso: " + n);
}

// ---------------------------------------------------------------------------------------------

Respondedor::Respondedor(Transcricao& transcricao, std::deque<PassoRoteiro> roteiro, bool interativo,
                         std::istream& entrada)
    : t_(transcricao), roteiro_(std::move(roteiro)), interativo_(interativo), in_(entrada) {
    respondedorAnterior_ = rtl::InstallDialogResponder(this);
    pilotoAnterior_ = rtl::InstallModalDriver(this);
}

Respondedor::~Respondedor() {
    rtl::InstallDialogResponder(respondedorAnterior_);
    rtl::InstallModalDriver(pilotoAnterior_);
}

rtl::DialogAnswer Respondedor::Answer(const rtl::DialogRequest& request) {
    t_.Linha(std::string("pergunta (") + rtl::DialogKindName(request.Kind) + "): \"" +
             UmaLinha(request.Text) + "\" [" + Botoes(request.Buttons) + "]");
    rtl::DialogAnswer resposta;
    if (interativo_) {
        t_.Saida() << "    resposta? ";
        t_.Saida().flush();
        std::string linha;
        if (!std::getline(in_, linha)) linha.clear();
        const std::vector<std::string> p = Palavras(linha);
        const int r = p.empty() ? -1 : Resultado(p[0]);
        resposta.Result = r >= 0 ? r : RespostaPadrao(request.Buttons);
        if (!p.empty() && p[0] == "texto") resposta.Value = rtl::Trim(linha.substr(linha.find("texto") + 5));
    } else if (!roteiro_.empty() && !roteiro_.front().janela) {
        const PassoRoteiro passo = roteiro_.front();
        roteiro_.pop_front();
        resposta.Result = Resultado(passo.resposta);
        resposta.Value = passo.texto;
    } else {
        resposta.Result = RespostaPadrao(request.Buttons);
        t_.Linha("(sem resposta no roteiro: a resposta segura)");
    }
    t_.Linha("respondido: " + std::to_string(resposta.Result) +
             (resposta.Value.empty() ? "" : " \"" + resposta.Value + "\""));
    return resposta;
}

void Respondedor::DescreveJanela(rtl::TCustomForm& form) {
    t_.Linha("janela: " + form.Name() + " (" + form.ClassName() + ") \"" + form.Caption() + "\"");
    for (rtl::TComponent* c : form.ComponentList()) {
        if (auto* memo = dynamic_cast<rtl::TMemo*>(c)) {
            t_.Linha("  " + memo->Name() + ": \"" + UmaLinha(memo->Text()) + "\"");
        } else if (auto* view = dynamic_cast<rtl::TcxCustomGridTableView*>(c)) {
            std::string titulos;
            for (int i = 0; i < view->ColumnCount(); ++i)
                titulos += (i ? " | " : "") + view->Columns(i)->Caption;
            t_.Linha("  " + view->Name() + ": " + titulos);
            view->ForEachShownRecord([&](rtl::TcxCustomGridRecord& r) {
                std::string linha;
                for (int i = 0; i < view->ColumnCount(); ++i)
                    linha += (i ? " | " : "") + r.DisplayTexts(i);
                t_.Linha("    " + linha);
            });
            if (view->OptionsView.Footer && view->ColumnCount() > 0)
                t_.Linha("  rodapé: " + view->DataController().FooterText(view->Columns(0)));
        }
    }
}

bool Respondedor::Executa(rtl::TCustomForm& form, const std::string& acao) {
    const std::vector<std::string> p = Palavras(acao);
    if (p.size() != 2) return false;
    if (p[0] == "resultado") {
        const int r = Resultado(p[1]);
        if (r < 0) return false;
        form.SetModalResult(r);
        return true;
    }
    rtl::TComponent* alvo = form.FindComponent(p[1]);
    if (p[0] == "clica") {
        auto* controle = dynamic_cast<rtl::TControl*>(alvo);
        return controle != nullptr && rtl::Input::Click(*controle);
    }
    auto* item = dynamic_cast<rtl::TMenuItem*>(alvo);
    return item != nullptr && rtl::Input::SelectMenuItem(*item);
}

void Respondedor::Interativo(rtl::TCustomForm& form) {
    std::string opcoes;
    for (rtl::TComponent* c : form.ComponentList()) {
        if (dynamic_cast<rtl::TSpeedButton*>(c) || dynamic_cast<rtl::TButton*>(c))
            opcoes += " clica " + c->Name() + ";";
        else if (dynamic_cast<rtl::TMenuItem*>(c))
            opcoes += " menu " + c->Name() + ";";
    }
    t_.Linha("ações:" + opcoes + " resultado ok; resultado cancelar");
    while (!form.ModalCheck()) {
        t_.Saida() << "    ação? ";
        t_.Saida().flush();
        std::string linha;
        if (!std::getline(in_, linha)) return; // the terminal closed: the window is cancelled
        if (!Executa(form, rtl::Trim(linha))) t_.Linha("ação não reconhecida: " + linha);
    }
}

void Respondedor::Run(rtl::TCustomForm& form) {
    DescreveJanela(form);
    if (interativo_) {
        Interativo(form);
        return;
    }
    if (roteiro_.empty() || !roteiro_.front().janela || roteiro_.front().nome != form.Name()) {
        t_.Linha("(sem passo no roteiro para esta janela: fechada sem resposta)");
        return;
    }
    const PassoRoteiro passo = roteiro_.front();
    roteiro_.pop_front();
    for (const std::string& acao : passo.acoes) {
        if (form.ModalCheck()) break;
        t_.Linha("ação: " + acao);
        if (!Executa(form, acao)) t_.Linha("(ação impossível nesta janela)");
        t_.Impressos();
    }
    if (!form.ModalCheck())
        t_.Linha("(o roteiro deixou a janela aberta: fechada sem resposta)");
    else
        t_.Linha("fechada: resultado " + std::to_string(form.ModalResult()));
}

} // namespace host
