// The main job's steps for libmelvanta.so. Its modal windows are driven here, by a driver of its
// own that types into the record window's memo, since the dialog script has no verb for typing.
#include "host/DemoMelvanta.h"

#include "host/BancoDemo.h"
#include "host/Biblioteca.h"
#include "platform/core/CodePage.h"
#include "platform/core/Settings.h"
#include "platform/core/SysUtils.h"
#include "platform/data/DB.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/cxGrid.h"

#include <cstdint>
#include <functional>

namespace host {

namespace {

using ZIRezeDAFn = void(std::int32_t, std::int32_t, const char*);
using SetEmpresaFn = void(double);
using ExParametrosVendaFn = void(void*, bool);

constexpr const char* kTextoDanfe = "Produto de origem animal inspecionado. Conservar entre 0 e 4 graus.";

// Returns null both when the form has no component of that name and when the component is not a
// control, so callers must test the result.
rtl::TControl* Controle(rtl::TCustomForm& f, const char* nome) {
    return dynamic_cast<rtl::TControl*>(f.FindComponent(nome));
}

// A click that cannot be made is noted and the run goes on. The line is written after Click
// returns, so whatever a window opened by that click writes comes before it in the transcript.
void Clica(Transcricao& t, rtl::TCustomForm& f, const char* nome) {
    rtl::TControl* c = Controle(f, nome);
    const bool ok = c != nullptr && rtl::Input::Click(*c);
    t.Linha(std::string("  clica ") + nome + (ok ? "" : " (não foi possível)"));
}

void Linhas(Transcricao& t, rtl::TCustomForm& f) {
    auto* view = dynamic_cast<rtl::TcxCustomGridTableView*>(f.FindComponent("cxGridParametrosDBTV"));
    if (view == nullptr) return;
    view->ForEachShownRecord([&](rtl::TcxCustomGridRecord& r) {
        std::string linha;
        for (int i = 0; i < view->ColumnCount(); ++i)
            linha += (i ? " | " : "") + r.DisplayTexts(i);
        t.Linha("    " + linha);
    });
}

// The user's click on the billing tab: the page shows its grid and opens its two lists.
void MostraFaturamento(Transcricao& t, rtl::TCustomForm& f) {
    auto* paginas = dynamic_cast<rtl::TPageControl*>(f.FindComponent("PageControl1"));
    auto* faturamento = dynamic_cast<rtl::TTabSheet*>(f.FindComponent("TabSheet5"));
    const bool ok = paginas != nullptr && faturamento != nullptr && paginas->SelectPage(faturamento);
    t.Linha(std::string("  mostra a página \"Faturamento\"") + (ok ? "" : " (não foi possível)"));
    if (!ok) return;
    t.Linha("    páginas: " + std::to_string(paginas->PageCount()) +
            ", ativa: " + paginas->ActivePage()->Caption());
    auto* faturas = dynamic_cast<rtl::TPageControl*>(f.FindComponent("PageControl4"));
    auto* danfe = dynamic_cast<rtl::TTabSheet*>(f.FindComponent("TabSheet21"));
    if (faturas != nullptr && danfe != nullptr && faturas->SelectPage(danfe))
        t.Linha("  mostra a aba \"" + danfe->Caption() + "\"");
}

// Runs the list and record windows of the demonstration, in the order they show.
class PilotoMelvanta : public rtl::ModalDriver {
public:
    // Installing this driver returns the one it replaces, which the destructor puts back, so
    // drivers must be destroyed in the reverse order of their creation. The transcript is held by
    // reference and must outlive the driver.
    explicit PilotoMelvanta(Transcricao& t) : t_(t), anterior_(rtl::InstallModalDriver(this)) {}
    ~PilotoMelvanta() override { rtl::InstallModalDriver(anterior_); }
    PilotoMelvanta(const PilotoMelvanta&) = delete;
    PilotoMelvanta& operator=(const PilotoMelvanta&) = delete;

