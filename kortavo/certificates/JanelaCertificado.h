// The host's certificate window as the print exports receive it: its datasets, its two text-mode
// printers, edits and check boxes, and the working fields the print code shares with the host. The
// exports take it, so it is declared here, in the library's published interface; the host creates,
// fills and drives it (host/DemoCertificado*.cpp). Header only: the library links nothing of the host.
#pragma once

#include "components/NumEdit.h"
#include "platform/data/DBTables.h"
#include "platform/print/RDprint.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <memory>
#include <string>

namespace host {

// Builds a form whose public members are the whole contract between the host and the print code.
// The constructor creates the queries, then the controls, and last sets up the two printers.
// Controls are owned by the form through the component tree and kept here as plain pointers, while
// queries, printers and the data source belong to the object itself. Print routines read the
// datasets and edits and carry page state from one call to the next in the plain fields at the
// end, so those fields must be set before printing begins.
class TF_CertificadoInspecao : public rtl::TForm {
public:
    // Characters per line of Memo1 as the window lays it out.
    static constexpr int LarguraMemo1 = 120;

    explicit TF_CertificadoInspecao(rtl::TComponent* owner) : rtl::TForm(owner) {
        SetName("F_CertificadoInspecao");
        SetCaption("Certificado de Inspeção");
        Consulta(Q_Empresa, "Q_Empresa");
        Consulta(Q_Relatorio, "Q_Relatorio");
        Consulta(Q_Pedidos, "Q_Pedidos");
        Consulta(Q_Verifica_Imprime_Dados, "Q_Verifica_Imprime_Dados");
        Consulta(Q_SIF, "Q_SIF");
        // The query has to exist by now, since the data source is given its raw pointer; the grid
        // and DBMemo1 then reach the orders through this data source.
        DS_Pedidos.SetDataSet(Q_Pedidos.get());

        DBGrid2 = Cria<rtl::TDBGrid>("DBGrid2");
        DBGrid2->SetDataSource(&DS_Pedidos);
        DBGrid2->Options.Include(rtl::dgMultiSelect);
        AdrockRadioGroup1 = Cria<rtl::TRadioGroup>("AdrockRadioGroup1");
        AdrockRadioGroup1->SetCaption("Documentos");
        for (const char* item : {"Guia de Trânsito", "Certificado Sanitário", "Certificado Adicional"})
            AdrockRadioGroup1->Items().Add(item);
        // The index counts from zero, so 1 preselects "Certificado Sanitário". It is set after the
        // items are added, when that index exists.
        AdrockRadioGroup1->SetItemIndex(1);
        edSerie = Edit("edSerie", "0");
        edGrau2 = Edit("edGrau2", "GRAUS");
        edVias = Cria<morva::TNumEdit>("edVias");
        // Copies are whole numbers; the guide blocks print them with two digits, 3 as "03".
        edVias->SetDecimals(0);
        edGrau1 = Edit("edGrau1", "0");
        edit_notas = Edit("edit_notas");
        edit_consignatario = Edit("edit_consignatario");
        edit_destino = Edit("edit_destino");
        edit_remetente = Edit("edit_remetente");
        edit_embarcador = Edit("edit_embarcador");
        EdtSIF = Edit("EdtSIF");
        edObsGeral = Edit("edObsGeral");
        edObsGeral->SetCharCase(rtl::ecUpperCase);
        CheckBox1 = Cria<rtl::TCheckBox>("CheckBox1");
        CheckBox1->SetCaption("Imprime Data de Validade");
        CheckBox1->SetChecked(true);
        CheckBox2 = Cria<rtl::TCheckBox>("CheckBox2");
        // When checked, the guide blocks' Transferencia takes its text from the edt fields instead
        // of the report row, even where an edit is empty.
        CheckBox2->SetCaption("Com Desdobramento de Transferência");
        edtPontoEmbarque = Edit("edtPontoEmbarque");
        edtMarca = Edit("edtMarca");
        edtEstabelecimentoOrigem = Edit("edtEstabelecimentoOrigem");
        edtRemetente = Edit("edtRemetente");
        edtEmbarcador = Edit("edtEmbarcador");
        AdrockDateTimeEdit3 = Cria<rtl::TDateTimePicker>("AdrockDateTimeEdit3");
        AdrockDateTimeEdit3->Kind = rtl::dtkTime;
        AdrockDateTimeEdit3->Format = "hh:nn";
        // Zero stands for no time entered: TemHora tests for exactly this value and the guide
        // blocks then leave the hour out.
        AdrockDateTimeEdit3->SetDateTime(rtl::TDateTime(0.0));
        edit_data_emissao = Cria<rtl::TDateTimePicker>("edit_data_emissao");
        edit_data_emissao->SetDateTime(rtl::TDateTime(0.0));
        DBMemo1 = Cria<rtl::TDBMemo>("DBMemo1");
        DBMemo1->SetDataSource(&DS_Pedidos);
        DBMemo1->SetDataField("OBSERVACAO_CERTIFICADO");
        Memo1 = Cria<rtl::TMemo>("Memo1");
        Memo1->WordWrap = true;
        // Wide enough for LarguraMemo1 characters plus 8 pixels to spare, so word wrap breaks at
        // about that length. A character width of 7 would give 120 * 7 + 8 = 848.
        Memo1->SetWidth(LarguraMemo1 * Memo1->CharWidth + 8);

        // Matrix printer: 44 x 136 at six lines per inch, 17 cpi, accents dropped.
        RDprint1.Impressora = rtl::TModeloImpressora::Epson;
        RDprint1.TamanhoQteLinhas = 44;
        RDprint1.TamanhoQteColunas = 136;
        RDprint1.TamanhoQteLPP = rtl::TLinha::Seis;
        RDprint1.FonteTamanhoPadrao = rtl::TSize::S17cpp;
        RDprint1.Acentuacao = rtl::TAcentuacao::SemAcento;
        RDprint1.ReduzirParaCaber = true;
        // Graphic printer: 50 x 92 at six lines per inch, 10 cpi, accents transliterated.
        RDprint2.Impressora = rtl::TModeloImpressora::HP;
        RDprint2.TamanhoQteLinhas = 50;
        RDprint2.TamanhoQteColunas = 92;
        RDprint2.TamanhoQteLPP = rtl::TLinha::Seis;
        RDprint2.FonteTamanhoPadrao = rtl::TSize::S10cpp;
        RDprint2.Acentuacao = rtl::TAcentuacao::Transliterate;
        RDprint2.ReduzirParaCaber = true;
    }
    // The grid and the memo may outlive the data source member: they let go of it first, whether
    // the tree is freed before the destructor or with it.
    ~TF_CertificadoInspecao() override { SoltaPedidos(); }
    void BeforeDestruction() override {
        SoltaPedidos();
        rtl::TForm::BeforeDestruction();
    }
    std::string ClassName() const override { return "TF_CertificadoInspecao"; }

