// The host's standalone certificate window: a transit guide or health certificate typed by hand,
// its item rows kept in the session's own work table through a cached-updates query, the frame
// values in plain edits, the observation in a memo, and the item dialog. The standalone exports take
// it, so it is declared with them in the library's published interface; the host creates and fills
// it. Header only.
#pragma once

#include "platform/core/SysUtils.h"
#include "platform/data/DBTables.h"
#include "platform/print/RDprint.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <memory>
#include <string>
#include <vector>

namespace host {

namespace avulsa {

// Builds the standalone certificate window and its item dialog in code, with their controls,
// queries and printer settings. Grid and dialog share one data source over the work-table query,
// so the dialog's edits write straight into the query's current record. A change is posted to the
// cache, sent to the table by ApplyUpdates through the statements in UpdateSQL1, and cleared from
// the cache by CommitUpdates, in that order. Both forms detach their data controls from the source
// before they are destroyed.
template <class T> T* Cria(rtl::TComponent* dono, rtl::TWinControl* pai, const std::string& nome) {
    // dono owns the control and frees it, as usual in the VCL, so callers keep a raw pointer and
    // must not delete it. pai only decides where the control appears.
    T* c = new T(dono);
    c->SetName(nome);
    c->SetParent(pai);
    return c;
}

template <class Lista> void Linhas(Lista& sql, std::initializer_list<const char*> linhas) {
    // Clearing first makes a call replace the whole statement instead of extending it.
    sql.Clear();
    for (const char* l : linhas)
        sql.Add(l);
}

} // namespace avulsa

class TF_CertificadoInspecaoAvulsa;

// The item dialog over the window's work-table query.
class TF_CertificadoInspecaoAvulsaProduto : public rtl::TForm {
public:
    // The controls keep the address of fonte, so it must live until Solta has run. The dialog
    // neither opens the query nor posts; the caller puts the query into insert or edit state
    // first.
    TF_CertificadoInspecaoAvulsaProduto(rtl::TComponent* owner, rtl::TDataSource& fonte) : rtl::TForm(owner) {
        SetName("F_CertificadoInspecaoAvulsaProduto");
        SetCaption("Certificado Inspeção Avulsa Produto");
        using avulsa::Cria;
        auto* rotulo = Cria<rtl::TLabel>(this, this, "Label1");
        rotulo->SetCaption("Produto");
        DBEdit4 = Liga(Cria<rtl::TDBEdit>(this, this, "DBEdit4"), fonte, "CODIGO_PRODUTO");
        B_Produto = Cria<rtl::TSpeedButton>(this, this, "B_Produto");
        DBText1 = Cria<rtl::TDBText>(this, this, "DBText1");
        DBText1->SetDataSource(&fonte);
        DBText1->SetDataField("DESCRICAO");
        for (const char* r : {"Peso", "Volume", "Natureza"})
            Cria<rtl::TLabel>(this, this, std::string("Label") + r)->SetCaption(r);
        DBEdit1 = Liga(Cria<rtl::TDBEdit>(this, this, "DBEdit1"), fonte, "PESO");
        DBEdit2 = Liga(Cria<rtl::TDBEdit>(this, this, "DBEdit2"), fonte, "VOLUME");
        DBEdit3 = Liga(Cria<rtl::TDBEdit>(this, this, "DBEdit3"), fonte, "NATUREZA");
    }
    // Repeats the release for a destruction that did not pass through BeforeDestruction. The
    // second call finds null pointers and does nothing.
    ~TF_CertificadoInspecaoAvulsaProduto() override { Solta(); }
    void BeforeDestruction() override {
        // Runs before the base class, while the edits still exist and can be detached.
        Solta();
        rtl::TForm::BeforeDestruction();
    }
    std::string ClassName() const override { return "TF_CertificadoInspecaoAvulsaProduto"; }

