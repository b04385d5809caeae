// TF_LiberacaoPreco: the price releases of one company. The order header window keeps one hidden
// and drives it to open a release for an order item; shown, it is an ordinary list window. Its
// MainTable is the dataset the detail window edits; the checks on post live here.
#pragma once

#include "kortavo/items/C_LiberacaoPreco.h"

#include <string>

namespace kortavo {

class TF_LiberacaoPrecoDetalhe;

class TF_LiberacaoPreco : public TCF_LiberacaoPreco {
public:
    explicit TF_LiberacaoPreco(rtl::TComponent* owner);
    ~TF_LiberacaoPreco() override;
    std::string ClassName() const override { return "TF_LiberacaoPreco"; }

    void FormCreate(rtl::TObject* Sender) override;
    void FormDestroy(rtl::TObject* Sender) override;
    void FormShow(rtl::TObject* Sender) override;
    void B_LocalizaClick(rtl::TObject* Sender) override;
    void DBLookupComboBox1CloseUp(rtl::TObject* Sender);
    void B_NovoClick(rtl::TObject* Sender) override;
    void B_AlteraClick(rtl::TObject* Sender) override;
    void B_ExcluiClick(rtl::TObject* Sender) override;
    void MainTableAfterInsert(rtl::TDataSet* DataSet);
    void MainTableAfterOpen(rtl::TDataSet* DataSet) override;
    void MainTableBeforePost(rtl::TDataSet* DataSet);
    void DBGrid1TitleClick(rtl::TColumn* Column);
    void B_PrintClick(rtl::TObject* Sender) override;
    virtual void SpeedButton1Click(rtl::TObject* Sender);

    // The company whose releases are listed (the company box's).
    rtl::Variant EmpresaSelecionada() const;
    // Chooses a company in the box, as a user's pick does, without re-reading the list.
    void SelecionaEmpresa(const rtl::Variant& empresa);
    // tabela_preco_descentralizada of the listed company.
    bool TabelaDescentralizada();

private:
    void LeParametros();
    void CopiaUltimaLiberacao();
    bool FaixasNoPost();
};

extern TF_LiberacaoPreco* F_LiberacaoPreco;

} // namespace kortavo