    // The queries are owned here and freed with the window, so code that takes a raw pointer or
    // reference from them must not keep it longer than that.
    std::unique_ptr<rtl::TQuery> Q_Empresa;
    rtl::TRDprint RDprint1;
    std::unique_ptr<rtl::TQuery> Q_Relatorio;
    // Not owned through this pointer: Cria made the form the owner, so deleting the control here
    // would free it twice.
    rtl::TDBGrid* DBGrid2 = nullptr;
    std::unique_ptr<rtl::TQuery> Q_Pedidos;
    // Declared after Q_Pedidos and therefore destroyed before it, so the data source does not
    // outlive the dataset it points to.
    rtl::TDataSource DS_Pedidos;
    std::unique_ptr<rtl::TQuery> Q_Verifica_Imprime_Dados;
    std::unique_ptr<rtl::TQuery> Q_SIF;
    rtl::TRDprint RDprint2;
    rtl::TRadioGroup* AdrockRadioGroup1 = nullptr;
    rtl::TEdit* edSerie = nullptr;
    rtl::TEdit* edGrau2 = nullptr;
    morva::TNumEdit* edVias = nullptr;
    rtl::TEdit* edGrau1 = nullptr;
    rtl::TEdit* edit_notas = nullptr;
    rtl::TEdit* edit_consignatario = nullptr;
    rtl::TEdit* edit_destino = nullptr;
    rtl::TCheckBox* CheckBox1 = nullptr;
    rtl::TDateTimePicker* AdrockDateTimeEdit3 = nullptr;
    rtl::TEdit* edtPontoEmbarque = nullptr;
    rtl::TEdit* edtMarca = nullptr;
    rtl::TEdit* edtEstabelecimentoOrigem = nullptr;
    rtl::TEdit* edtRemetente = nullptr;
    rtl::TEdit* edtEmbarcador = nullptr;
    rtl::TCheckBox* CheckBox2 = nullptr;
    rtl::TEdit* EdtSIF = nullptr;
    rtl::TDBMemo* DBMemo1 = nullptr;
    rtl::TMemo* Memo1 = nullptr;
    rtl::TEdit* edObsGeral = nullptr;
    rtl::TEdit* edit_embarcador = nullptr;
    rtl::TEdit* edit_remetente = nullptr;
    rtl::TDateTimePicker* edit_data_emissao = nullptr;

