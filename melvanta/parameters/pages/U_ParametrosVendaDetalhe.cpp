// The record window: pages and controls from the page tables, the show step, the save with its
// checks and child posts, the new row, closing, the page change and the handler families.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhe.h"

#include "components/Montagem.h"
#include "components/Sinalizador.h"
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/framework/U_MORVA7.h"
#include "melvanta/parameters/U_ParametrosVenda.h"
#include "melvanta/parameters/U_ParametrosVendaDetalheFornecedorUF.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheHistoricoDadosAdicionais.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePagina.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/cxGrid.h"

#include <cstdio>
#include <set>

namespace melvanta {

// Other code reaches the open window through this pointer. The destructor resets it only if it
// still points at the window being destroyed, so a newer window's pointer is left alone.
TF_ParametrosVendaDetalhe* F_ParametrosVendaDetalhe = nullptr;

using morva::montagem::Cria;

namespace {

// Passo26ImportacaoNota passes this as the background for its edits while they are disabled.
constexpr rtl::TColor clMenu = static_cast<rtl::TColor>(0xFF000004);

// The company chooser lists the RAZAO_SOCIAL alias, which puts the code before the name: company 5
// shows as "( 05) " and then its name, the blank being the sign position that to_char leaves. The
// order clause qualifies the column with the table, so sorting follows the plain name and not the
// alias that starts with the code. Only companies for which the permission function returns 1 are
// listed.
const char* const kSelectEmpresas =
    "SELECT /*PRG#4512*/ codigo_empresa, razao_social nome,\n"
    "       '('||to_char(codigo_empresa,'09')||') '||razao_social razao_social\n"
    "  FROM morva_fis.empresa\n"
    " WHERE MORVA.PERMISSAO_EMPRESA(EMPRESA.CODIGO_EMPRESA)=1\n"
    " ORDER BY empresa.razao_social";

// MostraLayoutEtiqueta shows this both when a save is refused and when closing is refused.
const char* const kLayoutEtiqueta =
    "O parâmetro \"Forma Impressão\" do Grupo \"Imprimir Etiqueta de Identificação do Cliente a cada caixa "
    "Expedida\" \rfoi marcado como Imprime Por Produto ou Por Usuário, mas não foi informado o layout da "
    "etiqueta. Por favor verifique!";

// A null dataset counts as not being edited, so callers need no check of their own before asking.
bool EmEdicao(const rtl::TDataSet* d) {
    return d != nullptr && (d->State() == rtl::dsEdit || d->State() == rtl::dsInsert);
}

void Aviso(const std::string& texto) {
    rtl::MessageDlg(texto, rtl::mtWarning, {rtl::mbOK});
}

// Empty pieces are kept and the last piece is added after the loop, so there is one more piece
// than there are separators: "Sim=1|Não=0" gives two, and an empty text gives one empty piece.
std::vector<std::string> Partes(const std::string& texto, char separador) {
    std::vector<std::string> partes;
    std::string atual;
    for (char c : texto) {
        if (c == separador) {
            partes.push_back(atual);
            atual.clear();
        } else {
            atual += c;
        }
    }
    partes.push_back(atual);
    return partes;
}

} // namespace

// The order of construction matters. Queries and their sources come first, as controls bind to
// them; then the pages and controls; and only then the Liga methods and the page objects, because
// handlers are attached by looking controls up by name and a control not yet created would be
// skipped in silence.
TF_ParametrosVendaDetalhe::TF_ParametrosVendaDetalhe(rtl::TComponent* owner) : TCF_DetailGridXE(owner) {
    SetName("F_ParametrosVendaDetalhe");
    SetCaption("Detalhes Parâmetros Módulo de Vendas");
    SetBounds(Left(), Top(), 825, 729);
    // Without the global library the queries are still created, only with no connection, so the
    // window can be built but the lists cannot be opened.
    rtl::TFDConnection* conexao = Global_Library != nullptr ? Global_Library->DBXConnection : nullptr;
    auto consulta = [conexao](std::unique_ptr<rtl::TFDQuery>& q, std::unique_ptr<rtl::TDataSource>& ds,
                              const char* nome, const char* sql) {
        q = std::make_unique<rtl::TFDQuery>(nome);
        q->Connection = conexao;
        q->SQL.SetText(sql);
        std::string fonte = nome;
        // The source name swaps whatever precedes the first underscore for "DS_": "Q_Empresa"
        // gives "DS_Empresa" and "Qr_TipoCarga" gives "DS_TipoCarga".
        fonte = "DS_" + fonte.substr(fonte.find('_') + 1);
        ds = std::make_unique<rtl::TDataSource>(fonte);
        ds->SetDataSet(q.get());
    };
    consulta(Q_Empresa, DS_Empresa, "Q_Empresa", kSelectEmpresas);
    consulta(Qr_TipoCarga, DS_TipoCarga, "Qr_TipoCarga", "SELECT /*PRG#4512*/ * FROM MORVA_FIS.V_TIPO_CARGA");
    consulta(Qr_ProdutoPredominante, DS_ProdutoPredominante, "Qr_ProdutoPredominante",
             "SELECT /*PRG#4512*/ sequencial_produto, codigo_produto \"Código\", descricao \"Descrição\"\n"
             "  FROM MORVA_VEN.V_PRODUTO\n WHERE ativo = 'D'\n ORDER BY descricao");
    // The outer join keeps an exception whose agent has no match in REPRESENTANTE; its name is
    // then simply empty. The company parameter is filled by Passo14FilhosDaEmpresa before the list
    // is opened.
    consulta(Q_ExcecaoPorAgenteVendas, DS_ExcecaoPorAgenteVendas, "Q_ExcecaoPorAgenteVendas",
             "SELECT x.*, r.nome_fantasia\n"
             "  FROM MORVA_VEN.PARAMETROS_EXCECAO_AGENTE_CAN x, MORVA_FIN.REPRESENTANTE r\n"
             " WHERE r.codigo_representante (+) = x.codigo_representante\n"
             "   AND x.codigo_empresa = :codigo_empresa\n ORDER BY x.codigo_representante");
    // The select joins two tables, so the updates are cached and aimed at the exception table
    // alone through its name and key field. NOME_FANTASIA belongs to the other table and must not
    // be written.
    Q_ExcecaoPorAgenteVendas->SetCachedUpdates(true);
    Q_ExcecaoPorAgenteVendas->UpdateOptions.UpdateTableName = "morva_ven.parametros_excecao_agente_can";
    Q_ExcecaoPorAgenteVendas->UpdateOptions.KeyFields = "ID_PARAMETROS_EXCECAO_AGT_CAN";
    Q_ExcecaoPorAgenteVendas->AfterOpen = [](rtl::TDataSet* d) {
        SetFlagKey(*d, {"ID_PARAMETROS_EXCECAO_AGT_CAN"});
        SetFlagField(*d, {"NOME_FANTASIA"}, {});
    };
    // A new exception gets its key from the sequence at once, 0 days and the company of the main
    // row. The row would otherwise miss the list's own company filter the next time it is read.
    Q_ExcecaoPorAgenteVendas->AfterInsert = [this](rtl::TDataSet* d) {
        d->FieldByName("ID_PARAMETROS_EXCECAO_AGT_CAN")
            ->SetValue(rtl::Variant(ProximoSequencial("MORVA_VEN.SQ_PARAMETROS_EXCECAO_AGT_CAN")));
        d->FieldByName("DIAS_CANCELAMENTO")->SetValue(rtl::Variant(std::int64_t(0)));
        d->FieldByName("CODIGO_EMPRESA")->SetValue(MainTable->FieldByName("CODIGO_EMPRESA")->Value());
    };
    // Each post goes straight to the database: ApplyUpdates sends the cached change and
    // CommitUpdates then clears it from the change log, so that it is not seen as pending again.
    Q_ExcecaoPorAgenteVendas->AfterPost = [](rtl::TDataSet* d) {
        auto* q = static_cast<rtl::TFDQuery*>(d);
        q->ApplyUpdates();
        q->CommitUpdates();
    };
    // The warehouse table gives no column here; joining it only drops families whose warehouse
    // does not exist.
    consulta(Q_GeraSaidaEstoque, DS_GeraSaidaEstoque, "Q_GeraSaidaEstoque",
             "SELECT G.CODIGO_FAMILIA, G.CODIGO_GRUPO, G.NOME NOME_GRUPO, F.NOME NOME_FAMILIA,\n"
             "       G.BAIXA_ESTOQUE_IMPORTACAO_NOTA\n"
             "  FROM MORVA_MAT.GRUPO G, MORVA_MAT.FAMILIA F, MORVA_MAT.ALMOXARIFADO A\n"
             " WHERE F.CODIGO_FAMILIA = G.CODIGO_FAMILIA\n"
             "   AND A.CODIGO_ALMOXARIFADO = F.CODIGO_ALMOXARIFADO\n"
             " ORDER BY G.CODIGO_FAMILIA, G.CODIGO_GRUPO");
    Q_GeraSaidaEstoque->SetCachedUpdates(true);
    Q_GeraSaidaEstoque->UpdateOptions.UpdateTableName = "MORVA_MAT.GRUPO";
    // A group is identified within its family, so both columns are needed to update the right row.
    Q_GeraSaidaEstoque->UpdateOptions.KeyFields = "CODIGO_FAMILIA;CODIGO_GRUPO";
    Q_GeraSaidaEstoque->AfterOpen = [](rtl::TDataSet* d) {
        SetFlagKey(*d, {"CODIGO_FAMILIA", "CODIGO_GRUPO"});
        SetFlagField(*d, {"NOME_GRUPO", "NOME_FAMILIA"}, {});
    };
    // Groups are only edited in this list. Abort stops an insert silently, before a blank row
    // appears.
    Q_GeraSaidaEstoque->BeforeInsert = [](rtl::TDataSet*) { rtl::Abort(); };
    Q_GeraSaidaEstoque->AfterPost = [this](rtl::TDataSet* d) {
        auto* q = static_cast<rtl::TFDQuery*>(d);
        // In a read-only window the cached change is thrown away after the post, so the list goes
        // back to the stored values and nothing reaches the database.
        if (NO_Update) {
            q->CancelUpdates();
            return;
        }
        q->ApplyUpdates();
        q->CommitUpdates();
    };

    Panel4 = Cria<rtl::TPanel>(this, "Panel4", this);
    Panel4->SetAlign(rtl::alTop);
    Cria<rtl::TLabel>(this, "LabelEmpresa", Panel4)->SetCaption("Empresa");
    // The controls share the list window's row source. Without that window the source is null and
    // they are created unbound.
    rtl::TDataSource* linha = F_ParametrosVenda != nullptr ? F_ParametrosVenda->dsMainTable.get() : nullptr;
    DBLookupComboBox1 = Cria<rtl::TDBLookupComboBox>(this, "DBLookupComboBox1", Panel4);
    DBLookupComboBox1->SetDataSource(linha);
    DBLookupComboBox1->SetDataField("CODIGO_EMPRESA");
    DBLookupComboBox1->ListSource = DS_Empresa.get();
    DBLookupComboBox1->KeyField = "CODIGO_EMPRESA";
    DBLookupComboBox1->ListField = "RAZAO_SOCIAL";
    // Leaving the box by keyboard and closing its list with the mouse run the same handler, so the
    // company reaches the new row by either path.
    DBLookupComboBox1->OnExit = [this](rtl::TObject* s) { DBLookupComboBox1Exit(s); };
    DBLookupComboBox1->OnCloseUp = [this](rtl::TObject* s) { DBLookupComboBox1Exit(s); };

    PageControl1 = Cria<rtl::TPageControl>(this, "PageControl1", this);
    PageControl1->SetAlign(rtl::alClient);
    MontaPaginas();
    MontaComponentesRegras();
    // These members are shortcuts to controls that the page tables have just created by name. They
    // can stay null, which is why later code tests mmDados and PageControl4 before use.
    mmDados = Controle<rtl::TDBMemo>("mmDados");
    DBEdit4 = Controle<rtl::TDBEdit>("DBEdit4");
    PageControl4 = Controle<rtl::TPageControl>("PageControl4");
    MontaFaturamento();
    MontaDanfeVolume();
    LigaFamilias();
    LigaIcms();
    LigaDevolucaoFreteIntegracao();
    // The page objects receive the finished window, so its controls must already exist. From then
    // on they take part in the show steps, the read-only lock, the child posts and the closing.
    paginas_ = paginas::CriaPaginas(*this);
    PageControl1->OnChange = [this](rtl::TObject* s) { PageControl1Change(s); };
    if (PageControl4 != nullptr) PageControl4->OnChange = [this](rtl::TObject* s) { PageControl4Change(s); };
    OnActivate = [this](rtl::TObject* s) { FormActivate(s); };
    OnCloseQuery = [this](rtl::TObject* s, bool& pode) { pode = FormCloseQuery(s); };

    // The owned dialogs live as long as the window.
    historico_ = new TF_ParametrosVendaDetalheHistoricoDadosAdicionais(this);
    // The dialog is owned by this window, so both the member and the global pointer are borrowed
    // and must not be deleted.
    F_ParametrosVendaDetalheHistoricoDadosAdicionais = historico_;
    F_ParametrosVendaDetalheFornecedorUF = rtl::New<TF_ParametrosVendaDetalheFornecedorUF>(this);
    if (auto* b = Controle<rtl::TControl>("b_configurarUF"))
        b->OnClick = [this](rtl::TObject* s) { b_configurarUFClick(s); };
}

// The lists close before the components that show them go.
TF_ParametrosVendaDetalhe::~TF_ParametrosVendaDetalhe() {
    // The page objects were given this window, so they go while its lists are still whole. After
    // them each data source goes before its query, because the source points at the query.
    paginas_.clear();
    DS_Empresa.reset();
    Q_Empresa.reset();
    DS_ClientesSafeTrace.reset();
    Q_ClientesSafeTrace.reset();
    DS_Permissao_Agente.reset();
    Q_Permissao_Agente.reset();
    DS_VolumeProduto.reset();
    Q_VolumeProduto.reset();
    if (F_ParametrosVendaDetalhe == this) F_ParametrosVendaDetalhe = nullptr;
}

void TF_ParametrosVendaDetalhe::b_configurarUFClick(rtl::TObject*) {
    if (F_ParametrosVendaDetalheFornecedorUF != nullptr) F_ParametrosVendaDetalheFornecedorUF->ShowModal();
}

// Builds the window from two tables: first the main pages, then one control for each row of
// CamposDetalhe in table order. A row finds its parent by name, so the parent's row must stand
// before those of its children.
void TF_ParametrosVendaDetalhe::MontaPaginas() {
    for (const TPaginaDetalhe& p : PaginasDetalhe()) {
        auto* aba = Cria<rtl::TTabSheet>(this, p.nome, PageControl1);
        aba->SetPageControl(PageControl1);
        aba->SetCaption(p.titulo);
    }
    rtl::TDataSource* linha = F_ParametrosVenda != nullptr ? F_ParametrosVenda->dsMainTable.get() : nullptr;
    // Captions a page gives as labels of their own; an edit's caption otherwise becomes its label.
    std::set<std::pair<std::string, std::string>> rotulos;
    // The explicit labels are gathered before the controls are built, so the check in legenda
    // works wherever the label's row stands in the table. Title and parent are matched together,
    // since the same caption may occur on several pages.
    for (const TCampoPagina& c : CamposDetalhe())
        if (c.tipo == TTipoCampo::Rotulo && c.titulo != nullptr) rotulos.emplace(c.titulo, c.pai);
    auto legenda = [&](const TCampoPagina& c, rtl::TWinControl* controle) {
        const std::string nome = std::string("lbl_") + c.nome;
        // No label is made for a missing or blank title, nor where the page brings its own label
        // with the same text under the same parent; the caption would otherwise appear twice.
        if (c.titulo == nullptr || *c.titulo == '\0' || rotulos.count({c.titulo, c.pai}) > 0) return;
        if (FindComponent(nome) != nullptr) return;
        auto* rotulo = Cria<rtl::TLabel>(this, nome, controle->Parent());
        rotulo->SetCaption(c.titulo);
        rotulo->FocusControl = controle;
        // The label sits just above its control: for a control at top 40 it starts at 24 and is 13
        // high, leaving a gap of 3.
        rotulo->SetBounds(controle->Left(), controle->Top() - 16, 160, 13);
    };
    for (const TCampoPagina& c : CamposDetalhe()) {
        auto* pai = Controle<rtl::TWinControl>(c.pai);
        const std::string titulo = c.titulo != nullptr ? c.titulo : "";
        // The binding is written once for the different data-aware types, which is why the
        // parameter is generic. The type passed in only has to offer SetDataSource and
        // SetDataField.
        auto liga = [&](auto* controle) {
            controle->SetDataSource(linha);
            controle->SetDataField(c.coluna);
        };
        switch (c.tipo) {
        case TTipoCampo::Pagina:
        case TTipoCampo::Aba: {
            auto* aba = Cria<rtl::TTabSheet>(this, c.nome, pai);
            // A sheet joins the page control only when its parent really is one; with another
            // parent it remains a plain child.
            if (auto* pc = dynamic_cast<rtl::TPageControl*>(pai)) aba->SetPageControl(pc);
            aba->SetCaption(titulo);
            break;
        }
        case TTipoCampo::Paginas:
            Cria<rtl::TPageControl>(this, c.nome, pai);
            break;
        case TTipoCampo::Painel:
            Cria<rtl::TPanel>(this, c.nome, pai);
            break;
        case TTipoCampo::Grupo:
            Cria<rtl::TGroupBox>(this, c.nome, pai)->SetCaption(titulo);
            break;
        case TTipoCampo::Edit: {
            auto* e = Cria<rtl::TDBEdit>(this, c.nome, pai);
            liga(e);
            legenda(c, e);
            break;
        }
        case TTipoCampo::Hora: {
            // Hour edits are not bound to the row. MostraHora fills them and SaiDaHora writes them
            // back, so a new hour field needs its entry in the hour table as well or its value is
            // not stored.
            auto* e = Cria<rtl::TMaskEdit>(this, c.nome, pai);
            e->SetEditMask("!90:00;1;_");
            legenda(c, e);
            break;
        }
        case TTipoCampo::Check: {
            auto* k = Cria<rtl::TDBCheckBox>(this, c.nome, pai);
            // The boxes stand for the numbers 1 and 0 in the column, the same values that the show
            // steps compare against.
            k->ValueChecked = "1";
            k->ValueUnchecked = "0";
            k->SetCaption(titulo);
            liga(k);
            break;
        }
        case TTipoCampo::Texto:
            liga(Cria<rtl::TDBText>(this, c.nome, pai));
            break;
        case TTipoCampo::Memo: {
            auto* m = Cria<rtl::TDBMemo>(this, c.nome, pai);
            liga(m);
            legenda(c, m);
            break;
        }
        case TTipoCampo::Radio: {
            auto* r = Cria<rtl::TDBRadioGroup>(this, c.nome, pai);
            r->SetCaption(titulo);
            for (const std::string& item : Partes(c.itens, '|')) {
                // The split is at the last equals sign, so a caption may contain one: "A=B=1"
                // gives caption "A=B" and value "1". An item with no equals sign serves as both
                // caption and value, because the missing position plus one wraps to 0.
                const auto igual = item.rfind('=');
                r->Items().Add(item.substr(0, igual));
                r->Values().Add(item.substr(igual + 1));
            }
            // Bound after the options are in place, so captions and values already stand in
            // matching order when the row's value is looked up.
            liga(r);
            break;
        }
        case TTipoCampo::Botao:
            Cria<rtl::TSpeedButton>(this, c.nome, pai)->SetCaption(titulo);
            break;
        case TTipoCampo::Rotulo:
            Cria<rtl::TLabel>(this, c.nome, pai)->SetCaption(titulo);
            break;
        case TTipoCampo::Grade:
            Cria<rtl::TcxDBVerticalGrid>(this, c.nome, pai);
            break;
        }
    }
}

// Attaches the shared handlers from tables in place of one method per control. A control that does
// not exist is skipped, so the tables may name controls that are not built.
void TF_ParametrosVendaDetalhe::LigaFamilias() {
    for (const TMembroFamilia& m : MembrosFamilia()) {
        // The handlers keep the address of the table entry and not a copy, so the table must live
        // at least as long as the window.
        const TMembroFamilia* membro = &m;
        if (auto* e = Controle<rtl::TWinControl>(m.edit)) {
            e->OnExit = [this, membro](rtl::TObject*) { SaiDaChave(*membro); };
            e->OnKeyDown = [this, membro](rtl::TObject*, rtl::Word& tecla, rtl::TShiftState) {
                // The key with code 114 does what the lookup button does. Entries without a button
                // ignore it.
                if (tecla == 114 && membro->botao != nullptr) ClicaBotao(*membro);
            };
        }
        if (m.botao != nullptr)
            if (auto* b = Controle<rtl::TControl>(m.botao))
                b->OnClick = [this, membro](rtl::TObject*) { ClicaBotao(*membro); };
    }
    for (const TMembroHora& h : MembrosHora()) {
        const TMembroHora* membro = &h;
        if (auto* e = Controle<rtl::TMaskEdit>(h.edit))
            e->OnExit = [this, membro](rtl::TObject*) { SaiDaHora(*membro); };
    }
    // Saves repeating the lookup and null test for each handler of the usual form. Handlers that
    // need an argument, such as the three marking buttons below, are attached one by one.
    auto clique = [this](const char* nome, void (TF_ParametrosVendaDetalhe::*handler)(rtl::TObject*)) {
        if (auto* c = Controle<rtl::TControl>(nome))
            c->OnClick = [this, handler](rtl::TObject* s) { (this->*handler)(s); };
    };
    clique("chkTabelaPrecoDescentralizada", &TF_ParametrosVendaDetalhe::chkTabelaPrecoDescentralizadaClick);
    clique("chkEspecieCobranca", &TF_ParametrosVendaDetalhe::chkEspecieCobrancaClick);
    clique("chkCancelarAutPedidos", &TF_ParametrosVendaDetalhe::chkCancelarAutPedidosClick);
    clique("btnAdicionarExcecaoAgente", &TF_ParametrosVendaDetalhe::btnAdicionarExcecaoAgenteClick);
    clique("btnExcluirExcecaoAgente", &TF_ParametrosVendaDetalhe::btnExcluirExcecaoAgenteClick);
    clique("DBCheckBox63", &TF_ParametrosVendaDetalhe::DBCheckBox63Click);
    clique("bAdicionaVariavelDados", &TF_ParametrosVendaDetalhe::bAdicionaVariavelDadosClick);
    if (auto* b = Controle<rtl::TControl>("b_SelecionarTodosEtqOV"))
        b->OnClick = [this](rtl::TObject*) { MarcaGrupos(TMarcacaoGrupos::Todos); };
    if (auto* b = Controle<rtl::TControl>("b_DesmarcarTodosEtqOv"))
        b->OnClick = [this](rtl::TObject*) { MarcaGrupos(TMarcacaoGrupos::Nenhum); };
    if (auto* b = Controle<rtl::TControl>("b_InverterSelecaoEtqOV"))
        b->OnClick = [this](rtl::TObject*) { MarcaGrupos(TMarcacaoGrupos::Inverte); };
    if (mmDados != nullptr)
        mmDados->OnKeyDown = [this](rtl::TObject* s, rtl::Word& tecla, rtl::TShiftState) {
            if (tecla == 114) bAdicionaVariavelDadosClick(s);
        };
}

// Row values.

double TF_ParametrosVendaDetalhe::Numero(const std::string& coluna) const {
    // A missing table, a missing column and a null value come back as 0. Callers therefore cannot
    // tell an empty number from a stored 0, and code that has to know asks the field itself.
    if (MainTable == nullptr) return 0;
    const rtl::TField* f = MainTable->FindField(coluna);
    if (f == nullptr || f->IsNull()) return 0;
    return ConverteTextoNumero(f->AsString(), 0);
}

std::string TF_ParametrosVendaDetalhe::Texto(const std::string& coluna) const {
    if (MainTable == nullptr) return "";
    const rtl::TField* f = MainTable->FindField(coluna);
    // As with Numero, a missing column and a null look alike, here as an empty text.
    return f == nullptr || f->IsNull() ? "" : f->AsString();
}

bool TF_ParametrosVendaDetalhe::Editando() const {
    return EmEdicao(MainTable);
}

void TF_ParametrosVendaDetalhe::PoeEmEdicao() {
    // A row being inserted stays in insert, since calling Edit is skipped for both editing states.
    // Writers call this just before setting a field, so that merely visiting a control does not
    // open the row for editing.
    if (MainTable != nullptr && !Editando()) MainTable->Edit();
}

void TF_ParametrosVendaDetalhe::Habilita(const std::vector<std::string>& nomes, bool ligado,
                                         rtl::TColor corDesligado) {
    for (const std::string& nome : nomes) {
        auto* c = Controle<rtl::TControl>(nome);
        // Names without a control are passed over, so one list can serve although some of its
        // controls were not built.
        if (c == nullptr) continue;
        c->SetEnabled(ligado);
        // Only edits change colour with their state; buttons, panels and grids keep their own.
        if (dynamic_cast<rtl::TCustomEdit*>(c) != nullptr) c->SetColor(ligado ? rtl::clWindow : corDesligado);
    }
}

void TF_ParametrosVendaDetalhe::Limpa(const std::vector<std::string>& colunas) {
    // Does not start an edit by itself. If the row is only being browsed the columns keep their
    // values, so showing a record does not change it.
    if (!Editando()) return;
    for (const std::string& c : colunas)
        if (rtl::TField* f = MainTable->FindField(c)) f->Clear();
}

// F1: the lookup button.
std::string TF_ParametrosVendaDetalhe::MontaSql(const TMembroFamilia& membro) const {
    std::string sql = membro.sql;
    // The company comes from the row's number, never from what an edit shows.
    const std::string empresa = std::to_string(static_cast<long long>(Numero("CODIGO_EMPRESA")));
    // Each marker is replaced, searching from the start again after each one. The loop ends
    // because the digits put in cannot form a new marker. The 9 is the marker's length: for
    // company 3, "codigo_empresa = %EMPRESA%" becomes "codigo_empresa = 3".
    for (auto p = sql.find("%EMPRESA%"); p != std::string::npos; p = sql.find("%EMPRESA%"))
        sql.replace(p, 9, empresa);
    return sql;
}

// The other overload exists for callers that build the lookup query themselves; both follow the
// same path after that.
void TF_ParametrosVendaDetalhe::ClicaBotao(const TMembroFamilia& membro) {
    ClicaBotao(membro, MontaSql(membro));
}

void TF_ParametrosVendaDetalhe::ClicaBotao(const TMembroFamilia& membro, const std::string& sql) {
    // A read-only window writes nothing, whatever reaches the button.
    if (NO_Update || MainTable == nullptr) return;
    auto* botao = membro.botao != nullptr ? Controle<rtl::TControl>(membro.botao) : nullptr;
    // The key press in the edit arrives here without going through the button, so a disabled
    // button has to be respected by this test.
    if (membro.guardaBotao && botao != nullptr && !botao->Enabled()) return;
    auto* edit = Controle<rtl::TWinControl>(membro.edit);
    if (membro.focaEdit && edit != nullptr && edit->CanFocus()) edit->SetFocus();
    const rtl::Variant escolhido = F_PesquisaGlobalXE->Open(sql, membro.resultado, membro.pesquisa,
                                                            membro.operador, morva::pgWordSearch, "");
    // Closing the search without a choice returns null. Nothing has been written by then, and the
    // row has not been put into edit.
    if (escolhido.IsNull()) return;
    PoeEmEdicao();
    MainTable->FieldByName(membro.coluna)->SetValue(escolhido);
    // The edit is refreshed from the row first, so the exit handler run next does not find the old
    // text on the screen.
    if (auto* e = dynamic_cast<rtl::TDBEdit*>(edit)) e->DataLink().Reset();
    // The edit's own exit handler, with the button as sender: members of their own shape included.
    if (edit != nullptr && edit->OnExit)
        edit->OnExit(botao);
    else
        SaiDaChave(membro);
}

// F3: the key edit's exit validator.
void TF_ParametrosVendaDetalhe::SaiDaChave(const TMembroFamilia& membro) {
    // Entries of these two forms have no shared check: Nenhuma needs none, and Propria has its
    // exit handler elsewhere.
    if (NO_Update || MainTable == nullptr || membro.forma == TFormaValidador::Nenhuma ||
        membro.forma == TFormaValidador::Propria)
        return;
    rtl::TField* chave = MainTable->FindField(membro.coluna);
    if (chave == nullptr) return;
    // Entries with this flag keep their description untouched when the key is empty, whereas the
    // Existe form below clears it.
    if (membro.nadaSeNulo && chave->IsNull()) return;
    auto descricao = [&](const rtl::Variant& v) {
        if (membro.colunaDescricao == nullptr) return;
        PoeEmEdicao();
        MainTable->FieldByName(membro.colunaDescricao)->SetValue(v);
    };
    // An empty key is allowed. Its description is cleared without a query, and no message appears.
    if (membro.forma == TFormaValidador::Existe && chave->IsNull()) {
        descricao(rtl::Variant());
        return;
    }
    const rtl::Variant achado =
        BuscaValor(membro.tabela, membro.campoDescricao, membro.campoChave, membro.condicao, chave->Value());
    // Written even when nothing was found, so the description of the previous key does not stay
    // beside the new one.
    descricao(achado);
    if (membro.forma == TFormaValidador::Existe && achado.IsNull()) {
        rtl::MessageDlg(membro.mensagem, rtl::mtError, {rtl::mbOK});
        PoeEmEdicao();
        chave->Clear();
        // The key is cleared before Abort, so the unknown code is not left in the row. Abort ends
        // the exit silently, as the message has already been shown.
        rtl::Abort();
    }
    // Code 0 stands for no entity (no agent): the save's rules skip it as well.
    if (membro.forma == TFormaValidador::EntidadeAtiva && !achado.IsNull() && !achado.AsString().empty() &&
        ConverteTextoNumero(chave->AsString(), -1) != 0) {
        // A second query with the same key fetches the entity number, since the first one returned
        // only the description. It is made only when a description was found and the code is not
        // 0.
        const rtl::Variant entidade =
            BuscaValor(membro.tabela, "id_entidade", membro.campoChave, membro.condicao, chave->Value());
        // A missing entity number is accepted; only an entity reported with 0 is refused. The
        // typed code stays in the field for the user to correct.
        if (!entidade.IsNull() && EntidadeAtiva(entidade.AsFloat()) == 0) {
            rtl::MessageDlg(membro.mensagem, rtl::mtError, {rtl::mbOK});
            rtl::Abort();
        }
    }
}

// F4: hour edits.
void TF_ParametrosVendaDetalhe::ValidaHora(const TMembroHora& membro) {
    // Judges the text and changes nothing, leaving through Abort on a bad hour. A missing edit is
    // accepted.
    auto* e = Controle<rtl::TMaskEdit>(membro.edit);
    if (e == nullptr) return;
    std::string texto = e->Text();
    for (char& c : texto)
        if (c == '_' || c == ' ') c = '0';
    // Checked after the blanks became zeros, so "8_" is refused as the 80 it would store.
    const int horas = texto.size() >= 5 ? std::atoi(texto.substr(0, 2).c_str()) : 0;
    const int minutos = texto.size() >= 5 ? std::atoi(texto.substr(3, 2).c_str()) : 0;
    if (horas > 23 || minutos > 59) {
        rtl::MessageDlg(kHoraInvalida, rtl::mtError, {rtl::mbOK});
        rtl::Abort();
    }
}

void TF_ParametrosVendaDetalhe::SaiDaHora(const TMembroHora& membro) {
    auto* e = Controle<rtl::TMaskEdit>(membro.edit);
    if (e == nullptr || MainTable == nullptr || membro.coluna == nullptr) return;
    // Comes before the first change: if the hour is refused, Abort leaves both the shown text and
    // the row as they were.
    ValidaHora(membro);
    std::string texto = e->Text();
    for (char& c : texto)
        if (c == '_' || c == ' ') c = '0';
    e->SetText(texto);
    // A read-only window still gets the tidied text on the screen but goes no further.
    if (NO_Update) return;
    const double fracao = ConverteHoraFracaoDia(texto);
    rtl::TField* f = MainTable->FindField(membro.coluna);
    if (f == nullptr) return;
    // An unchanged hour must not put the row into edit. The values are fractions, so they are
    // compared with a tolerance; one minute is 1/1440 of a day, about 0.0007, far above 1e-9, so a
    // real change of a minute is still noticed.
    if (!f->IsNull() && std::abs(f->AsFloat() - fracao) < 1e-9) return;
    PoeEmEdicao();
    f->SetValue(rtl::Variant(fracao));
}

// The show step.

const std::vector<TF_ParametrosVendaDetalhe::TPassoExibicao>& TF_ParametrosVendaDetalhe::PassosExibicao() {
    using W = TF_ParametrosVendaDetalhe;
    // The list fixes the order of the show, and the numbers in the method names are the positions
    // in it. A row with PassoVazio has no work for the window itself but still has to stay,
    // because its name is passed to the page objects at that point. Renaming a row therefore
    // affects any page that reacts to the name.
    static const std::vector<TPassoExibicao> passos{
        {"ObservacaoBloqueioDevolucao", &W::Passo01ObservacaoBloqueioDevolucao},
        {"PaginaBloqueioDesbloqueio", &W::PassoVazio},
        {"PermissaoUsuario", &W::Passo03PermissaoUsuario},
        {"ProcessosCredito", &W::Passo04HoraMaiorAcumulo},
        {"AlinhamentoDataEntrega", &W::PassoVazio},
        {"VerificaTipoNF", &W::Passo06ConhecimentoTransporte},
        {"EstadoDaLinha", &W::Passo07EstadoDaLinha},
        {"PaginaEntradasCtrc", &W::Passo08PaginaEntradasCtrc},
        {"EtiquetaRastreabilidade", &W::PassoVazio},
        {"ValidacaoFaturamento", &W::Passo10ValidacaoFaturamento},
        {"ExibicaoBase", &W::Passo11ExibicaoBase},
        {"MainTable", &W::Passo12MainTable},
        {"Empresas", &W::Passo13Empresas},
        {"FilhosDaEmpresa", &W::Passo14FilhosDaEmpresa},
        {"UsuariosCobranca", &W::PassoVazio},
        {"BloqueioNaAlteracao", &W::PassoVazio},
        {"AbatimentoTitulo", &W::Passo17AbatimentoTitulo},
        {"HabilitaContaEspeciePadrao", &W::Passo18ContaEspeciePadrao},
        {"PlanoContasUnificado", &W::Passo19PlanoContas},
        {"IcmsStAntecipado", &W::Passo20IcmsStAntecipado},
        {"FechamentoFrete", &W::PassoVazio},
        {"PalletRecepcao", &W::PassoVazio},
        {"AmbienteNFe", &W::PassoVazio},
        {"ValidarTitulosVencidos", &W::PassoVazio},
        {"SubPaginasFaturamento", &W::Passo25SubPaginasFaturamento},
        {"ImportacaoNota", &W::Passo26ImportacaoNota},
        {"HabilitaCamposDevolucaoNota", &W::Passo27CamposDevolucaoNota},
        {"TituloReceberSeparado", &W::Passo28TituloReceber},
        {"QuantidadeDiasPendentes", &W::Passo29DiasPendentes},
        {"LayoutIntegracao", &W::Passo30LayoutIntegracao},
        {"CotaFaturamentoDias", &W::Passo31CotaFaturamento},
        {"Monitoramento", &W::Passo32Monitoramento},
        {"ModalidadesFrete", &W::PassoVazio},
        {"CancelamentoPedido", &W::Passo34CancelamentoPedido},
        {"SafeTrace", &W::Passo35SafeTrace},
        {"PaginasInferiores", &W::PassoVazio},
        {"HorarioDigitacao", &W::PassoVazio},
        {"DestinoRecepcao", &W::PassoVazio},
        {"EstacaoTrabalho", &W::Passo39Estacao},
        {"RetornoAutomatico", &W::PassoVazio},
        {"TipoValidacaoData", &W::PassoVazio},
        {"UsuariosFormaExpedicao", &W::PassoVazio},
        {"DataInicioControleFaturamento", &W::Passo43DataInicioControle},
        {"SubNiveisExpedicao", &W::PassoVazio},
        {"ListasExpedicao", &W::PassoVazio},
        {"IntegracaoMultiCTe", &W::Passo46IntegracaoMultiCTe},
        {"BotoesExpedicao", &W::PassoVazio},
        {"ProcessosCreditoNovamente", &W::PassoVazio},
        {"Fundeinfra", &W::Passo49Fundeinfra},
        {"ValidaObjetoCusto", &W::Passo50ObjetoCusto},
    };
    return passos;
}

void TF_ParametrosVendaDetalhe::FormShow(rtl::TObject*) {
    // Keeps mostrando_ raised while the steps run, so that handlers set off by the filling can be
    // told from actions of the user.
    const morva::Sinalizador mostrando(mostrando_);
    for (const TPassoExibicao& p : PassosExibicao()) {
        (this->*p.passo)();
        // The window's own part of a step runs first, then the pages get the same step by name. A
        // page may thus count on what the window has prepared up to and including that step.
        for (const auto& pagina : paginas_) pagina->Passo(p.nome);
    }
}

void TF_ParametrosVendaDetalhe::Passo01ObservacaoBloqueioDevolucao() {
    if (F_ParametrosVenda == nullptr || !F_ParametrosVenda->Q_ObservacaoBloqueioDevolucao) return;
    // Closed and opened again so that the text is read anew each time the window is shown.
    F_ParametrosVenda->Q_ObservacaoBloqueioDevolucao->Close();
    F_ParametrosVenda->Q_ObservacaoBloqueioDevolucao->Open();
}

// An hour the row lacks shows as midnight, as the rule book stores it.
void TF_ParametrosVendaDetalhe::MostraHora(const char* edit, const char* colunaTexto) {
    auto* e = Controle<rtl::TMaskEdit>(edit);
    if (e == nullptr) return;
    const std::string texto = Texto(colunaTexto);
    e->SetText(texto.empty() ? "00:00" : texto);
}

void TF_ParametrosVendaDetalhe::Passo04HoraMaiorAcumulo() {
    MostraHora("edtHrExec", "DESC_HR_EXECUCAO_MAC");
}

void TF_ParametrosVendaDetalhe::Passo07EstadoDaLinha() {
    // The controls show the row as it is now: a new row's defaults came without notice.
    for (rtl::TComponent* c : std::vector<rtl::TComponent*>(ComponentList()))
        if (auto* b = dynamic_cast<rtl::TDBBinding*>(c)) b->DataLink().Reset();
    PageControl1->SetActivePage(Controle<rtl::TTabSheet>("TabSheet2"));
    const bool novo = MainTable != nullptr && MainTable->State() == rtl::dsInsert;
    // The company can be chosen only while the row is new. On a stored row the chooser is locked
    // and the tab order starts at DBEdit4.
    DBLookupComboBox1->SetEnabled(novo);
    if (novo) {
        FirstTabField = DBLookupComboBox1;
        // Shown, not written: the row takes its company when the user confirms the chooser.
        DBLookupComboBox1->SetKeyValue(EmpresaAtual());
        if (auto* c = Controle<rtl::TDBLookupComboBox>("cbxLayoutIntegracao"))
            c->SetKeyValue(rtl::Variant(std::int64_t(1)));
        // Set by the step, not clicked: the duplicate check waits for the user's click.
        if (rtl::TField* f = MainTable->FindField("TABELA_PRECO_DESCENTRALIZADA"))
            f->SetValue(rtl::Variant(std::int64_t(1)));
    } else {
        FirstTabField = DBEdit4;
    }
}

void TF_ParametrosVendaDetalhe::Passo10ValidacaoFaturamento() {
    ValidacaoFaturamento = "N";
}

void TF_ParametrosVendaDetalhe::Passo11ExibicaoBase() {
    // The base show runs here, in the middle of the list, and not before it. The class name in the
    // call is essential: without it this window's FormShow would call itself.
    TCF_DetailGridXE::FormShow(this);
}

void TF_ParametrosVendaDetalhe::Passo12MainTable() {
    // Takes the row from the list window once more after the base show, so the steps from here on
    // read that table.
    if (F_ParametrosVenda != nullptr) MainTable = F_ParametrosVenda->MainTable.get();
}

void TF_ParametrosVendaDetalhe::Passo13Empresas() {
    // These lists do not depend on the row, so an already open one is kept and not read again.
    if (!Q_Empresa->Active()) Q_Empresa->Open();
    if (!Q_LayoutIntegracao->Active()) Q_LayoutIntegracao->Open();
}

void TF_ParametrosVendaDetalhe::Passo14FilhosDaEmpresa() {
    rtl::TFDQuery& q = *Q_ExcecaoPorAgenteVendas;
    // The query must be closed before its parameter changes and opened again to show the new
    // company's exceptions. A row with no company yet asks for company 0.
    q.Close();
    q.ParamByName("codigo_empresa").SetAsFloat(Numero("CODIGO_EMPRESA"));
    q.Open();
}

void TF_ParametrosVendaDetalhe::Passo18ContaEspeciePadrao() {
    HabilitaContaEspeciePadrao();
}

void TF_ParametrosVendaDetalhe::Passo19PlanoContas() {
    const rtl::Variant v = LeConfiguracao("plano_contas_unificado");
    // A missing setting counts as 0, meaning the chart of accounts is not unified.
    plano_contas_unificado = v.IsNull() ? 0 : static_cast<int>(ConverteTextoNumero(v.AsString(), 0));
    // The stored accounts are checked only for an existing row under edit; a new row has none to
    // check yet.
    if (MainTable != nullptr && MainTable->State() == rtl::dsEdit && plano_contas_unificado == 1) {
        verifica_conta_contabil(Numero("EMPENHO_ICMS"));
        verifica_conta_contabil_st_antecipado(Numero("CONTA"));
    }
    // The same fields hold an account or an "Empenho" depending on the setting, so the labels are
    // set in both cases and do not keep a caption from an earlier show.
    const bool unificado = plano_contas_unificado != 0;
    if (auto* l = Controle<rtl::TLabel>("Label18")) l->SetCaption(unificado ? "Conta Contábil" : "Empenho");
    if (auto* l = Controle<rtl::TLabel>("Label35")) l->SetCaption(unificado ? "Conta Contábil" : "Empenho");
    if (auto* l = Controle<rtl::TLabel>("Label65"))
        l->SetCaption(unificado ? "Conta Contábil Dentro do Estado" : "Empenho Dentro do Estado");
    if (auto* l = Controle<rtl::TLabel>("Label66"))
        l->SetCaption(unificado ? "Conta Contábil Fora do Estado" : "Empenho Fora do Estado");
}

void TF_ParametrosVendaDetalhe::Passo20IcmsStAntecipado() {
    const rtl::Variant v = LeConfiguracao("utiliza_icms_st_antecipado");
    if (auto* g = Controle<rtl::TControl>("GroupBox20"))
        g->SetVisible(!v.IsNull() && ConverteTextoNumero(v.AsString(), 0) == 1);
}

void TF_ParametrosVendaDetalhe::Passo25SubPaginasFaturamento() {
    if (PageControl4 != nullptr) PageControl4->SetActivePage(Controle<rtl::TTabSheet>("TabSheet18"));
}

void TF_ParametrosVendaDetalhe::Passo26ImportacaoNota() {
    auto* caixa = Controle<rtl::TDBCheckBox>("DBCheckBox63");
    // The stored value and the box on the screen must agree before the fields open. A missing box
    // counts as off.
    const bool ligado = Numero("GERA_ESTOQUE_IMPORTACAO_NOTA") == 1 && caixa != nullptr && caixa->Checked();
    Habilita({"DBEdit93", "DBEdit94", "SpeedButton42", "SpeedButton43", "pnlEtqOV", "cxGrid1"}, ligado,
             clMenu);
}

void TF_ParametrosVendaDetalhe::Passo28TituloReceber() {
    auto* separado = Controle<rtl::TDBCheckBox>("DBCheckBox68");
    auto* inclui = Controle<rtl::TDBCheckBox>("DBcheckIncluiICMSAntecipado");
    if (separado == nullptr) return;
    for (const char* nome : {"Label106", "DBEdit98"})
        if (auto* c = Controle<rtl::TControl>(nome)) c->SetVisible(separado->Checked());
    // The box for a separate title makes sense only when the advance ICMS is included, so it is
    // enabled only while that other box is itself enabled and checked.
    separado->SetEnabled(inclui != nullptr && inclui->Enabled() && inclui->Checked());
}

void TF_ParametrosVendaDetalhe::Passo29DiasPendentes() {
    // A row being inserted is left as it is; the stored switch decides only for an existing row.
    // Passo31CotaFaturamento follows the same rule.
    if (MainTable != nullptr && MainTable->State() == rtl::dsEdit)
        habilitaQuantidadeDiasPendentes(Numero("IMPRIME_CANHOTO_PENDENTE_FAT") == 1);
}

void TF_ParametrosVendaDetalhe::Passo31CotaFaturamento() {
    if (MainTable != nullptr && MainTable->State() == rtl::dsEdit)
        HabilitaCotaFaturamentoDias(Numero("COTA_FATURAMENTO_ATE") == 1);
}

void TF_ParametrosVendaDetalhe::Passo34CancelamentoPedido() {
    // The click handlers are called directly, with the window as sender, so the controls that
    // depend on these two boxes match the row from the start and not only after a click.
    chkCancelarAutPedidosClick(this);
    chkEspecieCobrancaClick(this);
    MostraHora("edtHorarioCancelamentoPedido", "DESC_HR_EXECUCAO_CANCEL_PED");
    if (auto* pg = Controle<rtl::TPageControl>("pgPedidos"))
        pg->SetActivePage(Controle<rtl::TTabSheet>("tabPedWeb"));
}

void TF_ParametrosVendaDetalhe::Passo39Estacao() {
    nomeTerminal = NomeEstacaoTrabalho();
}

void TF_ParametrosVendaDetalhe::Passo43DataInicioControle() {
    HabilitaDataInicioControleFaturamento();
}

void TF_ParametrosVendaDetalhe::Passo49Fundeinfra() {
    // These are starting values for a new row only. On a stored row they would overwrite what the
    // user had saved.
    if (MainTable == nullptr || MainTable->State() != rtl::dsInsert) return;
    auto poe = [&](const char* coluna, const rtl::Variant& v) {
        if (rtl::TField* f = MainTable->FindField(coluna)) f->SetValue(v);
    };
    poe("PREFIXO_DOCUMENTO_FUNDEINFRA", rtl::Variant(std::string("FUNDEINFRA / ")));
    poe("DIAS_VENCIMENTO_FUNDEINFRA", rtl::Variant(std::int64_t(20)));
    poe("VENCIMENTO_PROX_MES_FUNDEINFRA", rtl::Variant(std::int64_t(1)));
    poe("RECOLHIMENTO_FUNDEINFRA", rtl::Variant(std::string("A")));
}

void TF_ParametrosVendaDetalhe::Passo50ObjetoCusto() {
    vValidaObjetoCustoDaContaContabil = true;
}

// Read-only mode: besides the base's buttons and menu, whatever writes at once is locked.
void TF_ParametrosVendaDetalhe::AplicaSomenteLeituraDasPaginas() {
    // Boxes, radio groups and hour edits are disabled outright. The vertical grids are set to
    // read-only instead, so the user can still move through them and read the values.
    for (rtl::TComponent* c : std::vector<rtl::TComponent*>(ComponentList())) {
        if (dynamic_cast<rtl::TDBCheckBox*>(c) != nullptr ||
            dynamic_cast<rtl::TDBRadioGroup*>(c) != nullptr || dynamic_cast<rtl::TMaskEdit*>(c) != nullptr)
            static_cast<rtl::TControl*>(c)->SetEnabled(false);
        if (auto* g = dynamic_cast<rtl::TcxCustomVerticalGrid*>(c)) g->ReadOnly = true;
    }
    if (mmDados != nullptr) mmDados->SetEnabled(false);
}

void TF_ParametrosVendaDetalhe::FormActivate(rtl::TObject* Sender) {
    TCF_DetailGridXE::FormActivate(Sender);
    // The lock follows the base's activation and the show steps, some of which enable controls
    // again according to the row. It covers the window first and then each page.
    if (NO_Update) AplicaSomenteLeituraDasPaginas();
    if (NO_Update)
        for (const auto& pagina : paginas_) pagina->SomenteLeitura();
}

// The save.

void TF_ParametrosVendaDetalhe::MostraLayoutEtiqueta() {
    Aviso(kLayoutEtiqueta);
    // The page has to be in front before the grid can take the focus, and the row is selected only
    // once the grid has it. If the grid cannot be focused, the message and the page change still
    // take place.
    PageControl1->SetActivePage(Controle<rtl::TTabSheet>("TabSheetExp"));
    auto* grade = Controle<rtl::TcxDBVerticalGrid>("cxDBVerticalGrid1");
    if (grade != nullptr && grade->CanFocus()) {
        grade->SetFocus();
        if (auto* linha = Controle<rtl::TcxCustomRow>("cxDBVerticalGrid1LAYOUT_ETQ_CLIENTE_EXPEDICAO"))
            grade->SetFocusedRow(linha);
    }
}

// The checks run one after another, and the first that fails shows its message and returns false.
// The page objects' child rows are posted only once the checks are passed. B_GravaClick and
// B_NovoClick both depend on this result before they let the base store the row.
bool TF_ParametrosVendaDetalhe::PreparaGravacao() {
    if (MainTable == nullptr) return false;
    auto marcado = [this](const char* nome) {
        auto* k = Controle<rtl::TDBCheckBox>(nome);
        // A box that does not exist counts as unchecked, so the checks that depend on it are
        // skipped.
        return k != nullptr && k->Checked();
    };
    auto textoDe = [this](const char* nome) {
        auto* c = Controle<rtl::TControl>(nome);
        return c == nullptr ? std::string() : c->Text();
    };
    auto foca = [this](const char* nome) {
        auto* c = Controle<rtl::TWinControl>(nome);
        if (c != nullptr && c->CanFocus()) c->SetFocus();
    };
    const bool multiCte = marcado("ckbAtivarIntegracaoMultiCTe");
    if (multiCte && !(static_cast<long long>(Numero("MULTICTE_CATEGORIA")) > 0 &&
                      static_cast<long long>(Numero("MULTICTE_COMP_CATEGORIA")) > 0)) {
        Aviso("Ao marcar o parâmetro \"Ativar Integração Multi CTe\" é obrigatório informar os campos "
              "\"Categoria "
              "CTe\" e \"Categoria CTe Complementar\".");
        // The focus goes to the first category still missing: with category 7 and no complementary
        // one it goes to the complementary edit, and with neither filled to the main one.
        foca(static_cast<long long>(Numero("MULTICTE_CATEGORIA")) > 0 ? "dbeCategoriaCTeComplementar"
                                                                      : "dbeCategoriaCTe");
        return false;
    }
    // Accounts belong to the row's company group, whichever company the connection is on.
    const std::string empresa = std::to_string(static_cast<long long>(Numero("CODIGO_EMPRESA")));
    // Answers whether the account in the given column requires a cost object. It looks only at
    // active accounts visible to finance, without child accounts, that belong to the row's company
    // or to one it is a branch of. An account not found gives false, so no cost object is demanded
    // for it.
    auto centroCusto = [&](const char* colunaConta) -> bool {
        rtl::TFDQuery q;
        q.Connection = Global_Library->DBXConnection;
        q.SQL.SetText("SELECT CC.POSSUI_CENTRO_CUSTO, CC.CODIGO_CONTA_CONTABIL\n"
                      "  FROM MORVA_FIS.CONTA_CONTABIL CC\n"
                      " WHERE CC.ATIVA = 1\n   AND CC.VISIVEL_FINANCEIRO = 1\n"
                      "   AND (CC.CODIGO_EMPRESA = " +
                      empresa +
                      "\n        OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM MORVA_FIS.FILIAL F\n"
                      "                                  WHERE F.CODIGO_EMPRESA_FILIAL = " +
                      empresa +
                      "))\n   AND MORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0\n"
                      "   AND CC.CONTA = :CONTA");
        q.ParamByName("CONTA").SetAsFloat(Numero(colunaConta));
        q.Open();
        return !q.IsEmpty() && q.Fields[0]->AsInteger() == 1;
    };
    if (marcado("cbkGerarFundeinfra")) {
        // Both the stored number and the text on the screen must be there, so an account whose
        // edit was emptied is refused even if the row still holds the number.
        if (static_cast<long long>(Numero("CONTA_CONTABIL_FUNDEINFRA")) == 0 ||
            textoDe("dbeContaContabil").empty()) {
            Aviso("Ao marcar o parâmetro \"Gerar Título Pagar Recolhimento Fundeinfra\" é obrigatório "
                  "informar o "
                  "campo \"Conta Contábil\".");
            return false;
        }
        if (centroCusto("CONTA_CONTABIL_FUNDEINFRA") &&
            (static_cast<long long>(Numero("OBJETO_CUSTO_FUNDEINFRA")) == 0 ||
             textoDe("dbeObjetoCusto").empty())) {
            Aviso("É obrigatório informar um \"Objeto Custo\" para a \"Conta Contábil\" informada na aba "
                  "\"Faturamento -> Fundeinfra\".");
            return false;
        }
    }
    if (multiCte) {
        // The same pair of checks as for Fundeinfra, on the Multi CTe columns: first the account,
        // then the cost object if the account has a cost centre. It comes after the category
        // check, which uses the same box.
        if (static_cast<long long>(Numero("MULTICTE_CONTA_CONTABIL")) == 0 ||
            textoDe("dbeContaContabilMultiCteDistribuicaoFinanceira").empty()) {
            Aviso("Ao marcar o parâmetro \"Ativar Integração Multi CTe\" é obrigatório informar o campo "
                  "\"Conta "
                  "Contábil\".");
            return false;
        }
        if (centroCusto("MULTICTE_CONTA_CONTABIL") &&
            (static_cast<long long>(Numero("MULTICTE_OBJETO_CUSTO")) == 0 ||
             textoDe("dbeObjetoCustoMultiCteDistribuicaoFinanceira").empty())) {
            Aviso("É obrigatório informar um \"Objeto Custo\" para a \"Conta Contábil\" informada na aba "
                  "\"Integração -> Multi CTe\".");
            return false;
        }
    }
    std::string hora = textoDe("edtHrExec");
    // Removing blanks and the colon tells an untouched edit from midnight: "__:__" becomes empty
    // and is refused, while "00:00" becomes "0000" and passes.
    std::erase_if(hora, [](char c) { return c == '_' || c == ' ' || c == ':'; });
    if (hora.empty()) {
        rtl::ShowMessage("informe uma hora");
        return false;
    }
    if (EmEdicao(Q_GeraSaidaEstoque.get())) Q_GeraSaidaEstoque->Post();
    // Any value other than "N" asks for a layout, and that includes an empty column, which Texto
    // returns as an empty text. FormCloseQuery applies the same condition, so the two must change
    // together.
    if (Texto("IMPRIME_ETQ_CLIENTE_EXPEDICAO") != "N" && Texto("LAYOUT_ETQ_CLIENTE_EXPEDICAO").empty()) {
        MostraLayoutEtiqueta();
        return false;
    }
    if (Numero("UTILIZA_AREA_SEPARACAO") == 1 && Texto("ID_CAMARA_SEPARACAO").empty()) {
        Aviso(
            "Ao marcar o parâmetro \"Utiliza Área de Separação\" é obrigatório informar o campo \"Câmara\".");
        PageControl1->SetActivePage(Controle<rtl::TTabSheet>("TabSheetExp"));
        return false;
    }
    // The children go before the main row, which the base stores after this method returns true. A
    // page still holding an unposted child row would otherwise lose it from the save.
    for (const auto& pagina : paginas_) pagina->PostaFilhos();
    if (EmEdicao(Q_ExcecaoPorAgenteVendas.get())) Q_ExcecaoPorAgenteVendas->Post();
    if (F_ParametrosVenda != nullptr && F_ParametrosVenda->Q_ObservacaoBloqueioDevolucao &&
        F_ParametrosVenda->Q_ObservacaoBloqueioDevolucao->State() == rtl::dsEdit) {
        F_ParametrosVenda->Q_ObservacaoBloqueioDevolucao->Post();
        // Posting ends the edit, so it is opened again at once and the user can go on typing while
        // the window stays open.
        F_ParametrosVenda->Q_ObservacaoBloqueioDevolucao->Edit();
    }
    return true;
}

void TF_ParametrosVendaDetalhe::B_GravaClick(rtl::TObject* Sender) {
    if (NO_Update) return;
    // A refused check ends the click here; the base save is not reached and the row stays in edit.
    if (!PreparaGravacao()) return;
    TCF_DetailGridXE::B_GravaClick(Sender);
}

void TF_ParametrosVendaDetalhe::B_NovoClick(rtl::TObject* Sender) {
    if (NO_Update || NO_Insert) return;
    // The row stored by "&Novo" passes the same checks as one stored by "&Grava".
    if (!PreparaGravacao()) return;
    TCF_DetailGridXE::B_NovoClick(Sender);
    // The base has moved on to a new row, so the return fields are set again for it and the
    // Fundeinfra collection gets the same "A" that Passo49Fundeinfra gives a row that is new when
    // the window is shown.
    HabilitaCamposDevolucaoNota();
    if (rtl::TField* f = MainTable->FindField("RECOLHIMENTO_FUNDEINFRA"))
        f->SetValue(rtl::Variant(std::string("A")));
}

void TF_ParametrosVendaDetalhe::B_SairClick(rtl::TObject* Sender) {
    TCF_DetailGridXE::B_SairClick(Sender);
}

bool TF_ParametrosVendaDetalhe::FormCloseQuery(rtl::TObject*) {
    // With no open table there is nothing to check, and the window must still be able to close.
    if (MainTable == nullptr || !MainTable->Active()) return true;
    // Returning false keeps the window open on the layout row, so the user cannot leave with the
    // label printing on and no layout chosen.
    if (Texto("IMPRIME_ETQ_CLIENTE_EXPEDICAO") != "N" && Texto("LAYOUT_ETQ_CLIENTE_EXPEDICAO").empty()) {
        MostraLayoutEtiqueta();
        return false;
    }
    return true;
}

void TF_ParametrosVendaDetalhe::FormClose(rtl::TObject* Sender, rtl::TCloseAction& Action) {
    TCF_DetailGridXE::FormClose(Sender, Action);
    for (const auto& pagina : paginas_) pagina->Fecha();
    if (F_ParametrosVenda != nullptr && F_ParametrosVenda->Q_ObservacaoBloqueioDevolucao) {
        rtl::TFDQuery& q = *F_ParametrosVenda->Q_ObservacaoBloqueioDevolucao;
        // Pending text is posted before the query is closed, because closing a dataset drops an
        // edit in progress.
        if (q.State() == rtl::dsEdit) q.Post();
        q.Close();
    }
}

void TF_ParametrosVendaDetalhe::PageControl1Change(rtl::TObject*) {
    // Both lists are open only while the sheet TabSheet5 is in front. Any page change closes them
    // first, so coming back to the sheet reads them again.
    Qr_TipoCarga->Close();
    Qr_ProdutoPredominante->Close();
    if (PageControl1->ActivePage() == Controle<rtl::TTabSheet>("TabSheet5")) {
        Qr_TipoCarga->Open();
        Qr_ProdutoPredominante->Open();
        // The two category rows are folded each time the sheet is entered, whatever state the user
        // left them in.
        for (const char* nome :
             {"DBVerticalGrid_FaturamentoCategoryRow1", "DBVerticalGrid_FaturamentoCategoryRow2"})
            if (auto* c = Controle<rtl::TcxCustomRow>(nome)) c->Expand(false);
    }
}

void TF_ParametrosVendaDetalhe::DBLookupComboBox1Exit(rtl::TObject*) {
    // Only a new row may take a company here; on a stored row, leaving the box must not change it.
    // An unopened or empty list offers no company to copy.
    if (MainTable == nullptr || MainTable->State() != rtl::dsInsert || !Q_Empresa->Active() ||
        Q_Empresa->IsEmpty())
        return;
    // The company just chosen becomes the list's current row first.
    const rtl::Variant escolhida = DBLookupComboBox1->KeyValue();
    // The company is copied from the list's current row, so the list has to be moved to the choice
    // first. If nothing was chosen the list stays where it is and its current row gives the
    // company.
    if (!escolhida.IsNull()) Q_Empresa->Locate("CODIGO_EMPRESA", escolhida, 0);
    MainTable->FieldByName("CODIGO_EMPRESA")->SetValue(Q_Empresa->FieldByName("CODIGO_EMPRESA")->Value());
}

} // namespace melvanta
