// The price-release templates: components as the windows list them, no behaviour.
#include "kortavo/items/C_LiberacaoPreco.h"

#include "kortavo/framework/Montagem.h"

namespace kortavo {

namespace {

using montagem::Cria;

// The field name binds the column and the title is only what the user reads, so the two may
// differ: "Preço Anterior" is shown as "Anterior". The reference returned lets a caller set more
// on the new column.
rtl::TColumn& Coluna(rtl::TDBGrid* g, const std::string& campo, const std::string& titulo) {
    rtl::TColumn& c = g->Columns().Add();
    c.FieldName = campo;
    c.Title.Caption = titulo;
    return c;
}

// The button gets no caption here, so the hint is what tells the user which search it opens.
// SetShowHint is needed because a VCL control does not show its hint while ShowHint is off.
rtl::TSpeedButton* Pesquisa(rtl::TComponent* dono, rtl::TWinControl* pai, const std::string& nome,
                            const std::string& dica) {
    auto* b = Cria<rtl::TSpeedButton>(dono, nome, pai);
    b->SetHint(dica);
    b->SetShowHint(true);
    return b;
}

// The two values are what the box compares with the field and writes back to it. The VCL defaults
// are the words True and False, so a field holding 1 or 0 needs them set here.
rtl::TDBCheckBox* Caixa(rtl::TComponent* dono, rtl::TWinControl* pai, const std::string& nome,
                        rtl::TDataSource* fonte, const std::string& campo, const std::string& legenda) {
    auto* c = CriaLigado<rtl::TDBCheckBox>(dono, pai, nome, fonte, campo);
    c->SetCaption(legenda);
    c->ValueChecked = "1";
    c->ValueUnchecked = "0";
    return c;
}

} // namespace

// Builds the list window in dependency order: a panel before the controls placed on it, a query
// before the data source that points to it, and that source before the lookup box that lists from
// it. No query is opened here.
TCF_LiberacaoPreco::TCF_LiberacaoPreco(rtl::TComponent* owner) : TF_EntryGrid5(owner) {
    SetName("CF_LiberacaoPreco");
    SetCaption("Liberação de Preço");
    DBGrid1 = Cria<rtl::TDBGrid>(this, "DBGrid1", this);
    DBGrid1->ReadOnly = true;
    // DS_MainTable belongs to the base class, whose constructor has already run, so the grid
    // follows the same dataset as the rest of the entry window.
    DBGrid1->SetDataSource(DS_MainTable.get());
    // The names must match the dataset's fields to the letter, spaces and accents included; a
    // change to an alias in the main query has to be repeated here.
    Coluna(DBGrid1, "Data", "Data");
    Coluna(DBGrid1, "Cliente", "Cliente");
    Coluna(DBGrid1, "Produto", "Produto");
    Coluna(DBGrid1, "Preço Anterior", "Anterior");
    Coluna(DBGrid1, "Preço Liberado", "Liberado");
    Coluna(DBGrid1, "Representante", "Representante");

    // Gets only its database name here. Whatever SQL it is given must return CODIGO_EMPRESA and
    // RAZAO_SOCIAL, the two fields the lookup box below asks for.
    Q_Empresa = std::make_unique<rtl::TQuery>("Q_Empresa");
    Q_Empresa->DatabaseName = "Data_Base";
    DS_Empresa = std::make_unique<rtl::TDataSource>("DS_Empresa");
    DS_Empresa->SetDataSet(Q_Empresa.get());
    Panel1 = Cria<rtl::TPanel>(this, "Panel1", this);
    Label1 = CriaComLegenda<rtl::TLabel>(this, Panel1, "Label1", "Empresa");
    DBLookupComboBox1 = Cria<rtl::TDBLookupComboBox>(this, "DBLookupComboBox1", Panel1);
    DBLookupComboBox1->ListSource = DS_Empresa.get();
    // The user sees RAZAO_SOCIAL while the box holds CODIGO_EMPRESA as its key. No data field is
    // bound here, so choosing a company does not by itself change a record.
    DBLookupComboBox1->KeyField = "CODIGO_EMPRESA";
    DBLookupComboBox1->ListField = "RAZAO_SOCIAL";
    Panel2 = Cria<rtl::TPanel>(this, "Panel2", this);
    SpeedButton1 = CriaComLegenda<rtl::TSpeedButton>(this, Panel2, "SpeedButton1", "Planilha de Liberação");
    SpeedButton1->Flat = true;

    // These two are likewise created with a database name alone; their SQL has to be set before
    // they are opened.
    Q_Parametros = std::make_unique<rtl::TQuery>("Q_Parametros");
    Q_Parametros->DatabaseName = "Data_Base";
    Q_PermissaoUsuario = std::make_unique<rtl::TQuery>("Q_PermissaoUsuario");
    Q_PermissaoUsuario->DatabaseName = "Data_Base";
}

// Every bound control takes the same fonte, so they all show and edit that dataset's current
// record. The window does not own fonte, which must stay valid while the controls use it.
TCF_LiberacaoPrecoDetalhe::TCF_LiberacaoPrecoDetalhe(rtl::TComponent* owner, rtl::TDataSource* fonte)
    : TF_DetailGrid5(owner) {
    SetName("CF_LiberacaoPrecoDetalhe");
    SetCaption("Detalhes da Liberação de Preço");
    Panel1 = Cria<rtl::TPanel>(this, "Panel1", this);
    // The pattern repeated down this panel: an edit on the code, a search button, and a read-only
    // text with the description. Code and description come from the same dataset, so its query has
    // to supply both fields, here CODIGO_ENTIDADE_REPRESENTANTE and Representante.
    DBEdit3 = CriaLigado<rtl::TDBEdit>(this, Panel1, "DBEdit3", fonte, "CODIGO_ENTIDADE_REPRESENTANTE");
    SpeedButton2 = Pesquisa(this, Panel1, "SpeedButton2", "Pesquisa Representantes");
    DBText3 = CriaLigado<rtl::TDBText>(this, Panel1, "DBText3", fonte, "Representante");
    DBEdit1 = CriaLigado<rtl::TDBEdit>(this, Panel1, "DBEdit1", fonte, "CODIGO_ENTIDADE_CLIENTE");
    SpeedButton8 = Pesquisa(this, Panel1, "SpeedButton8", "Pesquisa Clientes");
    DBText1 = CriaLigado<rtl::TDBText>(this, Panel1, "DBText1", fonte, "Cliente");
    DBEdit5 = CriaLigado<rtl::TDBEdit>(this, Panel1, "DBEdit5", fonte, "Número Tabela");
    SpeedButton3 = Pesquisa(this, Panel1, "SpeedButton3", "Pesquisa Tabela de Preços");
    DBText5 = CriaLigado<rtl::TDBText>(this, Panel1, "DBText5", fonte, "Tabela Preço");
    DBEdit6 = CriaLigado<rtl::TDBEdit>(this, Panel1, "DBEdit6", fonte, "CODIGO_CONDICAO_PAGAMENTO");
    SpeedButton4 = Pesquisa(this, Panel1, "SpeedButton4", "Pesquisa Condições de Pagamento");
    DBText6 = CriaLigado<rtl::TDBText>(this, Panel1, "DBText6", fonte, "Condição Pagamento");
    DBEdit2 = CriaLigado<rtl::TDBEdit>(this, Panel1, "DBEdit2", fonte, "CODIGO_PRODUTO");
    SpeedButton1 = Pesquisa(this, Panel1, "SpeedButton1", "Pesquisa Produtos");
    DBText2 = CriaLigado<rtl::TDBText>(this, Panel1, "DBText2", fonte, "Produto");
    AdrockDBDateTimeEdit1 = CriaLigado<rtl::TDBDateEdit>(this, Panel1, "AdrockDBDateTimeEdit1", fonte, "Data");
    ckhLiberarRede = Caixa(this, Panel1, "ckhLiberarRede", fonte, "REDE", "Liberar Rede");

    Panel2 = Cria<rtl::TPanel>(this, "Panel2", this);
    Label9 = CriaComLegenda<rtl::TLabel>(this, Panel2, "Label9", "Quantidade Prevista");
    // The label speaks of a planned quantity, but the edit reads and writes PESO_MINIMO_LIBERACAO;
    // search for the field name, not the caption, when tracing this value.
    DBEdit9 = CriaLigado<rtl::TDBEdit>(this, Panel2, "DBEdit9", fonte, "PESO_MINIMO_LIBERACAO");

    Panel3 = Cria<rtl::TPanel>(this, "Panel3", this);
    // The previous price is a TDBText, which only displays; the released price below is a TDBEdit
    // and can be typed. The cost prices DBText8 and DBEdit8 follow the same split.
    DBText4 = CriaLigado<rtl::TDBText>(this, Panel3, "DBText4", fonte, "Preço Anterior");
    Label4 = CriaComLegenda<rtl::TLabel>(this, Panel3, "Label4", "Preço Liberado");
    DBEdit4 = CriaLigado<rtl::TDBEdit>(this, Panel3, "DBEdit4", fonte, "Preço Liberado");
    DBEdit7 = CriaLigado<rtl::TDBEdit>(this, Panel3, "DBEdit7", fonte, "COMISSAO");
    AdrockDBCheckBox1 = Caixa(this, Panel3, "AdrockDBCheckBox1", fonte, "ALTERA_COMISSAO", "Altera Comissão");
    DBText7 = CriaLigado<rtl::TDBText>(this, Panel3, "DBText7", fonte, "Usuário Liberação");
    Label10 = CriaComLegenda<rtl::TLabel>(this, Panel3, "Label10", "Preço Custo Anterior");
    DBText8 = CriaLigado<rtl::TDBText>(this, Panel3, "DBText8", fonte, "PRECO_CUSTO_ANTERIOR");
    Label11 = CriaComLegenda<rtl::TLabel>(this, Panel3, "Label11", "Preço Custo Liberado");
    DBEdit8 = CriaLigado<rtl::TDBEdit>(this, Panel3, "DBEdit8", fonte, "PRECO_CUSTO_LIBERADO");
    // The links are made here because each label is created before its edit, so the edit did not
    // yet exist when the label was built.
    Label11->FocusControl = DBEdit8;
    Label9->FocusControl = DBEdit9;
    Label4->FocusControl = DBEdit4;
    cxDBCheckBox1 = Caixa(this, Panel3, "cxDBCheckBox1", fonte, "ALTERA_PRECO_CUSTO", "Altera Preço Custo");
    DBChk_VendaLiberada = Caixa(this, Panel3, "DBChk_VendaLiberada", fonte, "VENDA_LIBERADA", "Forçar Venda Liberada");
    DBChk_VendaLiberada->SetHint(
        "A venda para o produto ficará liberada, independentemente de estar bloqueada na tabela de preços");

    Q_Entidade = std::make_unique<rtl::TQuery>("Q_Entidade");
    Q_Entidade->DatabaseName = "Data_Base";
    // CODIGO_ENTIDADE has to be given a value before the query is opened. NOME_FANTASIA comes back
    // under the alias FANTASIA, so that is the name to read it by. The comment inside the
    // statement does not change its result.
    Q_Entidade->SQL.SetText("SELECT /*PRG#295*/ ID_ENTIDADE, NOME_FANTASIA FANTASIA FROM MORVA_VEN.ENTIDADE "
                            "WHERE CODIGO_ENTIDADE = :CODIGO_ENTIDADE");
}

} // namespace kortavo
