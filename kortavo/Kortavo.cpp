// The library project unit: the application object and the start-up at load, the session
// hand-over of DBSync, the order list export, LibExit, and the print exports, which only forward
// the host's window to their layout.
#include "kortavo/Kortavo.h"

#include "kortavo/certificates/ImpressaoCertificados.h"
#include "kortavo/contracts/Contratos.h"
#include "kortavo/framework/C_PesquisaGlobal.h"
#include "kortavo/framework/C_PesquisaGlobal2.h"
#include "kortavo/framework/C_PesquisaGlobal5.h"
#include "kortavo/framework/C_PesquisaGlobalXE.h"
#include "kortavo/framework/U_Datamodule_Library.h"
#include "kortavo/framework/U_Erro.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/guides/ImpressaoGuias.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/data/DBTables.h"
#include "platform/vcl/Dialogs.h"

#include <memory>

namespace kortavo {

// Serves a host program that loads the library, hands over its database session and calls the
// exports by name. One static object creates the application and the single instances at load and
// removes the application at unload. A start-up failure is kept as text and raised by
// RequerBiblioteca at the start of DBSync and of the order list export. DBSync attaches the host's
// session to the shared data module, and LibExit frees the instances. This pointer is null until
// the load block runs and again after unload.
rtl::TApplication* Application = nullptr;

namespace {

// The prefix of the hand-over rows meant for this library.
constexpr const char* kPrefixoBDE = "*BDE*";

// The single instances are gone after LibExit (or never came when the start-up failed); the
// exports that need them say so instead of reaching freed objects.
std::string& FalhaInicio() {
    // Being local to the function, the text is built on first use, which happens inside the
    // constructor of ciclo. It is therefore destroyed after ciclo. An empty text means that no
    // failure was recorded.
    static std::string falha;
    return falha;
}

void RequerBiblioteca() {
    // The start-up failure is tested first, because a start-up that stopped halfway can also leave
    // the pointers below null, and the LibExit message would then give the wrong cause.
    if (!FalhaInicio().empty()) throw rtl::Exception("A biblioteca não foi iniciada: " + FalhaInicio());
    // LibExit sets both pointers to null, so they double as the sign that it has run.
    if (DataModule_Library == nullptr || F_Erro == nullptr)
        throw rtl::Exception("A biblioteca já foi encerrada (LibExit) e precisa ser carregada novamente.");
}

// The application object lives from load to unload, as a library's does.
class CicloBiblioteca {
public:
    // The global pointer is set before the try block because IniciaBiblioteca creates its forms
    // through it. An exception caught here still leaves a constructed object, so the destructor
    // runs at unload after a failed start-up too.
    CicloBiblioteca() : aplicacao_(rtl::MakeOwned<rtl::TApplication>()) {
        aplicacao_->SetName("Application");
        aplicacao_->Title = "Kortavo";
        Application = aplicacao_.get();
        try {
            // The contracts register before the start-up block, into registries of this load.
            RegistraContratos();
            IniciaBiblioteca();
        } catch (const std::exception& e) {
            // Nothing may escape a library's load; the exports report it instead.
            FalhaInicio() = e.what();
        }
    }
    ~CicloBiblioteca() {
        // The handler goes first, so no error raised while the application is being destroyed is
        // passed to it.
        aplicacao_->OnException = nullptr;
        // The global keeps its value until the object is gone, so a destructor that runs inside
        // this reset does not find it null. The contracts are released last, the reverse of the
        // load, where they are registered before the forms exist.
        aplicacao_.reset();
        Application = nullptr;
        LiberaContratos();
    }
    CicloBiblioteca(const CicloBiblioteca&) = delete;
    CicloBiblioteca& operator=(const CicloBiblioteca&) = delete;

private:
    rtl::Owned<rtl::TApplication> aplicacao_;
};

// Placed last in the link, so every other unit's static initialisation has run before this.
const CicloBiblioteca ciclo;

} // namespace

void IniciaBiblioteca() {
    // Clears the text before the first form is created, so a non-empty text afterwards comes from
    // this run. An exception from a CreateForm skips the ones after it and is recorded by the
    // caller at load.
    FalhaInicio().clear();
    // The grid pack needs no deferred initialisation here.
    Application->CreateForm(F_PesquisaGlobal);
    Application->CreateForm(F_PesquisaGlobal2);
    Application->CreateForm(F_PesquisaGlobal5);
    Application->CreateForm(F_PesquisaGlobalXE);
    Application->CreateForm(F_Erro);
    Application->CreateForm(DataModule_Library);
    // Applies to the library's shared format settings, so dates written in the short format put
    // the day first and the year in four digits.
    rtl::FormatSettings().ShortDateFormat = "dd/mm/yyyy";
}

// Turns each hand-over row into a "name=value" line: a NAME of "*BDE*LANGUAGE" with a C_VALUE of
// "9" becomes "LANGUAGE=9". With no rows the result is an empty text. DBSync must attach the
// host's session before calling this.
std::string LeSessaoBDE() {
    rtl::TQuery query;
    query.DatabaseName = "Data_Base";
    // In LIKE only the percent sign is a wildcard here; the asterisks are literal characters of
    // the prefix, the same ones kPrefixoBDE strips below. N_VALUE fixes the order of the lines.
    query.SQL.SetText("SELECT * FROM MORVA.MORVA_SESSION WHERE NAME LIKE '*BDE*%' ORDER BY N_VALUE");
    query.Open();
    rtl::TStringList linhas;
    for (query.First(); !query.Eof(); query.Next()) {
        const std::string chave =
            rtl::StringReplace(query.FieldByName("NAME")->AsString(), kPrefixoBDE, "", rtl::rfReplaceAll);
        linhas.Add(chave + "=" + query.FieldByName("C_VALUE")->AsString());
    }
    // The same query object is used again for the delete, so the result set is closed before its
    // SQL is replaced.
    query.Close();
    // Runs only after every row has been copied into linhas; an error while reading leaves the
    // rows in place. Once it has run, a later call finds only what the host has written since.
    query.SQL.SetText("DELETE FROM MORVA.MORVA_SESSION WHERE NAME LIKE '*BDE*%'");
    query.ExecSQL();
    return linhas.Text();
}

void MostraDigitacaoPedido(rtl::TCustomForm* janela, bool Modal) {
    const double servidor = DataServidor();
    const double local = rtl::Now();
    // A non-modal call skips the clock comparison and returns at once, with the window still open.
    // It must therefore return before the guard below exists, which would free the window on the
    // way out.
    if (!Modal) {
        janela->Show();
        return;
    }
    // The window goes whatever happens while it is up.
    struct Libera {
        rtl::TCustomForm* janela;
        ~Libera() { rtl::Free(janela); }
    } libera{janela};
    // Times count in days, so 0.125 is three hours either way. With the server at 12:00, a local
    // clock at 15:30 is about 0.146 ahead and brings the warning, while 14:30 is about 0.104 ahead
    // and passes.
    if (servidor - 0.125 > local || local > servidor + 0.125) {
        rtl::MessageDlg("Data/hora do servidor é muito diferente do computador local.", rtl::mtWarning,
                        {rtl::mbOK});
        // The order list is never shown in this case; the guard frees it on this return.
        return;
    }
    janela->ShowModal();
}

} // namespace kortavo

