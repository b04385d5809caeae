// The sales-parameters list of libmelvanta.so run once on the demo database, for the main job's steps
// that drive it: the library is loaded, connected for one company, ended and unloaded around the call.
#include "host/BancoDemo.h"
#include "host/Biblioteca.h"
#include "host/Demonstracao.h"
#include "platform/core/CodePage.h"

#include <cstdint>
#include <filesystem>

namespace host {

namespace {
using ZIRezeDAFn = void(std::int32_t, std::int32_t, const char*);
using ExParametrosVendaFn = void(void*, bool);
} // namespace

void ListaParametrosVenda(Demonstracao& d, int empresa,
                          const std::function<void(const std::function<void()>& abreLista)>& conduz) {
    Transcricao& t = d.t;
    const std::filesystem::path caminho = d.opcoes.biblioteca.parent_path() / "libmelvanta.so";
    Biblioteca melvanta(caminho.string());
    const std::string texto = "SERVER NAME=" + d.banco->path() + "\r\nUSER NAME=" + d.opcoes.usuario +
                              "\r\nPASSWORD=" + SenhaDemo() + "\r\nDEFAULT COMPANY=" + std::to_string(empresa) +
                              "\r\n";
    const std::string ansi = rtl::Utf8ToWin1252(texto);
    bool conectada = false;
    Tenta(t, "ZIRezeDA", [&] {
        melvanta.Simbolo<ZIRezeDAFn>("ZIRezeDA")(0, 0, ansi.c_str());
        conectada = true;
    });
    if (conectada)
        conduz([&] {
            Tenta(t, "Ex_F_ParametrosVenda", [&] { melvanta.Simbolo<ExParametrosVendaFn>("Ex_F_ParametrosVenda")(nullptr, true); });
        });
    Tenta(t, "LibExit", [&] { melvanta.Simbolo<LibExitFn>("LibExit")(); });
    melvanta.Descarrega();
}

} // namespace host
