// The helpers every stateful page of the detail window shares, and the list of those pages.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePagina.h"

#include "components/Montagem.h"
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheCreditoCobranca.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheExpedicao.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePaginasProprias.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheRecepcao.h"

namespace melvanta::paginas {

using morva::montagem::Cria;

// Habilita, Limpa and PoeEmEdicao hand straight over to the window, so a page changes controls and
// the row by the same routines the window uses and keeps no state of its own for it.
void TPaginaDetalhe::Habilita(const std::vector<std::string>& nomes, bool ligado, rtl::TColor corDesligado) {
    janela.Habilita(nomes, ligado, corDesligado);
}

void TPaginaDetalhe::Limpa(const std::vector<std::string>& colunas) {
    janela.Limpa(colunas);
}

void TPaginaDetalhe::PoeEmEdicao() {
    janela.PoeEmEdicao();
}

// Either sign is enough: the answer is already true with mostrando_ set while the window is not
// yet visible, and stays true afterwards for as long as the window is visible.
bool TPaginaDetalhe::Mostrando() const {
    return janela.mostrando_ || janela.Visible();
}

void TPaginaDetalhe::ValidaObjetoCusto(bool valida) {
    janela.vValidaObjetoCustoDaContaContabil = valida;
}

bool TPaginaDetalhe::ValidaObjetoCusto() const {
    return janela.vValidaObjetoCustoDaContaContabil;
}

// The cast drops the decimals before the number becomes text: company 12 gives "12", where
// std::to_string on a floating value would give "12.000000".
std::string TPaginaDetalhe::Empresa() const {
    return std::to_string(static_cast<long long>(janela.Numero("CODIGO_EMPRESA")));
}

// Null means either that the window has no main table or that the table lacks the column; callers
// must test for it, as Poe does.
rtl::TField* TPaginaDetalhe::Campo(const std::string& coluna) const {
    return janela.MainTable != nullptr ? janela.MainTable->FindField(coluna) : nullptr;
}

void TPaginaDetalhe::Poe(const std::string& coluna, const rtl::Variant& valor) {
    rtl::TField* f = Campo(coluna);
    // Tested before PoeEmEdicao, so an unknown column does not put the row in edit for nothing.
    if (f == nullptr) return;
    // Must come before SetValue, because a dataset refuses field changes while it is merely
    // browsing.
    PoeEmEdicao();
    f->SetValue(valor);
}

bool TPaginaDetalhe::GravaLinhaNova() {
    // True here means "nothing to do", not "saved": no main table, a browsed row and a row in
    // plain edit all pass through.
    if (janela.MainTable == nullptr || janela.MainTable->State() != rtl::dsInsert) return true;
    if (!janela.PreparaGravacao()) return false;
    // The order counts: the checks may still refuse with nothing written, the exit code runs
    // before the row is stored, and Altera comes last because it needs a stored row to edit.
    janela.ExecutaOnExit();
    janela.Grava();
    janela.Altera();
    return true;
}

bool TPaginaDetalhe::GravaEmEdicao() {
    if (!EmEdicao(janela.MainTable)) return true;
    // A new row takes the longer path with the checks, so it alone can answer false; a row in edit
    // goes straight to Grava.
    if (janela.MainTable->State() == rtl::dsInsert) return GravaLinhaNova();
    janela.Grava();
    janela.Altera();
    return true;
}

void TPaginaDetalhe::Consulta(std::unique_ptr<rtl::TFDQuery>& q, std::unique_ptr<rtl::TDataSource>& ds,
                              const char* nome, const std::string& sql) {
    q = std::make_unique<rtl::TFDQuery>(nome);
    // Without the library the query is still made, but it has no connection and cannot be opened.
    q->Connection = Global_Library != nullptr ? Global_Library->DBXConnection : nullptr;
    q->SQL.SetText(sql);
    std::string fonte = nome;
    // The part after the first underscore names the source: "Q_Itens" gives "DS_Itens". With no
    // underscore, find returns npos, npos + 1 wraps to 0 and the whole name is kept.
    fonte = "DS_" + fonte.substr(fonte.find('_') + 1);
    ds = std::make_unique<rtl::TDataSource>(fonte);
    ds->SetDataSet(q.get());
}

rtl::TcxGridDBTableView* TPaginaDetalhe::Grade(const char* nome, const char* pai, rtl::TDataSource* ds,
                                               const std::vector<std::string>& colunas) {
    auto* grade = Cria<rtl::TcxGrid>(&janela, nome, C<rtl::TWinControl>(pai));
    // The view is owned by the window, which frees it, so callers may keep the returned pointer
    // while the window lives but must not delete it.
    auto* vista = new rtl::TcxGridDBTableView(&janela);
    vista->SetName(std::string(nome) + "DBTableView1");
    vista->DataController().SetDataSource(ds);
    vista->OptionsData.Editing = false;
    vista->OptionsData.Inserting = false;
    vista->OptionsData.Deleting = false;
    vista->OptionsView.GroupByBox = false;
    for (const std::string& c : colunas) {
        // The first "=" splits the text: "CODIGO=Código" gives field CODIGO and caption Código.
        // Without one, both substr calls return the whole text, so the field name is also the
        // caption.
        const auto igual = c.find('=');
        rtl::TcxGridColumn* coluna = vista->CreateColumn();
        coluna->SetName(vista->Name() + c.substr(0, igual));
        coluna->DataBinding.FieldName = c.substr(0, igual);
        coluna->Caption = c.substr(igual + 1);
        coluna->Options.Grouping = false;
    }
    rtl::TcxGridLevel* nivel = grade->Levels().Add();
    nivel->SetName(std::string(nome) + "Level1");
    // The level is what ties the view to the grid; without it the view would exist but not be
    // displayed.
    nivel->SetGridView(vista);
    return vista;
}

void TPaginaDetalhe::Clique(const char* nome, std::function<void()> acao) {
    // A control that is missing or of another type is skipped silently. The assignment replaces
    // any click handler set earlier, and acao is copied into the new one.
    if (auto* c = C<rtl::TControl>(nome)) c->OnClick = [acao](rtl::TObject*) { acao(); };
}

void TPaginaDetalhe::Saida(const char* nome, std::function<void()> acao) {
    if (auto* c = C<rtl::TWinControl>(nome)) c->OnExit = [acao](rtl::TObject*) { acao(); };
}

void TPaginaDetalhe::TeclaF3(const char* nome, std::function<void()> acao) {
    if (auto* c = C<rtl::TWinControl>(nome))
        c->OnKeyDown = [acao](rtl::TObject*, rtl::Word& tecla, rtl::TShiftState) {
            // 114 is the virtual-key code of F3. The key is not set to zero, so the control still
            // gets it afterwards.
            if (tecla == 114) acao();
        };
}

void TPaginaDetalhe::EmCache(rtl::TFDQuery& q, const char* tabela, const char* chaves) {
    // From here on Post changes the rows in memory; the table is written when ApplyUpdates runs,
    // as in AplicaJa.
    q.SetCachedUpdates(true);
    q.UpdateOptions.UpdateTableName = tabela;
    q.UpdateOptions.KeyFields = chaves;
}

void TPaginaDetalhe::LigaEmpresa(rtl::TFDQuery& q) {
    // The company is read at each opening, not when the handler is set, so Reabre picks up a
    // changed one. The query's SQL must contain the parameter, and the page must outlive the
    // query's openings, as the handler holds its pointer.
    q.BeforeOpen = [this](rtl::TDataSet* d) {
        static_cast<rtl::TFDQuery*>(d)->ParamByName("CODIGO_EMPRESA").SetAsFloat(janela.Numero("CODIGO_EMPRESA"));
    };
}

void TPaginaDetalhe::AplicaJa(rtl::TDataSet* d) {
    // The cast is unchecked: d has to be a TFDQuery, with cached updates on.
    auto* q = static_cast<rtl::TFDQuery*>(d);
    q->ApplyUpdates();
    // Clears the log of changes just sent, so that the next ApplyUpdates does not send them again.
    q->CommitUpdates();
}

void TPaginaDetalhe::Reabre(rtl::TFDQuery& q) {
    q.Close();
    q.Open();
}

// The vector owns the pages, and each holds a reference to janela, so they must not be used after
// the window is gone. Stock, order and ICMS have rows in CamposDetalhe but no stateful page here.
std::vector<std::unique_ptr<TPaginaDetalhe>> CriaPaginas(TF_ParametrosVendaDetalhe& janela) {
    std::vector<std::unique_ptr<TPaginaDetalhe>> paginas;
    paginas.push_back(CriaPaginaGerais(janela));
    paginas.push_back(CriaPaginaDatasEntrega(janela));
    paginas.push_back(CriaPaginaHorarios(janela));
    paginas.push_back(CriaPaginaCertificado(janela));
    paginas.push_back(CriaPaginaNotas(janela));
    paginas.push_back(CriaPaginaNfe(janela));
    paginas.push_back(CriaPaginaFundeinfra(janela));
    paginas.push_back(CriaPaginaFrete(janela));
    paginas.push_back(CriaPaginaCreditoCobranca(janela));
    paginas.push_back(CriaPaginaRecepcao(janela));
    paginas.push_back(CriaPaginaExpedicao(janela));
    return paginas;
}

} // namespace melvanta::paginas
