// The shared data module: the database every query of the library runs on ("Data_Base"), the
// language dispatcher all windows follow and the grid pack's text translator.
#pragma once

#include "components/ModuloDados.h"
#include "components/PapelAplicacao.h"
#include "platform/core/IniFiles.h"
#include "platform/data/DBTables.h"
#include "platform/i18n/siLang.h"
#include "platform/vcl/Forms.h"

#include <memory>
#include <string>

namespace kortavo {

// Translations of the grid pack's own texts, read from an INI file with one section a language.
class TcxLocalizer : public rtl::TComponent {
public:
    explicit TcxLocalizer(rtl::TComponent* owner) : rtl::TComponent(owner) {}
    std::string ClassName() const override { return "TcxLocalizer"; }

    std::string FileName;
    void LoadFromFile(const std::string& fileName);
    int LanguageCount() const;
    // 0-based position of the section in the file; -1 for none.
    int LanguageIndex() const { return languageIndex_; }
    void SetLanguageIndex(int index);
    bool Active() const { return active_; }
    void SetActive(bool on) { active_ = on; }
    // The active language's text for a resource name; def while inactive or untranslated.
    std::string Translate(const std::string& name, const std::string& def) const;

private:
    rtl::TMemIniFile ini_;
    rtl::TStringList languages_;
    int languageIndex_ = -1;
    bool active_ = false;
};

class TDataModule_Library : public rtl::TDataModule {
public:
    explicit TDataModule_Library(rtl::TComponent* owner);
    ~TDataModule_Library() override;
    std::string ClassName() const override { return "TDataModule_Library"; }

    rtl::TsiLangDispatcher* siLangDispatcher_Main = nullptr;
    rtl::TDatabase* Database1 = nullptr;
    TcxLocalizer* cxLocalizer = nullptr;

    void DataModuleCreate(rtl::TObject* Sender);
    void Database1AfterConnect(rtl::TCustomConnection* Sender);
    void SetEmpresa(double codigo_empresa);

    // The connection parameters the module starts with, before a host hands over its own.
    static rtl::TStringList ParametrosProjeto();

private:
    std::unique_ptr<rtl::TDatabase> database_;
};

extern TDataModule_Library* DataModule_Library;

// The statement that enables the application role, shared by every connection of the library.
using morva::ComandoPapelAplicacao;

// Folder of the running program (not of this library), with the trailing separator.
using morva::PastaPrograma;

} // namespace kortavo