    // Left margin in characters, added to the columns of the guide blocks. ListaSIF moves it while
    // printing and puts it back.
    int ColunaBase = 0;
    // Read by the guide blocks when no consignee or destination is typed; set by VerificaDiversos.
    bool Diversos = false;
    // Once true, VerificaDiversos leaves Diversos alone, so it must be false again before a print
    // that needs a new decision.
    bool DiversosVerificado = false;
    std::string ConsignatarioInicial;
    std::string ConsignatarioAtual;
    std::string DestinoInicial;
    std::string DestinoAtual;
    // Under METODO_C the Zimbet and Olvenco blocks overwrite both totals with the accumulated pair
    // below before printing them.
    double TotalQuantidade = 0;
    double TotalPeso = 0;
    // Under METODO_C VerificaDiversos copies this pair over the Inicial pair on each call.
    std::string ConsignatarioImpresso;
    std::string DestinoImpresso;
    double QuantidadeAcumulada = 0;
    double PesoAcumulado = 0;
    int NumeroDocumento = 0;
    // VerificaDiversos needs at least 2 here before it can answer "DIVERSOS".
    int QuantidadeRegistros = 0;
    bool LayoutAlternativo = false;

private:
    // Can run twice, from BeforeDestruction and again from the destructor. Clearing the pointers
    // makes the second pass do nothing, which matters because the controls may be freed in
    // between.
    void SoltaPedidos() {
        if (DBGrid2 != nullptr) DBGrid2->SetDataSource(nullptr);
        if (DBMemo1 != nullptr) DBMemo1->SetDataSource(nullptr);
        DBGrid2 = nullptr;
        DBMemo1 = nullptr;
    }
    // T must be constructible from its owner. Passing the form as owner makes it free the control,
    // and setting it as parent places the control in the window; the returned pointer is for
    // access.
    template <class T> T* Cria(const std::string& nome) {
        T* c = new T(this);
        c->SetName(nome);
        c->SetParent(this);
        return c;
    }
    rtl::TEdit* Edit(const std::string& nome, const std::string& texto = {}) {
        auto* e = Cria<rtl::TEdit>(nome);
        e->SetText(texto);
        return e;
    }
    // Leaves the query named and tied to the "Data_Base" alias but without a statement and closed;
    // the SQL and the opening come later. Calling it again on the same pointer would free the
    // previous query.
    static void Consulta(std::unique_ptr<rtl::TQuery>& q, const std::string& nome) {
        q = std::make_unique<rtl::TQuery>(nome);
        q->DatabaseName = "Data_Base";
    }
};

} // namespace host
