// The library project unit: the application object and the start-up at load, the connection set-up
// of ZIRezeDA, SetEmpresa, the sales-parameters export and LibExit.
#include "melvanta/Melvanta.h"

#include "components/C_PesquisaGlobalXE.h"
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/parameters/U_ParametrosVenda.h"
#include "platform/core/CodePage.h"
#include "platform/core/SysUtils.h"

#include <string>

namespace melvanta {

rtl::TApplication* Application = nullptr;
morva::TF_PesquisaGlobal7* F_PesquisaGlobal7 = nullptr;
morva::TF_PesquisaGlobalXE* F_PesquisaGlobalXE = nullptr;

namespace {

std::string& FalhaInicio() {
    static std::string falha;
    return falha;
}

// An export reached before ZIRezeDA or after LibExit says so instead of failing on a closed
// connection or a freed object.
void RequerBiblioteca(bool conectada) {
    if (!FalhaInicio().empty()) throw rtl::Exception("A biblioteca não foi iniciada: " + FalhaInicio());
    if (Global_Library == nullptr)
        throw rtl::Exception("A biblioteca já foi encerrada (LibExit) e precisa ser carregada novamente.");
    if (conectada && !Global_Library->DBXConnection->Connected())
        throw rtl::Exception("A biblioteca ainda não recebeu a conexão com o banco de dados (ZIRezeDA).");
}

class CicloBiblioteca {
public:
    CicloBiblioteca() : aplicacao_(rtl::MakeOwned<rtl::TApplication>()) {
        aplicacao_->SetName("Application");
        aplicacao_->Title = "Melvanta";
        Application = aplicacao_.get();
        try {
            IniciaBiblioteca();
        } catch (const std::exception& e) {
            // Nothing may escape a library's load; the exports report it instead.
            FalhaInicio() = e.what();
        }
    }
    ~CicloBiblioteca() {
        aplicacao_.reset();
        Application = nullptr;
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
    FalhaInicio().clear();
    // The grid pack needs no deferred initialisation here.
    Application->CreateForm(Global_Library);
    Application->CreateForm(F_PesquisaGlobal7);
    Application->CreateForm(F_PesquisaGlobalXE);
    F_PesquisaGlobal7->SetConnection(Global_Library->DBXConnection);
    F_PesquisaGlobalXE->SetConnection(Global_Library->DBXConnection);
    rtl::FormatSettings().ShortDateFormat = "dd/mm/yyyy";
}

} // namespace melvanta

using melvanta::Global_Library;

extern "C" {

void ZIRezeDA(std::int32_t, std::int32_t, const char* Parametros) {
    melvanta::RequerBiblioteca(false);
    melvanta::Application->CreateHandle();
    rtl::TStringList linhas;
    linhas.SetText(rtl::Win1252ToUtf8(Parametros == nullptr ? "" : Parametros));
    rtl::TFDConnection& conexao = *Global_Library->DBXConnection;
    conexao.Close();
    conexao.Params.SetValue("Database", linhas.Values("SERVER NAME"));
    conexao.Params.SetValue("User_Name", linhas.Values("USER NAME"));
    conexao.Params.SetValue("Password", linhas.Values("PASSWORD"));
    conexao.Params.SetValue("DEFAULT COMPANY", linhas.Values("DEFAULT COMPANY"));
    conexao.Open();
}

void SetEmpresa(double codigo_empresa) {
    melvanta::RequerBiblioteca(true);
    Global_Library->SetEmpresa(codigo_empresa);
}

void Ex_F_ParametrosVenda(void*, bool Modal) {
    melvanta::RequerBiblioteca(true);
    melvanta::Application->CreateForm(melvanta::F_ParametrosVenda);
    melvanta::F_ParametrosVenda->ExibeParametrosVenda(Modal);
}

void LibExit() {
    rtl::FreeAndNil(melvanta::F_PesquisaGlobalXE);
    rtl::FreeAndNil(melvanta::F_PesquisaGlobal7);
    rtl::FreeAndNil(Global_Library);
    // The grid pack needs no deferred finalisation here.
}
}
