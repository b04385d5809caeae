// The record window's shell: layout, company chooser and the DANFE text bound to the list's row.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhe.h"

#include "components/Montagem.h"
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/parameters/U_ParametrosVenda.h"

namespace melvanta {

TF_ParametrosVendaDetalhe* F_ParametrosVendaDetalhe = nullptr;

using morva::montagem::Cria;

const char* TF_ParametrosVendaDetalhe::SelectEmpresas() {
    return "SELECT /*PRG#4512*/ codigo_empresa, razao_social nome,\n"
           "       '('||to_char(codigo_empresa,'09')||') '||razao_social razao_social\n"
           "  FROM morva_fis.empresa\n"
           " WHERE MORVA.PERMISSAO_EMPRESA(EMPRESA.CODIGO_EMPRESA)=1\n"
           " ORDER BY empresa.razao_social";
}

TF_ParametrosVendaDetalhe::TF_ParametrosVendaDetalhe(rtl::TComponent* owner) : TCF_DetailGridXE(owner) {
    SetName("F_ParametrosVendaDetalhe");
    SetCaption("Parâmetros Módulo de Vendas");
    Q_Empresa = std::make_unique<rtl::TFDQuery>("Q_Empresa");
    Q_Empresa->SQL.SetText(SelectEmpresas());
    if (Global_Library != nullptr) Q_Empresa->Connection = Global_Library->DBXConnection;
    DS_Empresa = std::make_unique<rtl::TDataSource>("DS_Empresa");
    DS_Empresa->SetDataSet(Q_Empresa.get());

    rtl::TDataSource* linha = F_ParametrosVenda != nullptr ? F_ParametrosVenda->dsMainTable.get() : nullptr;
    DBLookupComboBox1 = Cria<rtl::TDBLookupComboBox>(this, "DBLookupComboBox1", this);
    DBLookupComboBox1->SetDataSource(linha);
    DBLookupComboBox1->SetDataField("CODIGO_EMPRESA");
    DBLookupComboBox1->ListSource = DS_Empresa.get();
    DBLookupComboBox1->KeyField = "CODIGO_EMPRESA";
    DBLookupComboBox1->ListField = "RAZAO_SOCIAL";
    DBLookupComboBox1->OnExit = [this](rtl::TObject* s) { DBLookupComboBox1Exit(s); };
    DBLookupComboBox1->OnCloseUp = [this](rtl::TObject* s) { DBLookupComboBox1Exit(s); };
    mmDados = Cria<rtl::TDBMemo>(this, "mmDados", this);
    mmDados->SetDataSource(linha);
    mmDados->SetDataField("DADOS_ADICIONAIS_DANFE");
    OnActivate = [this](rtl::TObject* s) { FormActivate(s); };
}

// The chooser's list closes before the components go.
TF_ParametrosVendaDetalhe::~TF_ParametrosVendaDetalhe() {
    DS_Empresa.reset();
    Q_Empresa.reset();
}

void TF_ParametrosVendaDetalhe::FormShow(rtl::TObject* Sender) {
    if (!Q_Empresa->Active()) Q_Empresa->Open();
    // The controls show the row as it is now: a new row's defaults came without notice.
    DBLookupComboBox1->DataLink().Reset();
    mmDados->DataLink().Reset();
    // Only a new row picks its company.
    DBLookupComboBox1->SetEnabled(MainTable != nullptr && MainTable->State() == rtl::dsInsert);
    TCF_DetailGridXE::FormShow(Sender);
}

void TF_ParametrosVendaDetalhe::DBLookupComboBox1Exit(rtl::TObject*) {
    if (MainTable == nullptr || MainTable->State() != rtl::dsInsert || !Q_Empresa->Active() ||
        Q_Empresa->IsEmpty())
        return;
    // The company just chosen becomes the list's current row first.
    const rtl::Variant escolhida = DBLookupComboBox1->KeyValue();
    if (!escolhida.IsNull()) Q_Empresa->Locate("CODIGO_EMPRESA", escolhida, 0);
    MainTable->FieldByName("CODIGO_EMPRESA")->SetValue(Q_Empresa->FieldByName("CODIGO_EMPRESA")->Value());
}

} // namespace melvanta
