// The shared data module: its database with the installation's parameters, the statements every
// connection of its own runs first, and the grid translator read from beside the host program.
#include "kortavo/framework/U_Datamodule_Library.h"

#include "platform/core/Settings.h"
#include "platform/core/SysUtils.h"

#include <filesystem>
#include <system_error>

namespace kortavo {

// Sets up the "Data_Base" connection and prepares the session each time it connects, with the
// company taken from the connection's own parameters. Creation also loads the grid translations
// from an INI file beside the program, if there is one. TcxLocalizer answers with the caller's
// default text until it is both active and pointed at an existing section.
TDataModule_Library* DataModule_Library = nullptr;

// ---------------------------------------------------------------------------------------------

void TcxLocalizer::LoadFromFile(const std::string& fileName) {
    FileName = fileName;
    ini_.LoadFromFile(fileName);
    ini_.ReadSections(languages_);
    // An index kept from an earlier file may lie past the end of the new list: with index 1 and a
    // file of one section it becomes -1.
    if (languageIndex_ >= languages_.Count()) languageIndex_ = -1;
}

int TcxLocalizer::LanguageCount() const {
    return languages_.Count();
}

void TcxLocalizer::SetLanguageIndex(int index) {
    // Anything outside the list becomes -1, which Translate relies on before it indexes
    // languages_.
    languageIndex_ = index >= 0 && index < languages_.Count() ? index : -1;
}

std::string TcxLocalizer::Translate(const std::string& name, const std::string& def) const {
    if (!active_ || languageIndex_ < 0) return def;
    return ini_.ReadString(languages_[languageIndex_], name, def);
}

// ---------------------------------------------------------------------------------------------

rtl::TStringList TDataModule_Library::ParametrosProjeto() {
    // Server, user and password come from the settings, each empty when not set; the other entries
    // are fixed. DEFAULT COMPANY is read back by Database1AfterConnect, so its name must stay the
    // same in both places.
    const rtl::Settings& settings = rtl::Settings::Instance();
    rtl::TStringList p;
    p.Add("SERVER NAME=" + settings.Get("database.server_name", ""));
    p.Add("USER NAME=" + settings.Get("database.user_name", ""));
    p.Add("NET PROTOCOL=TNS");
    p.Add("OPEN MODE=READ/WRITE");
    p.Add("SCHEMA CACHE SIZE=8");
    p.Add("LANGDRIVER=BLLT1PT0");
    p.Add("SQLQRYMODE=SERVER");
    p.Add("SQLPASSTHRU MODE=SHARED AUTOCOMMIT");
    p.Add("SCHEMA CACHE TIME=-1");
    p.Add("MAX ROWS=-1");
    p.Add("BATCH COUNT=200");
    p.Add("ENABLE SCHEMA CACHE=FALSE");
    p.Add("SCHEMA CACHE DIR=");
    p.Add("ENABLE BCD=FALSE");
    p.Add("ENABLE INTEGERS=FALSE");
    p.Add("LIST SYNONYMS=NONE");
    p.Add("ROWSET SIZE=20");
    p.Add("BLOBS TO CACHE=6144");
    p.Add("BLOB SIZE=8192");
    p.Add("PASSWORD=" + settings.Get("database.password", ""));
    p.Add("DEFAULT COMPANY=1");
    return p;
}

TDataModule_Library::TDataModule_Library(rtl::TComponent* owner) : rtl::TDataModule(owner) {
    SetName("DataModule_Library");
    siLangDispatcher_Main = new rtl::TsiLangDispatcher(this);
    siLangDispatcher_Main->SetName("siLangDispatcher_Main");
    siLangDispatcher_Main->SetActiveLanguage(rtl::langPortuguese);

    database_ = std::make_unique<rtl::TDatabase>("Data_Base");
    // A plain pointer for the rest of the library; database_ remains the owner.
    Database1 = database_.get();
    Database1->Name = "Database1";
    Database1->DriverName = "ORACLE";
    Database1->SessionName = "Default";
    Database1->LoginPrompt = false;
    Database1->Params = ParametrosProjeto();
    // Hooked before the module ever connects, so the first session is prepared too.
    Database1->AfterConnect = [this](rtl::TCustomConnection* Sender) { Database1AfterConnect(Sender); };

    cxLocalizer = new TcxLocalizer(this);
    cxLocalizer->SetName("cxLocalizer");

    OnCreate = [this](rtl::TObject* Sender) { DataModuleCreate(Sender); };
}

// The database is closed (the host's session is released, never closed) before the components go.
TDataModule_Library::~TDataModule_Library() {
    // The public pointer is cleared first, so nobody reaches the database through it while it is
    // being destroyed.
    Database1 = nullptr;
    database_.reset();
}

void TDataModule_Library::DataModuleCreate(rtl::TObject*) {
    const std::string arquivo = PastaPrograma() + "traducaodevexpress.ini";
    std::error_code ec;
    // The error_code form reports a failed check as false instead of throwing, so a missing file
    // just leaves the grid texts untranslated.
    if (!std::filesystem::is_regular_file(arquivo, ec)) return;
    cxLocalizer->LoadFromFile(arquivo);
    // Index 1 is the second section, counted from 0. In a file with a single section it turns into
    // -1, and Translate then keeps giving the default even though the localizer is active.
    cxLocalizer->SetLanguageIndex(1);
    cxLocalizer->SetActive(true);
}

void TDataModule_Library::Database1AfterConnect(rtl::TCustomConnection* Sender) {
    auto* database = dynamic_cast<rtl::TDatabase*>(Sender);
    double empresa = 1;
    if (database != nullptr) {
        const std::string texto = database->Params.Values("DEFAULT COMPANY");
        // Company 1 stands in when the parameter is missing or not a number, as it does when
        // Sender is not a TDatabase.
        if (!rtl::TryStrToFloat(texto, empresa)) empresa = 1;
    }

    rtl::TQuery query;
    // Runs on the connection that has just opened, whatever its name, so the preparation reaches
    // that session.
    query.DatabaseName = database != nullptr ? database->DatabaseName() : "Data_Base";
    morva::PreparaSessao(query, empresa);
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    rtl::TQuery query;
    morva::DefineEmpresa(query, codigo_empresa);
}

} // namespace kortavo
