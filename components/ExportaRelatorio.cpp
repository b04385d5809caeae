// The click guard, the spreadsheet and PDF exports and the hand-over of a spreadsheet to the
// user's program, for the print bases of both libraries.
#include "components/ExportaRelatorio.h"

#include "platform/core/ChildEnvironment.h"
#include "platform/core/Settings.h"
#include "platform/data/DBTables.h"
#include "platform/sheet/Workbook.h"
#include "platform/vcl/Dialogs.h"

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace morva {

namespace {

const char* const kPerguntaSobrescrever =
    "O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?";
const char* const kExportado = "Relatório exportado com sucesso";

// A sheet name the workbook does not hold yet, as the writer names the sheets it adds.
std::string NovoNomePlanilha(const rtl::Workbook& livro) {
    for (int n = livro.Count() + 1;; ++n) {
        const std::string nome = "Sheet" + std::to_string(n);
        bool usado = false;
        for (const rtl::Worksheet& s : livro.Sheets())
            usado = usado || rtl::UpperCase(s.Name()) == rtl::UpperCase(nome);
        if (!usado) return nome;
    }
}

bool CampoReal(rtl::TFieldType t) {
    return t == rtl::ftFloat || t == rtl::ftCurrency;
}
bool CampoInteiro(rtl::TFieldType t) {
    return t == rtl::ftShortint || t == rtl::ftSmallint || t == rtl::ftInteger || t == rtl::ftWord ||
           t == rtl::ftLargeint;
}
bool CampoData(rtl::TFieldType t) {
    return t == rtl::ftDate || t == rtl::ftDateTime || t == rtl::ftTimeStamp;
}

// A null value leaves its cell empty: a zero or the date 30/12/1899 would be read as data.
void EscreveCampo(rtl::Worksheet& planilha, int linha, int coluna, const rtl::TField& campo) {
    if (campo.IsNull()) return;
    const rtl::TFieldType tipo = campo.DataType();
    if (CampoReal(tipo))
        planilha.SetNumber(linha, coluna, campo.AsFloat());
    else if (CampoInteiro(tipo))
        planilha.SetNumber(linha, coluna, static_cast<double>(campo.AsLargeInt()));
    else if (CampoData(tipo))
        planilha.SetDate(linha, coluna, campo.AsDateTime());
    else
        planilha.SetText(linha, coluna, campo.DisplayText());
}

// Numbers and dates by what the text reads as, as the office suite takes a pasted value.
void EscreveTexto(rtl::Worksheet& planilha, int linha, int coluna, const std::string& texto) {
    double numero = 0;
    rtl::TDateTime data;
    if (rtl::TryStrToFloat(texto, numero))
        planilha.SetNumber(linha, coluna, numero);
    else if (rtl::TryStrToDateTime(texto, data))
        planilha.SetDate(linha, coluna, data);
    else
        planilha.SetText(linha, coluna, texto);
}

bool ArquivoExiste(const std::string& caminho) {
    std::error_code ec;
    return !caminho.empty() && std::filesystem::exists(caminho, ec);
}

// The user's answer to replacing an existing file; true when there is nothing to replace.
bool PodeGravar(const std::string& caminho) {
    if (!ArquivoExiste(caminho)) return true;
    return rtl::MessageDlg(kPerguntaSobrescrever, rtl::mtWarning, rtl::mbYesNo) == rtl::mrYes;
}

// Starts a program with the given arguments, directly (never through a shell); -1 when it could
// not be started.
pid_t Inicia(const std::string& programa, std::vector<std::string> args) {
    return rtl::SpawnProgram(programa, std::move(args)); // the child gets no password or key of the settings
}

// The program's exit code; -1 when it did not end normally.
int Espera(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The file the system would run for a program name: a path as given, else the first match on PATH;
// empty when there is none.
std::string Localiza(const std::string& programa) {
    const auto executavel = [](const std::filesystem::path& p) {
        std::error_code erro;
        return std::filesystem::is_regular_file(p, erro) && access(p.c_str(), X_OK) == 0;
    };
    if (programa.find('/') != std::string::npos) return executavel(programa) ? programa : std::string();
    const char* path = std::getenv("PATH");
    std::string_view resto = path != nullptr ? path : "";
    while (!resto.empty()) {
        const auto fim = resto.find(':');
        const std::string_view pasta = resto.substr(0, fim);
        if (!pasta.empty() && executavel(std::filesystem::path(pasta) / programa))
            return (std::filesystem::path(pasta) / programa).string();
        resto = fim == std::string_view::npos ? std::string_view() : resto.substr(fim + 1);
    }
    return {};
}

// The spreadsheet program stays open while the user works. "setsid -f" starts it in a session of its
// own and returns at once, so the window goes on, no zombie is left and no thread is needed.
bool AbreComPrograma(const std::string& programa, const std::string& arquivo) {
    const std::string caminho = Localiza(programa);
    if (caminho.empty()) return false;
    std::string setsid = Localiza("/usr/bin/setsid");
    if (setsid.empty()) setsid = Localiza("setsid");
    // Without setsid the program is started directly and reaped when this process ends.
    if (setsid.empty()) return Inicia(caminho, {arquivo}) >= 0;
    const pid_t pid = Inicia(setsid, {"-f", caminho, arquivo});
    return pid >= 0 && Espera(pid) == 0;
}

// The desktop's opener hands the file over and ends; its exit code says whether it could.
bool AbreComDesktop(const std::string& arquivo) {
    const pid_t pid = Inicia("xdg-open", {arquivo});
    return pid >= 0 && Espera(pid) == 0;
}

} // namespace

// A click that arrives while a report is being produced is dropped without a word.
void CliqueProtegido(rtl::TForm& form, bool& clicado, const rtl::TNotifyEvent& evento, rtl::TObject* Sender) {
    form.SetActiveControl(nullptr);
    if (clicado) return;
    clicado = true;
    struct Libera {
        bool& clicado;
        ~Libera() { clicado = false; }
    } libera{clicado};
    rtl::Fire(evento, Sender);
}

void ExportaPlanilha(rtl::TApplication& app, rtl::TXLSReadWriteII& XLS, rtl::TDataSet* Q_Registro,
                     const std::string& caminho) {
    try {
        if (Q_Registro == nullptr) throw rtl::Exception("Consulta não informada.");
        rtl::Workbook& livro = XLS.Sheets;
        if (livro.Count() == 0) livro.Add(NovoNomePlanilha(livro));
        livro[0].Clear();
        XLS.Filename = caminho;
        livro.Add(NovoNomePlanilha(livro));
        rtl::Worksheet& planilha = livro[0];
        planilha.SetName("Relatório");

        const rtl::TFields& campos = Q_Registro->Fields;
        for (int c = 0; c < campos.Count(); ++c)
            planilha.SetText(0, c, campos[c]->GetDisplayLabel());
        int linha = 1;
        for (Q_Registro->First(); !Q_Registro->Eof(); Q_Registro->Next(), ++linha) {
            for (int c = 0; c < campos.Count(); ++c)
                EscreveCampo(planilha, linha, c, *campos[c]);
        }

        XLS.Write();
        if (app.MessageBox("Exportação concluída! \r\nDeseja visualizar a planilha?",
                           ".:: Processo Concluído ::.", rtl::MB_ICONQUESTION | rtl::MB_YESNO) == rtl::IDYES)
            AbrePlanilha(app, caminho);
    } catch (const std::exception&) {
        rtl::MessageDlg(
            "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.",
            rtl::mtInformation, rtl::TMsgDlgButtons{rtl::mbOK});
    }
}

void ExportaPdf(rtl::TReport* ppRelatorio, const std::string& caminho) {
    if (ppRelatorio == nullptr) throw rtl::Exception("Relatório não informado.");
    if (!PodeGravar(caminho)) return;
    // The report goes back to its own device, so a later preview still shows on screen.
    const rtl::TReportDevice dispositivo = ppRelatorio->DeviceType;
    const std::string arquivo = ppRelatorio->FileName;
    struct Restaura {
        rtl::TReport& r;
        rtl::TReportDevice d;
        std::string f;
        ~Restaura() {
            r.DeviceType = d;
            r.FileName = f;
        }
    } restaura{*ppRelatorio, dispositivo, arquivo};
    ppRelatorio->DeviceType = rtl::TReportDevice::dvPdfFile;
    ppRelatorio->FileName = caminho;
    ppRelatorio->Print();
    rtl::MessageDlg(kExportado, rtl::mtInformation, rtl::TMsgDlgButtons{rtl::mbOK});
}

// What the office suite's automation did, written by the spreadsheet writer: the names on the
// first row, the records from the second, the workbook saved as the file.
void ExportaPlanilhaPorTexto(rtl::TDataSet* Q_Registro, const std::string& caminho, int NumeroTotalColunas) {
    if (Q_Registro == nullptr) throw rtl::Exception("Consulta não informada.");
    if (!PodeGravar(caminho)) return;
    rtl::Workbook livro;
    rtl::Worksheet& planilha = livro.Add("Plan1");
    const rtl::TFields& campos = Q_Registro->Fields;
    // More columns than fields would read past the last field.
    int colunas = NumeroTotalColunas == 0 ? campos.Count() : NumeroTotalColunas;
    if (colunas > campos.Count()) colunas = campos.Count();
    {
        rtl::TCursorGuard ampulheta(rtl::crHourGlass);
        for (int c = 0; c < colunas; ++c)
            planilha.SetText(0, c, campos[c]->GetDisplayLabel());
        int linha = 1;
        for (Q_Registro->First(); !Q_Registro->Eof(); Q_Registro->Next(), ++linha) {
            for (int c = 0; c < colunas; ++c) {
                if (!campos[c]->IsNull()) EscreveTexto(planilha, linha, c, campos[c]->AsString());
            }
        }
    }
    rtl::SaveWorkbook(livro, caminho);
    rtl::MessageDlg(kExportado, rtl::mtInformation, rtl::TMsgDlgButtons{rtl::mbOK});
}

void SalvaExportacao(rtl::TEdit& caminho, bool pdf, const std::function<void(const std::string&)>& exportaPdf,
                     const std::function<void(const std::string&)>& exportaPlanilha) {
    if (caminho.Text().empty()) {
        rtl::MessageDlg("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!",
                        rtl::mtInformation, rtl::TMsgDlgButtons{rtl::mbOK});
        caminho.SetFocus();
        return;
    }
    if (pdf)
        exportaPdf(caminho.Text() + ".pdf");
    else
        exportaPlanilha(caminho.Text());
}

void AbrePlanilha(rtl::TApplication& app, const std::string& nome) {
    // absolute, so a name starting with "-" never reads as an option of the program
    std::error_code ec;
    const std::filesystem::path absoluto = std::filesystem::absolute(nome, ec);
    const std::string arquivo = ec ? nome : absoluto.string();
    const std::string programa = rtl::Settings::Instance().Get("sheet.program", "");
    if (!programa.empty() && AbreComPrograma(programa, arquivo)) return;
    if (AbreComDesktop(arquivo)) return;
    app.MessageBox("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum destes "
                   "softwares estão "
                   "instalado!",
                   ".:: Advertência ::.", rtl::MB_ICONWARNING);
}

} // namespace morva