using kortavo::Application;
using kortavo::DataModule_Library;
using kortavo::F_Erro;

extern "C" {

// May be called again to change sessions, since it first closes whatever the data module had open.
// The first and third arguments are ignored. The order is fixed: attach the session, read the
// hand-over rows through it, set the parameters, then choose the language from them.
void DBSync(void*, void* Handle, void*) {
    kortavo::RequerBiblioteca();
    Application->CreateHandle();
    // Looks F_Erro up at the time of the error instead of capturing it, because LibExit frees that
    // form and sets the pointer to null.
    Application->OnException = [](rtl::TObject* Sender, const rtl::Exception& E) {
        if (F_Erro != nullptr) F_Erro->Translate(Sender, E);
    };
    rtl::TDatabase* database = DataModule_Library->Database1;
    // Datasets are closed before the connection they read from. Both steps come before the null
    // test, so a call without a session leaves the database closed and not on the previous
    // session.
    database->CloseDataSets();
    database->Close();
    // Without a session the database would open one of its own from the installation's
    // parameters, which is not the host's.
    if (Handle == nullptr)
        rtl::DatabaseError("Nenhuma conexão com o banco de dados foi recebida do programa.");
    database->SetHandle(Handle);
    const std::string parametros = kortavo::LeSessaoBDE();
    // The session is detached while the parameters are replaced and attached again afterwards, so
    // the second attachment happens with the new parameters already in place.
    database->SetHandle(nullptr);
    database->Params.SetText(parametros);
    database->SetHandle(Handle);
    // A LANGUAGE line that is missing, blank or not a number falls back to Portuguese. Trim lets a
    // value padded with blanks still count as a number.
    const int idioma = rtl::StrToIntDef(rtl::Trim(database->Params.Values("LANGUAGE")), rtl::langPortuguese);
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(idioma);
}

// Any non-zero Modal byte asks for a modal window.
void Ex_F_DigitacaoPedido(void*, unsigned char Modal) {
    kortavo::RequerBiblioteca();
    // One list at a time: a list the host left open from a non-modal call goes first.
    rtl::FreeAndNil(kortavo::F_DigitacaoPedido);
    // CreateForm fills the global pointer, which the next line passes on as the window to show.
    Application->CreateForm(kortavo::F_DigitacaoPedido);
    kortavo::MostraDigitacaoPedido(kortavo::F_DigitacaoPedido, Modal != 0);
}

// Frees the windows first and the data module last. Each pointer becomes null, so a second call
// finds nothing left to free, and RequerBiblioteca refuses later calls. The application object
// itself stays until unload.
void LibExit() {
    // Detached before F_Erro is freed below, since the handler passes errors to that form.
    if (Application != nullptr) Application->OnException = nullptr;
    // A list left open by a non-modal call still reads through the data module.
    rtl::FreeAndNil(kortavo::F_DigitacaoPedido);
    rtl::FreeAndNil(kortavo::F_PesquisaGlobal);
    rtl::FreeAndNil(kortavo::F_PesquisaGlobal2);
    rtl::FreeAndNil(kortavo::F_PesquisaGlobal5);
    rtl::FreeAndNil(kortavo::F_PesquisaGlobalXE);
    rtl::FreeAndNil(F_Erro);
    rtl::FreeAndNil(DataModule_Library);
    // The grid pack needs no deferred finalisation here.
}

// The avulso exports take a different window type from the others, so the two kinds of window are
// not interchangeable.
KORTAVO_EXPORT void
ex_impressao_certificado_sanitario_avulso_quenlivaro(host::TF_CertificadoInspecaoAvulsa*& janela) {
    kortavo::ImprimeCertificadoSanitarioAvulsoQuenlivaro(janela);
}
KORTAVO_EXPORT void ex_impressao_certificado_sanitario_talovrin(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeCertificadoSanitarioTalovrin(janela);
}
KORTAVO_EXPORT void ex_impressao_certificado_sanitario_talovrinnorte(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeCertificadoSanitarioTalovrinNorte(janela);
}
KORTAVO_EXPORT void ex_impressao_certificado_sanitario_quenlivaro(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeCertificadoSanitarioQuenlivaro(janela);
}
KORTAVO_EXPORT void ex_impressao_certificado_sanitario_pelvoro(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeCertificadoSanitarioPelvoro(janela);
}
KORTAVO_EXPORT void ex_impressao_certificado_sanitario_kelmora(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeCertificadoSanitarioKelmora(janela);
}
KORTAVO_EXPORT void
ex_impressao_certificado_sanitario_kelmora_osmerado(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeCertificadoSanitarioKelmoraOsmerado(janela);
}
KORTAVO_EXPORT void
ex_impressao_certificado_sanitario_kelmora_kuvelina(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeCertificadoSanitarioKelmoraKuvelina(janela);
}
// The host finds an export by its exact name, and C linkage keeps that name undecorated. The mixed
// spelling is therefore part of the interface and must not be brought into line with its
// neighbours.
KORTAVO_EXPORT void ex_ImpressaoCertificadoSanitarioKelmoraDurbo(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeCertificadoSanitarioKelmoraDurbo(janela);
}
KORTAVO_EXPORT void ex_impressao_certificado_sanitario_dunvek(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeCertificadoSanitarioDunvek(janela);
}
KORTAVO_EXPORT void ex_impressao_certificado_sanitario_dunvek_para(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeCertificadoSanitarioDunvekPara(janela);
}
KORTAVO_EXPORT void ex_impressao_certificado_sanitario_varnisco(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeCertificadoSanitarioVarnisco(janela);
}
KORTAVO_EXPORT void ex_impressao_certificado_sanitario_selvir(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeCertificadoSanitarioSelvir(janela);
}
KORTAVO_EXPORT void ex_impressao_certificado_sanitario_dorvanil(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeCertificadoSanitarioDorvanil(janela);
}
KORTAVO_EXPORT void ex_impressao_certificado_sanitario_brimosa(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeCertificadoSanitarioBrimosa(janela);
}
// Reaches the layout in CertificadoOlvenco.cpp, which dereferences the window at once, so the
// pointer must not be null.
KORTAVO_EXPORT void ex_impressao_certificado_sanitario_olvenco(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeCertificadoSanitarioOlvenco(janela);
}
KORTAVO_EXPORT void ex_impressao_certificado_sanitario_wqnbeef(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeCertificadoSanitarioWqnBeef(janela);
}
KORTAVO_EXPORT void ex_impressao_certificado_sanitario_qzt_alimentos(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeCertificadoSanitarioQztAlimentos(janela);
}
KORTAVO_EXPORT void
ex_impressao_guia_transito_avulso_quenlivaro(host::TF_CertificadoInspecaoAvulsa*& janela) {
    kortavo::ImprimeGuiaTransitoAvulsoQuenlivaro(janela);
}
KORTAVO_EXPORT void ex_impressao_guia_transito_talovrin(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeGuiaTransitoTalovrin(janela);
}
KORTAVO_EXPORT void ex_impressao_guia_transito_talovrinnorte(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeGuiaTransitoTalovrinNorte(janela);
}
KORTAVO_EXPORT void ex_impressao_guia_transito_fenlusca(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeGuiaTransitoFenlusca(janela);
}
KORTAVO_EXPORT void ex_impressao_guia_transito_quenlivarobeef(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeGuiaTransitoQuenlivaroBeef(janela);
}
KORTAVO_EXPORT void ex_ImpressaoGuiaTransitoPelvoro(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeGuiaTransitoPelvoro(janela);
}
KORTAVO_EXPORT void ex_impressao_guia_transito_lorvantis(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeGuiaTransitoLorvantis(janela);
}
KORTAVO_EXPORT void ex_impressao_guia_transito_kelmora(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeGuiaTransitoKelmora(janela);
}
KORTAVO_EXPORT void ex_impressao_guia_transito_kelmora_osmerado(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeGuiaTransitoKelmoraOsmerado(janela);
}
KORTAVO_EXPORT void ex_ImpressaoGuiaTransitoKelmoraDurbo(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeGuiaTransitoKelmoraDurbo(janela);
}
KORTAVO_EXPORT void ex_impressao_guia_transito_trelmavok(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeGuiaTransitoTrelmavok(janela);
}
KORTAVO_EXPORT void ex_impressao_guia_transito_dunvek(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeGuiaTransitoDunvek(janela);
}
KORTAVO_EXPORT void ex_impressao_guia_transito_dunvek_para(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeGuiaTransitoDunvekPara(janela);
}
KORTAVO_EXPORT void ex_ImpressaoGuiaTransitoZimbet(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeGuiaTransitoZimbet(janela);
}
KORTAVO_EXPORT void ex_impressao_guia_transito_zimbet_pentrovilan(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeGuiaTransitoZimbetPentrovilan(janela);
}
// Separate from the Kelmora Durbo guide above: the two exports lead to different layouts.
KORTAVO_EXPORT void ex_impressao_guia_transito_durbo(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeGuiaTransitoDurbo(janela);
}
KORTAVO_EXPORT void ex_impressao_guia_transito_dorvanil(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeGuiaTransitoDorvanil(janela);
}
KORTAVO_EXPORT void ex_impressao_guia_transito_olvenco(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeGuiaTransitoOlvenco(janela);
}
KORTAVO_EXPORT void ex_impressao_guia_transito_wqnbeef(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeGuiaTransitoWqnBeef(janela);
}
KORTAVO_EXPORT void ex_impressao_guia_transito_qzt_alimentos(host::TF_CertificadoInspecao*& janela) {
    kortavo::ImprimeGuiaTransitoQztAlimentos(janela);
}
} // extern "C"
