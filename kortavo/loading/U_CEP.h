// TF_CEP: the postal-code lookup over the postal-code SOAP service. Consulta finds the address of one
// code and completes the city and postal-code tables; the window searches codes by address.
#pragma once

#include "platform/data/DBClient.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/cxGrid.h"

#include <memory>
#include <string>

namespace rtl {
class TSpeedButton;
}

namespace kortavo {

// The address of a postal code, as the postal-code lookup gives it.
struct TDadosCEP {
    double IDCidade = 0;
    std::string CodigoMunicipio;
    std::string CEP; // five digits, "-", three digits
    std::string Endereco;
    std::string UF;
    std::string Municipio;
    std::string Bairro;
};

// The postal-code lookup as the registry window holds it: Consulta gives 0 (found, Dados filled), -1
// (not found) or 9 (the service failed); Pesquisa -2 when the user leaves without OK. This base
// answers 9 and -2: a stand-in for tests, TF_CEP is the real one. Inline throughout, so a program
// that loads the library holds the interface without linking it.
class TConsultaCEP {
public:
    virtual ~TConsultaCEP() = default;
    virtual int Consulta(const std::string&) {
        Dados = TDadosCEP();
        return 9;
    }
    virtual int Pesquisa() { return -2; }
    TDadosCEP Dados;
};

// "SR:... CL:... DB:... U:... UC:..." from the session "Data_Base"; empty when the database gives no row.
std::string InformacaoSessao();

class TF_CEP : public rtl::TForm, public TConsultaCEP {
public:
    explicit TF_CEP(rtl::TComponent* owner);
    std::string ClassName() const override { return "TF_CEP"; }

    rtl::TPanel* Panel1 = nullptr;
    rtl::TEdit* edtMunic = nullptr;
    rtl::TEdit* edtUf = nullptr;
    rtl::TEdit* edtEnd = nullptr;
    rtl::TEdit* edtBairro = nullptr;
    rtl::TSpinEdit* spnLimite = nullptr;
    rtl::TToolBar* ToolBar1 = nullptr;
    rtl::TSpeedButton* B_OK = nullptr;
    rtl::TSpeedButton* B_Cancela = nullptr;
    rtl::TSpeedButton* B_Localiza = nullptr;
    rtl::TcxGrid* cxGrid1 = nullptr;
    rtl::TcxGridDBTableView* cxGrid1DBTableView1 = nullptr;
    rtl::TPopupMenu* PopupMenu1 = nullptr;
    rtl::TMenuItem* Localizar1 = nullptr;
    rtl::TMenuItem* OK1 = nullptr;
    rtl::TMenuItem* Cancela1 = nullptr;
    std::unique_ptr<rtl::TClientDataSet> CDS;
    std::unique_ptr<rtl::TDataSource> DS;

    // 0 found (Dados filled, tables completed), -1 malformed or unknown code, 9 any failure.
    int Consulta(const std::string& pCEP) override;
    // Shows the window modally; -2 unless left with OK, else Consulta of the current row's code.
    int Pesquisa() override;
    void Inicializa();
    // Finds or inserts the city and the postal code of Dados, on "Data_Base", in no transaction of its own.
    void SincronizaTabelas();

private:
    void B_OKClick(rtl::TObject* Sender);
    void B_CancelaClick(rtl::TObject* Sender);
    void B_LocalizaClick(rtl::TObject* Sender);
};

// A postal-code window of its own (owner may be null), for programs that load the library and reach it
// by this function's symbol; freed through the pointer.
TConsultaCEP* NovaConsultaCEP(rtl::TComponent* owner);

} // namespace kortavo