    rtl::TDBEdit* DBEdit4 = nullptr;
    rtl::TSpeedButton* B_Produto = nullptr;
    rtl::TDBText* DBText1 = nullptr;
    rtl::TDBEdit* DBEdit1 = nullptr;
    rtl::TDBEdit* DBEdit2 = nullptr;
    rtl::TDBEdit* DBEdit3 = nullptr;

private:
    // Returns its argument so that creating, binding and storing an edit fit in one statement.
    static rtl::TDBEdit* Liga(rtl::TDBEdit* e, rtl::TDataSource& fonte, const char* campo) {
        e->SetDataSource(&fonte);
        e->SetDataField(campo);
        return e;
    }
    void Solta() {
        for (rtl::TDBEdit* e : {DBEdit4, DBEdit1, DBEdit2, DBEdit3})
            if (e != nullptr) e->SetDataSource(nullptr);
        if (DBText1 != nullptr) DBText1->SetDataSource(nullptr);
        // The form still owns the controls; nulling the pointers only keeps a later Solta from
        // touching controls that may be gone.
        DBEdit4 = DBEdit1 = DBEdit2 = DBEdit3 = nullptr;
        DBText1 = nullptr;
    }
};

class TF_CertificadoInspecaoAvulsa : public rtl::TForm {
public:
    explicit TF_CertificadoInspecaoAvulsa(rtl::TComponent* owner) : rtl::TForm(owner) {
        SetName("F_CertificadoInspecaoAvulsa");
        SetCaption("Certificado Inspeção Avulsa");
        using avulsa::Cria;
        Panel1 = Cria<rtl::TPanel>(this, this, "Panel1");
        Label3 = Cria<rtl::TLabel>(this, Panel1, "Label3");
        Label3->SetCaption("Documentos");
        AdrockRadioGroup1 = Cria<rtl::TRadioGroup>(this, Panel1, "AdrockRadioGroup1");
        AdrockRadioGroup1->Columns = 3;
        for (const char* item : {"Guia de Trânsito", "Certificado Sanitário", "Certificado Adicional"})
            AdrockRadioGroup1->Items().Add(item);
        // Indexes count from 0, so this preselects the second document, and it must follow the
        // loop that adds the items.
        AdrockRadioGroup1->SetItemIndex(1);

        // The frame's edits in tab order, upper case, with their defaults.
        int ordem = 0;
        // ordem is captured by reference and grows with each call, so the order of the calls below
        // is the tab order: Edit8 gets 0, Edit9 1, Edit12 2, up to Edit11 with 14. The memo then
        // takes 15 and the grid 16. Inserting a call renumbers all that follow.
        auto edit = [&](const char* nome, const char* rotulo, const char* texto) {
            if (*rotulo) Cria<rtl::TLabel>(this, this, std::string("Label_") + nome)->SetCaption(rotulo);
            auto* e = Cria<rtl::TEdit>(this, this, nome);
            e->SetCharCase(rtl::ecUpperCase);
            e->SetText(texto);
            e->SetTabOrder(ordem++);
            return e;
        };
        Edit8 = edit("Edit8", "Nota Fiscal Nº ", "");
        Edit9 = edit("Edit9", "Série", "1");
        Edit12 = edit("Edit12", "Ponto de Embarque:", kPontoEmbarque);
        Edit13 = edit("Edit13", "Remetente:", kRemetente);
        Edit1 = edit("Edit1", "Marca ou Letreiro:", kMarca);
        Edit2 = edit("Edit2", "Consignatário:", "");
        B_Consignatario = Cria<rtl::TSpeedButton>(this, this, "B_Consignatario");
        Edit14 = edit("Edit14", "Estabelecimento de Origem:", kOrigem);
        Edit15 = edit("Edit15", "Embarcador:", kRemetente);
        Edit3 = edit("Edit3", "Meio de Transporte:", "PLACA: ");
        Edit4 = edit("Edit4", "Destino:", "");
        Edit5 = edit("Edit5", "Hora de Lacração do veículo:", "00:00:00");
        Edit6 = edit("Edit6", "Nº dop Lacre:", "");
        Edit7 = edit("Edit7", "Quantidade de via(s):", "03");
        Edit10 = edit("Edit10", "Graus", "0");
        Edit11 = edit("Edit11", "", "GRAUS");
        Cria<rtl::TLabel>(this, this, "Label_Memo1")->SetCaption("Observação");
        Memo1 = Cria<rtl::TMemo>(this, this, "Memo1");
        Memo1->SetTabOrder(ordem++);

        Q_Certificado_Avulsa = Consulta("Q_Certificado_Avulsa");
        // The outer join keeps products that have no composition row. The description comes from
        // the composition, else from the product's certificate text, else from its billing text.
        // Grouping includes weight, volume and nature, so identical rows merge: two rows of one
        // product with weight 10 and the same volume and nature show once, with peso 10 and
        // peso_total 20.
        avulsa::Linhas(Q_Certificado_Avulsa->SQL,
                       {"select t.sequencial_produto,", "       p.codigo_produto,",
                        "       decode(c.descricao,null,nvl(p.descricao_certificado,p.descricao_faturamento), "
                        "c.descricao) descricao,",
                        "       t.peso,", "       t.volume,", "       t.natureza,", "       sum(t.peso) peso_total,",
                        "       sum(t.volume) volume_total", " from morva_ven.temp_certificado_avulsa t,",
                        "       morva_ven.produto p,", "       morva_ven.composicao_certificado c",
                        " where p.sequencial_produto = t.sequencial_produto",
                        "   and p.sequencial_produto = c.sequencial_produto(+)", "group by t.sequencial_produto,",
                        "       p.codigo_produto,",
                        "       decode(c.descricao,null,nvl(p.descricao_certificado,p.descricao_faturamento), "
                        "c.descricao),",
                        "       t.peso,", "       t.volume,", "       t.natureza"});
        // :OLD_SEQUENCIAL_PRODUTO is the number before the edit, so the row is still found when
        // the product itself was changed. The product number is the only key, so the statement
        // reaches every row that carries it.
        avulsa::Linhas(UpdateSQL1.ModifySQL,
                       {"update morva_ven.temp_certificado_avulsa", "set", "  SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO,",
                        "  PESO = :PESO,", "  VOLUME = :VOLUME,", "  NATUREZA = :NATUREZA", "where",
                        "  SEQUENCIAL_PRODUTO = :OLD_SEQUENCIAL_PRODUTO"});
        // Writes only the four columns of the work table; code, description and totals come from
        // the select and are never stored.
        avulsa::Linhas(UpdateSQL1.InsertSQL, {"insert into morva_ven.temp_certificado_avulsa",
                                              "  (SEQUENCIAL_PRODUTO, PESO, VOLUME, NATUREZA)", "values",
                                              "  (:SEQUENCIAL_PRODUTO, :PESO, :VOLUME, :NATUREZA)"});
        avulsa::Linhas(UpdateSQL1.DeleteSQL, {"delete from morva_ven.temp_certificado_avulsa", "where",
                                              "  SEQUENCIAL_PRODUTO = :OLD_SEQUENCIAL_PRODUTO"});
        // The select joins and groups, so its rows cannot be written back directly. The update
        // object supplies the statements, and cached updates hold each posted change until
        // ApplyUpdates runs them.
        Q_Certificado_Avulsa->UpdateObject = &UpdateSQL1;
        Q_Certificado_Avulsa->SetCachedUpdates(true);
        DS_Certificado_Avulsa.SetDataSet(Q_Certificado_Avulsa.get());

        Q_Empresa = Consulta("Q_Empresa");
        // :chave picks one half of the union: 1 derives the frame values from the company's
        // record, 2 returns fixed texts, and any other value returns no row. The halves match by
        // position, so a column added to one needs its partner in the other.
        avulsa::Linhas(
            Q_Empresa->SQL,
            {"select e.razao_social, e.cidade||' - '||e.uf descricao_cidade, e.codigo_empresa, e.uf,",
             "       e.razao_social remetente, e.razao_social embarcador, e.endereco || '-'|| e.uf ponto_embarque,",
             "       'S.I.F. ' || to_char(e.sif) estabelecimento_origem, '' marca_letreiro, '' meio_transporte,",
             "       '' hora_lacre, '' qtde_vias, '' serie",
             "  from morva_fis.empresa e", " where e.codigo_empresa = :codigo_empresa", "   and :chave = 1",
             "union all",
             "select e.razao_social, e.cidade||' - '||e.uf descricao_cidade, e.codigo_empresa, e.uf,",
             "       '" "QUENLIVARO CARNES S.A." "' remetente, '" "QUENLIVARO CARNES S.A." "' embarcador,",
             "       '" "QUENLIVARO - MT" "' ponto_embarque, '" "S.I.F. 2817" "' estabelecimento_origem,",
             "       '" "QUENLIVARO" "' marca_letreiro, 'PLACA: ' meio_transporte, '00:00:00' hora_lacre,",
             "       '03' qtde_vias, '1' serie", "  from morva_fis.empresa e",
             " where e.codigo_empresa = :codigo_empresa", "   and :chave = 2"});
        Q_Cliente = Consulta("Q_Cliente");
        avulsa::Linhas(Q_Cliente->SQL, {"Select razao_social, Cidade||' - '||uf descricao from morva_fin.cliente",
                                        "Where codigo_cliente = :codigo_cliente"});
        Q_Parametro_Impressao = Consulta("Q_Parametro_Impressao");
        // NVL fills in series 1, 0 degrees and 3 copies for null settings, the same values the
        // edits start with. It cannot help when the company has no row at all; the result is then
        // empty.
        avulsa::Linhas(Q_Parametro_Impressao->SQL,
                       {"SELECT /*PRG 6185*/", "       NVL(SERIE_CERTIFICADO, 1) SERIE,",
                        "       NVL(GRAUS_CERTIFICADO, 0) GRAUS,", "       NVL(VIAS_CERTIFICADO, 3) VIAS",
                        "  FROM MORVA_VEN.PARAMETROS", " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});

        DBGrid1 = Cria<rtl::TDBGrid>(this, this, "DBGrid1");
        DBGrid1->SetTabOrder(ordem++);
        DBGrid1->SetDataSource(&DS_Certificado_Avulsa);
        struct Coluna {
            const char* campo;
            const char* titulo;
            bool visivel;
        };
        // The product code gets a column but stays hidden; the grid shows the description instead.
        for (const Coluna& c : {Coluna{"CODIGO_PRODUTO", "Código Produto", false}, Coluna{"DESCRICAO", "Descrição", true},
                                Coluna{"PESO", "Peso", true}, Coluna{"VOLUME", "Volume", true},
                                Coluna{"NATUREZA", "Natureza", true}}) {
            rtl::TColumn& col = DBGrid1->Columns().Add();
            col.FieldName = c.campo;
            col.Title.Caption = c.titulo;
            col.Title.Alignment = rtl::taCenter;
            col.Visible = c.visivel;
        }
        // Must exist before the Botao calls below, which use it as the parent of the buttons.
        Panel2 = Cria<rtl::TPanel>(this, this, "Panel2");
        B_Adiciona = Botao("B_Adiciona", "Inclui Itens Pedido");
        B_Altera = Botao("B_Altera", "Altera Itens Pedido");
        B_Exclui = Botao("B_Exclui", "Exclui Itens Pedido");
        // The handlers capture this; the buttons belong to the form, so they do not outlive it.
        B_Adiciona->OnClick = [this](rtl::TObject*) { B_AdicionaClick(); };
        B_Altera->OnClick = [this](rtl::TObject*) { B_AlteraClick(); };
        B_Exclui->OnClick = [this](rtl::TObject*) { B_ExcluiClick(); };

        // Matrix printer: 44 x 136 at six lines per inch, 17 cpi, accents dropped.
        RDprint1.Impressora = rtl::TModeloImpressora::Epson;
        RDprint1.TamanhoQteLinhas = 44;
        RDprint1.TamanhoQteColunas = 136;
        RDprint1.TamanhoQteLPP = rtl::TLinha::Seis;
        RDprint1.FonteTamanhoPadrao = rtl::TSize::S17cpp;
        RDprint1.Acentuacao = rtl::TAcentuacao::SemAcento;
    }
    // Needed in the destructor body: DS_Certificado_Avulsa is a member and dies before the base
    // class frees the grid, which would otherwise still point to it.
    ~TF_CertificadoInspecaoAvulsa() override { Solta(); }
    void BeforeDestruction() override {
        Solta();
        rtl::TForm::BeforeDestruction();
    }
    std::string ClassName() const override { return "TF_CertificadoInspecaoAvulsa"; }

    // The argument trimmed, every carriage return and line feed as one blank.
    std::string RetiraQuebraLinha(const std::string& texto) const {
        // Trimming first drops line breaks at the ends instead of turning them into blanks.
        // Inside, each character is replaced singly, so a CR LF pair leaves two blanks:
        // "A\r\nB\r\n" becomes "A  B".
        std::string t = rtl::Trim(texto);
        for (char& c : t)
            if (c == '\r' || c == '\n') c = ' ';
        return t;
    }

    // One item row into the work table through the query and its update statements.
    void IncluiItem(int produto, double peso, double volume, const std::string& natureza) {
        // The query must already be open, since Append fails on a closed dataset; unlike
        // EditaItem, this method does not open it.
        rtl::TQuery& q = *Q_Certificado_Avulsa;
        q.Append();
        q.FieldByName("SEQUENCIAL_PRODUTO")->SetAsInteger(produto);
        q.FieldByName("PESO")->SetAsFloat(peso);
        q.FieldByName("VOLUME")->SetAsFloat(volume);
        q.FieldByName("NATUREZA")->SetAsString(natureza);
        q.Post();
        // Post only reaches the cache; this call runs the insert statement. CommitUpdates must
        // come after it, as it empties the cache, and without it the row would remain pending.
        q.ApplyUpdates();
        q.CommitUpdates();
        // Reopening runs the select again, so the new row gets its joined description and its
        // totals.
        q.Close();
        q.Open();
    }

    void B_AdicionaClick() { EditaItem(true); }
    void B_AlteraClick() {
        // On an empty dataset Edit would start a new record, so the check keeps the change button
        // from adding a row.
        if (!Q_Certificado_Avulsa->IsEmpty()) EditaItem(false);
    }
    void B_ExcluiClick() {
        rtl::TQuery& q = *Q_Certificado_Avulsa;
        // Delete raises an error on an empty dataset, so the click is ignored then. Otherwise the
        // current row goes without a question.
        if (q.IsEmpty()) return;
        q.Delete();
        q.ApplyUpdates();
        q.CommitUpdates();
    }

    // The form owns the controls held in the raw pointers from here to B_Exclui. They are set once
    // in the constructor, and only DBGrid1 is nulled again, by Solta.
    rtl::TPanel* Panel1 = nullptr;
    rtl::TLabel* Label3 = nullptr;
    rtl::TRadioGroup* AdrockRadioGroup1 = nullptr;
    rtl::TEdit* Edit8 = nullptr;
    rtl::TEdit* Edit9 = nullptr;
    rtl::TEdit* Edit12 = nullptr;
    rtl::TEdit* Edit13 = nullptr;
    rtl::TEdit* Edit1 = nullptr;
    rtl::TEdit* Edit2 = nullptr;
    rtl::TSpeedButton* B_Consignatario = nullptr;
    rtl::TEdit* Edit14 = nullptr;
    rtl::TEdit* Edit15 = nullptr;
    rtl::TEdit* Edit3 = nullptr;
    rtl::TEdit* Edit4 = nullptr;
    rtl::TEdit* Edit5 = nullptr;
    rtl::TEdit* Edit6 = nullptr;
    rtl::TEdit* Edit7 = nullptr;
    rtl::TEdit* Edit10 = nullptr;
    rtl::TEdit* Edit11 = nullptr;
    rtl::TMemo* Memo1 = nullptr;
    rtl::TDBGrid* DBGrid1 = nullptr;
    rtl::TPanel* Panel2 = nullptr;
    rtl::TSpeedButton* B_Adiciona = nullptr;
    rtl::TSpeedButton* B_Altera = nullptr;
    rtl::TSpeedButton* B_Exclui = nullptr;
    // The queries are created without an owner component, so these smart pointers are what frees
    // them.
    std::unique_ptr<rtl::TQuery> Q_Certificado_Avulsa;
    rtl::TUpdateSQL UpdateSQL1{"UpdateSQL1"};
    rtl::TDataSource DS_Certificado_Avulsa;
    std::unique_ptr<rtl::TQuery> Q_Empresa;
    std::unique_ptr<rtl::TQuery> Q_Cliente;
    std::unique_ptr<rtl::TQuery> Q_Parametro_Impressao;
    rtl::TRDprint RDprint1;
    rtl::TRDprint RDprint2;

    int NumeroDocumento = 0;

private:
    // The defaults that name the plant's company, city, brand and registration.
    static constexpr const char* kPontoEmbarque = "QUENLIVARO - MT";
    // Starts both Edit13 and Edit15. The second half of the Q_Empresa select carries its own
    // literal copies of this and the three neighbouring defaults, so a change has to be made in
    // both places.
    static constexpr const char* kRemetente = "QUENLIVARO CARNES S.A.";
    static constexpr const char* kMarca = "QUENLIVARO";
    static constexpr const char* kOrigem = "S.I.F. 2817";

    rtl::TSpeedButton* Botao(const char* nome, const char* dica) {
        auto* b = avulsa::Cria<rtl::TSpeedButton>(this, Panel2, nome);
        b->SetHint(dica);
        return b;
    }
    // Adds a row when novo is true, otherwise changes the current one. Both paths share the dialog
    // and the save steps, and the record is in insert or edit state before the dialog opens.
    void EditaItem(bool novo) {
        rtl::TQuery& q = *Q_Certificado_Avulsa;
        if (!q.Active()) q.Open();
        if (novo)
            q.Append();
        else
            q.Edit();
        // Created on the stack with no owner, so leaving the method destroys it once and releases
        // its bindings to the data source.
        TF_CertificadoInspecaoAvulsaProduto dialogo(nullptr, DS_Certificado_Avulsa);
        if (dialogo.ShowModal() == rtl::mrOk) {
            q.Post();
            q.ApplyUpdates();
            q.CommitUpdates();
        } else {
            // Any result but mrOk lands here. Cancel drops the unposted record: an appended row
            // disappears, a changed one gets its old values back, and the table is not touched.
            q.Cancel();
        }
    }
    void Solta() {
        // Only the link is cut; the grid itself is freed with the form. The null that follows
        // makes the second call, from the destructor, harmless.
        if (DBGrid1 != nullptr) DBGrid1->SetDataSource(nullptr);
        DBGrid1 = nullptr;
    }
    std::unique_ptr<rtl::TQuery> Consulta(const char* nome) {
        // The query comes back closed and without SQL; the constructor fills in the text, and each
        // user must set the parameters and open it.
        auto q = std::make_unique<rtl::TQuery>(nome);
        q->DatabaseName = "Data_Base";
        return q;
    }
};

} // namespace host
