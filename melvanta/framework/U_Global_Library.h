// The library's connection module: the connection every statement of the library runs on, the
// background connection with its parameter copy, the grid styles and the log file routine.
#pragma once

#include "components/ModuloDados.h"
#include "platform/data/FireDAC.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/cxStyles.h"

#include <memory>
#include <string>

namespace melvanta {

class TGlobal_Library : public rtl::TForm {
public:
    explicit TGlobal_Library(rtl::TComponent* owner);
    ~TGlobal_Library() override;
    std::string ClassName() const override { return "TGlobal_Library"; }

    rtl::TFDConnection* DBXConnection = nullptr;
    rtl::TFDConnection* SQLconectionThreads = nullptr;
    rtl::TcxStyleRepository* Main_StyleRepository = nullptr;
    rtl::TcxGridTableViewStyleSheet* Default = nullptr;
    rtl::TcxGridTableViewStyleSheet* Default2 = nullptr;

    // Offline point-of-sale set-up of the background connection; nothing in this library sets it.
    bool ePDVOFFLine = false;

    void FormCreate(rtl::TObject* Sender);
    void DBXConnectionAfterConnect(rtl::TCustomConnection* Sender);
    void SQLconectionThreadsBeforeConnect(rtl::TCustomConnection* Sender);
    void SQLconectionThreadsAfterConnect(rtl::TCustomConnection* Sender);
    void SetEmpresa(double codigo_empresa);
    void SaveLog(const std::string& msg, const std::string& Nome);

    // The set-up after connect on the connection that connected: role, national settings, company.
    static void PreparaConexao(rtl::TFDConnection& conexao);

private:
    std::unique_ptr<rtl::TFDConnection> dbx_;
    std::unique_ptr<rtl::TFDConnection> threads_;
    void CriaEstilos();
};

extern TGlobal_Library* Global_Library;

// Folder of the running program, with the trailing separator.
inline std::string PastaExecutavel() {
    return morva::PastaPrograma();
}

// The library's connection kind: a FireDAC query on Global_Library.DBXConnection; raises when the
// module is gone (after LibExit).
std::unique_ptr<rtl::TCustomQuery> ConsultaNaConexao();

} // namespace melvanta