    // Picks the work by window name: the record window is filled and saved, any other is treated
    // as the list. When btnAltera opens the record window, a second Run drives it while the list's
    // Run is still inside that click.
    void Run(rtl::TCustomForm& form) override {
        t_.Linha("janela: " + form.Name() + " (" + form.ClassName() + ") \"" + form.Caption() + "\"");
        if (form.Name() == "F_ParametrosVendaDetalhe") {
            MostraFaturamento(t_, form);
            auto* memo = dynamic_cast<rtl::TCustomMemo*>(form.FindComponent("mmDados"));
            if (memo != nullptr) {
                memo->SetText("");
                const bool digitado = rtl::Input::Type(*memo, kTextoDanfe);
                t_.Linha(std::string("  digita em mmDados: \"") + kTextoDanfe + "\"" +
                         (digitado ? "" : " (não foi possível)"));
            }
            Clica(t_, form, "B_Grava");
        } else {
            Linhas(t_, form);
            // Focus goes to the first row shown, whichever company it holds. The read-back after
            // the window closes asks for company 1, so the step relies on company 1 heading the
            // list.
            if (auto* view =
                    dynamic_cast<rtl::TcxCustomGridTableView*>(form.FindComponent("cxGridParametrosDBTV")))
                if (view->RecordCountShown() > 0)
                    rtl::Dispatch(view, [view] { view->SetFocusedRowIndex(0); });
            Clica(t_, form, "btnAltera");
            t_.Linha("  depois de gravar:");
            Linhas(t_, form);
            Clica(t_, form, "btnSair");
        }
        // Nobody is there to close a window the clicks left open, so AbortModal ends it when
        // ModalCheck returns false.
        if (!form.ModalCheck()) form.AbortModal();
    }

private:
    Transcricao& t_;
    rtl::ModalDriver* anterior_;
};

// Catches what derives from std::exception and writes its message, so a failed step does not stop
// the ones after it. The rest of the failed step is skipped; anything else thrown passes through.
void Tenta(Transcricao& t, const std::function<void()>& passo) {
    try {
        passo();
    } catch (const std::exception& e) {
        t.Linha(std::string("erro devolvido ao programa: ") + e.what());
    }
}

} // namespace

void DemoMelvanta(Transcricao& t, const std::shared_ptr<server::Database>& banco, const std::string& usuario,
                  const std::filesystem::path& pastaBibliotecas) {
    server::Database& db = *banco;
    // The demo database's application role, with the password of the settings (a demo one when the
    // installation gives none).
    PreparaPapelDaAplicacao(db, usuario);

    t.Passo("Carga de libmelvanta.so ao lado de libkortavo.so");
    const std::filesystem::path caminho = pastaBibliotecas / "libmelvanta.so";
    Biblioteca melvanta(caminho.string());
    t.Linha("carregada: " + caminho.string());

    t.Passo("ZIRezeDA com o texto de parâmetros da conexão (Windows-1252)");
    const std::string texto = "SERVER NAME=" + db.path() + "\r\nUSER NAME=" + usuario +
                              "\r\nPASSWORD=" + SenhaDemo() + "\r\nDEFAULT COMPANY=1\r\n";
    // The lines are built again for the transcript instead of printing texto, so that the password
    // appears masked. A parameter added to texto has to be added here too.
    for (const std::string& linha : {"SERVER NAME=" + db.path(), "USER NAME=" + usuario,
                                     std::string("PASSWORD=********"), std::string("DEFAULT COMPANY=1")})
        t.Linha(linha);
    // An "é" in the database path goes from the two UTF-8 bytes C3 A9 to the single byte E9. The
    // result is kept in a variable so that the pointer passed below stays valid during the call.
    const std::string ansi = rtl::Utf8ToWin1252(texto);
    bool conectada = false;
    Tenta(t, [&] {
        // The flag is set only after this call returns. If it throws, conectada stays false and
        // the window steps are skipped, while LibExit and the unload are still reached.
        melvanta.Simbolo<ZIRezeDAFn>("ZIRezeDA")(0, 0, ansi.c_str());
        conectada = true;
        t.Linha("conexão aberta: papel, formatos nacionais e empresa 1");
    });

    if (conectada) {
        t.Passo("SetEmpresa(1)");
        Tenta(t, [&] {
            melvanta.Simbolo<SetEmpresaFn>("SetEmpresa")(1);
            t.Linha("empresa da conexão: 1");
        });

        t.Passo("Ex_F_ParametrosVenda modal: \"&Altera\" na empresa 1, página \"Faturamento\", texto da "
                "DANFE, \"&Grava\", \"&Sair\"");
        {
            // The inner block limits the driver to the modal call: the previous one is back before
            // the read-back and the modeless opening.
            PilotoMelvanta piloto(t);
            Tenta(t, [&] { melvanta.Simbolo<ExParametrosVendaFn>("Ex_F_ParametrosVenda")(nullptr, true); });
        }
        Tenta(t, [&] {
            auto s = server::Session::connect(banco, usuario, SenhaDemo());
            auto r = s->execute(
                "SELECT DADOS_ADICIONAIS_DANFE FROM MORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1");
            // The test for an empty result comes before rows[0] is touched; a missing row and a
            // null text both show as an empty string.
            t.Linha("texto gravado da empresa 1: \"" +
                    (r.result.rows.empty() || r.result.rows[0][0].isNull() ? std::string()
                                                                           : r.result.rows[0][0].asText()) +
                    "\"");
            // The newest entry comes first and only that one is written; with no entry the history
            // line is left out.
            auto log =
                s->execute("SELECT CHAVE_TABELA, USUARIO FROM MORVA.PARAMETRO_LOG WHERE CHAVE_TABELA = "
                           "'CODIGO_EMPRESA: 1' ORDER BY ID_PARAMETRO_LOG DESC");
            if (!log.result.rows.empty())
                t.Linha("histórico da DANFE: \"" + log.result.rows[0][0].asText() + "\" por " +
                        log.result.rows[0][1].asText());
        });

        t.Passo("Ex_F_ParametrosVenda não modal");
        Tenta(t, [&] {
            melvanta.Simbolo<ExParametrosVendaFn>("Ex_F_ParametrosVenda")(nullptr, false);
            t.Linha("janela aberta sem esperar o usuário");
        });
    }

    t.Passo("LibExit de libmelvanta.so");
    Tenta(t, [&] { melvanta.Simbolo<LibExitFn>("LibExit")(); });
    t.Linha("instâncias liberadas");

    t.Passo("Descarga de libmelvanta.so");
    // Done last, because the function addresses obtained through Simbolo lie in the library and
    // are no longer valid once it is unloaded.
    melvanta.Descarrega();
    t.Linha("libmelvanta.so fora da memória");
}

} // namespace host
