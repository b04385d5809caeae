// The bank-slip field map: which database column feeds which field of the bank-slip registration
// API's JSON, in five lists built when the library loads and freed when it unloads.
#pragma once

#include "platform/vcl/Component.h"
#include "platform/vcl/ObjectStringList.h"

#include <memory>
#include <string>

namespace kortavo {

enum TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

// One mapping: the column of the value (empty when the field has none), the API's field, its kind.
class TDeDadosParaJSON : public rtl::TObject {
public:
    TDeDadosParaJSON(std::string ANomeColunaDataSet, std::string ANomeColunaAPI, TJSONTipoCampo ATipoDoCampoJSon)
        : FNomeColunaDataSet(std::move(ANomeColunaDataSet)), FNomeColunaAPI(std::move(ANomeColunaAPI)),
          FTipoDoCampoJSON(ATipoDoCampoJSon) {}
    std::string ClassName() const override { return "TDeDadosParaJSON"; }

    const std::string& NomeColunaDataSet() const { return FNomeColunaDataSet; }
    const std::string& NomeColunaAPI() const { return FNomeColunaAPI; }
    TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
    void SetNomeColunaDataSet(const std::string& Value) { FNomeColunaDataSet = Value; }
    void SetNomeColunaAPI(const std::string& Value) { FNomeColunaAPI = Value; }
    void SetTipoDoCampoJSON(TJSONTipoCampo Value) { FTipoDoCampoJSON = Value; }

private:
    std::string FNomeColunaDataSet;
    std::string FNomeColunaAPI;
    TJSONTipoCampo FTipoDoCampoJSON;
};

extern std::unique_ptr<rtl::TObjectStringList> ListaCamposTitulo;
extern std::unique_ptr<rtl::TObjectStringList> ListaCamposImpressao;
extern std::unique_ptr<rtl::TObjectStringList> ListaCamposCedente;
extern std::unique_ptr<rtl::TObjectStringList> ListaCamposConta;
extern std::unique_ptr<rtl::TObjectStringList> ListaCamposConvenio;

// The unit's start-up and closing steps, run at the library's load and unload: creating fills the
// five lists anew; freeing releases each list's objects and then the list, skipping a list that
// does not exist.
void CriaListasCampos();
void LiberaListasCampos();

} // namespace kortavo
