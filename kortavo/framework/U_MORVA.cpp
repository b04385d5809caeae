// Database routines of the library's windows, on the session's database "Data_Base": those both
// libraries share come from the shared controls library, the order library's own are here. Every
// routine runs its statement on a query of its own, freed on every way out, errors included.
#include "kortavo/framework/U_MORVA.h"

#include "platform/core/CodePage.h"
#include "platform/core/IniFiles.h"
#include "platform/core/SysUtils.h"
#include "platform/data/DBTables.h"
#include "platform/sheet/Workbook.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/cxGrid.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace kortavo {
namespace {

// The one place that names the database. NaBaseDeDados puts it on each new query, and that
// function is itself handed to the shared morva routines, so their statements and the ones
// prepared here run on the same connection.
constexpr const char* kBanco = "Data_Base";

// The library's connection kind: a BDE query that finds the session's database by its name.
std::unique_ptr<rtl::TCustomQuery> NaBaseDeDados() {
    auto q = std::make_unique<rtl::TQuery>();
    q->DatabaseName = kBanco;
    return q;
}

// Each string is one line of the statement. The caller owns the query that comes back, binds its
// parameters and then opens or executes it; the unique_ptr frees it on return or on an exception.
std::unique_ptr<rtl::TCustomQuery> Prepara(std::initializer_list<std::string> linhas) {
    return morva::Consulta(NaBaseDeDados, linhas);
}

// Every check box inside the container, at any depth, in child order.
void CaixasDeMarcacao(rtl::TWinControl* container, const std::function<void(rtl::TCheckBox*)>& visita) {
    // Iterates over a copy of the child list, so a visit that sets off a handler adding controls
    // cannot invalidate the loop. The container must not be null; the callers test for that.
    for (rtl::TControl* c : std::vector<rtl::TControl*>(container->ControlList())) {
        if (auto* w = dynamic_cast<rtl::TWinControl*>(c); w != nullptr && w->ControlCount() > 0)
            CaixasDeMarcacao(w, visita);
        if (auto* cb = dynamic_cast<rtl::TCheckBox*>(c)) visita(cb);
    }
}

// What HabilitaControles does to a control of each kind. The DevExpress editors are told by
// their class names: only the kinds named here are touched, whatever plain class they build on.
enum class Tratamento { Nenhum, SomenteLeitura, Habilitacao };

// The order of the tests decides the result. Names starting with "Tcx" are settled first, so a
// DevExpress editor built on a plain edit never reaches the casts below: "TcxDateEdit" gives
// Habilitacao, while "TcxTextEdit", which is not in the set, gives Nenhum. The names match
// exactly, so a subclass with another name has to be added to its set.
Tratamento TratamentoDe(rtl::TControl* c) {
    // The DevExpress button is a plain button underneath, so it goes with the buttons.
    static const std::set<std::string> devExpress = {"TcxRadioGroup", "TcxDBRadioGroup", "TcxDBCheckBox",
                                                     "TcxDateEdit",   "TcxDBDateEdit",   "TcxGrid",
                                                     "TcxButton"};
    static const std::set<std::string> outros = {"TDBRadioGroup", "TDBCheckBox", "TDBLookupComboBox"};
    const std::string nome = c->ClassName();
    if (nome.rfind("Tcx", 0) == 0)
        return devExpress.count(nome) != 0 ? Tratamento::Habilitacao : Tratamento::Nenhum;
    // Comes before the TCustomEdit test because these edits are custom edits too and would
    // otherwise be disabled instead of locked. TDBDateEdit is kept out by name and goes on to the
    // tests below.
    if (dynamic_cast<rtl::TEdit*>(c) != nullptr ||
        (dynamic_cast<rtl::TDBEdit*>(c) != nullptr && nome != "TDBDateEdit"))
        return Tratamento::SomenteLeitura;
    if (dynamic_cast<rtl::TCustomEdit*>(c) != nullptr) return Tratamento::Habilitacao;
    if (dynamic_cast<rtl::TButton*>(c) != nullptr || dynamic_cast<rtl::TSpeedButton*>(c) != nullptr ||
        dynamic_cast<rtl::TCustomRadioGroup*>(c) != nullptr || dynamic_cast<rtl::TCheckBox*>(c) != nullptr)
        return Tratamento::Habilitacao;
    return outros.count(nome) != 0 ? Tratamento::Habilitacao : Tratamento::Nenhum;
}

// A cell in its native kind: numbers and dates as such, anything else as the text shown.
void Celula(rtl::Worksheet& folha, int linha, int coluna, rtl::TcxCustomGridRecord& registro,
            rtl::TcxGridColumn* c) {
    // The record is read by the column's index in the view, while coluna is the position on the
    // sheet. The two differ as soon as a hidden column comes before this one.
    const rtl::Variant valor = registro.Values(c->Index());
    // An empty value leaves its cell unwritten, so a blank never turns into a zero or an empty
    // text.
    if (valor.IsNullOrEmpty()) return;
    if (valor.VarType() == rtl::varDate) {
        folha.SetDate(linha, coluna, valor.AsDateTime());
    } else if (valor.IsNumeric() && !c->Properties.IsCheckBox()) {
        folha.SetNumber(linha, coluna, valor.AsFloat());
    } else {
        folha.SetText(linha, coluna, registro.DisplayTexts(c->Index()));
    }
}

// The grid's view with every record shown (not only the selected ones), each followed by the
// records of its detail levels, as if every group were expanded.
void Exporta(rtl::TcxGrid& grid, const std::filesystem::path& arquivo, bool legado) {
    rtl::Workbook livro;
    rtl::Worksheet& folha = livro.Add("Sheet1");
    rtl::TcxCustomGridTableView* visao = grid.TopView();
    if (visao != nullptr) {
        const std::vector<rtl::TcxGridColumn*> colunas = visao->VisibleColumns();
        for (std::size_t c = 0; c < colunas.size(); ++c)
            folha.SetText(0, static_cast<int>(c), colunas[c]->Caption);
        std::vector<rtl::TcxCustomGridTableView*> detalhes;
        // The detail views are collected once, before the records are walked, because they are the
        // same for each master record. A level without a view is passed over.
        if (rtl::TcxGridLevel* nivel = visao->Level()) {
            for (int i = 0; i < nivel->Count(); ++i)
                if (nivel->Items(i)->GridView() != nullptr) detalhes.push_back(nivel->Items(i)->GridView());
        }
        // Row 0 holds the captions, so the data starts at row 1. The counter is shared by master
        // and detail rows: a first master with two details fills rows 1 to 3 and the next master
        // goes to row 4.
        int linha = 1;
        visao->ForEachShownRecord([&](rtl::TcxCustomGridRecord& registro) {
            for (std::size_t c = 0; c < colunas.size(); ++c)
                Celula(folha, linha, static_cast<int>(c), registro, colunas[c]);
            ++linha;
            for (rtl::TcxCustomGridTableView* d : detalhes) {
                const std::vector<rtl::TcxGridColumn*> dcolunas = d->VisibleColumns();
                for (int r : visao->DetailRecords(registro.RecordIndex, *d)) {
                    // A detail row has no record object at hand, so one is filled in with just the
                    // view and the record index, which lets Celula read it like a master record.
                    rtl::TcxCustomGridRecord detalhe;
                    detalhe.View = d;
                    detalhe.RecordIndex = r;
                    // One column in, under the master row.
                    for (std::size_t c = 0; c < dcolunas.size(); ++c)
                        Celula(folha, linha, static_cast<int>(c) + 1, detalhe, dcolunas[c]);
                    ++linha;
                }
            }
        });
    }
    if (legado)
        rtl::SaveXls(livro, arquivo);
    else
        rtl::SaveXlsx(livro, arquivo);
}

} // namespace

std::string NomeEmpresa(double codigoEmpresa) {
    // A code of 0 or less stands for all companies and is answered without touching the database.
    if (codigoEmpresa <= 0) return "<Todas>";
    auto q = Prepara({"SELECT RAZAO_SOCIAL FROM MORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    q->ParamByName("CODIGO_EMPRESA").SetAsFloat(codigoEmpresa);
    q->Open();
    if (q->IsEmpty()) return {};
    return rtl::AnsiUpperCase(q->FieldByName("RAZAO_SOCIAL")->AsString());
}

std::optional<std::string> LogotipoEmpresa() {
    try {
        // The database itself supplies the current company through the package function, so there
        // is no parameter to bind. The query is built inside the try, which also turns a failure
        // to prepare or open it into "no logo".
        auto q = Prepara(
            {"SELECT LOGOTIPO FROM MORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = MORVA.PKG_MORVA.GET_EMPRESA"});
        q->Open();
        if (q->IsEmpty() || q->FieldByName("LOGOTIPO")->IsNull()) return std::nullopt;
        return q->FieldByName("LOGOTIPO")->AsString();
    } catch (...) {
        // A missing logo must never stop a print or a window.
        return std::nullopt;
    }
}

std::string UsuarioBanco() {
    return morva::UsuarioBanco(NaBaseDeDados);
}

int CodigoUsuarioBanco() {
    // Selecting from dual always gives exactly one row, so the field is read without an IsEmpty
    // test.
    auto q = Prepara({"select uid \"CODIGO_USER\" from dual"});
    q->Open();
    return q->FieldByName("CODIGO_USER")->AsInteger();
}

rtl::Variant BuscaValor(const std::string& tabela, const std::string& coluna, const std::string& colunaChave,
                        const std::string& condicao, const rtl::Variant& valorChave) {
    // The key is compared as text here, while BuscaRegistro binds it with its own type. Swapping
    // the two modes changes how the database compares the key with the column.
    auto q = morva::AbreBusca(NaBaseDeDados, tabela, coluna, colunaChave, condicao, valorChave,
                              morva::LigacaoChave::ComoTexto);
    if (q->IsEmpty()) return rtl::Null();
    return q->Fields[0]->Value();
}

std::unique_ptr<rtl::TParams> BuscaRegistro(const std::string& tabela, const std::string& coluna,
                                            const std::string& colunaChave, const std::string& condicao,
                                            const rtl::Variant& valorChave) {
    auto q = morva::AbreBusca(NaBaseDeDados, tabela, coluna, colunaChave, condicao, valorChave,
                              morva::LigacaoChave::ComSeuTipo);
    if (q->IsEmpty()) return nullptr;
    // The values are copied into a list that the caller owns, because the query and its fields are
    // freed when this function returns.
    auto lista = std::make_unique<rtl::TParams>();
    for (rtl::TField* f : q->Fields) {
        rtl::TParam& p = lista->CreateParam(f->DataType(), f->FieldName, rtl::ptInputOutput);
        p.SetAsString(f->IsNull() ? std::string() : f->AsString());
        // The type is set again after the text, so the parameter ends up with the field's type
        // even if SetAsString changed it.
        p.DataType = f->DataType();
    }
    return lista;
}

rtl::Variant LeConfiguracao(const std::string& coluna) {
    return morva::LeConfiguracao(NaBaseDeDados, coluna);
}

rtl::Variant EmpresaAtual() {
    return morva::EmpresaAtual(NaBaseDeDados);
}

void SubstituiNoSQL(rtl::TQuery& query, const std::string& antigo, const std::string& novo) {
    // Each line is replaced on its own, so a text that runs over a line break in the SQL is not
    // found.
    for (int i = 0; i < query.SQL.Count(); ++i)
        query.SQL.Set(i, SubstituiTexto(query.SQL[i], antigo, novo));
}

double ProximoSequencial(const std::string& sequencia) {
    return morva::ProximoSequencial(NaBaseDeDados, sequencia);
}

void HabilitaControles(rtl::TWinControl* container, bool habilita) {
    if (container == nullptr) return;
    for (rtl::TControl* c : std::vector<rtl::TControl*>(container->ControlList())) {
        // The children are handled before the control itself and whatever its own treatment is, so
        // a panel that gets Nenhum still has its contents enabled or locked.
        if (auto* w = dynamic_cast<rtl::TWinControl*>(c); w != nullptr && w->ControlCount() > 0)
            HabilitaControles(w, habilita);
        switch (TratamentoDe(c)) {
        case Tratamento::SomenteLeitura:
            // Locked edits become read-only rather than disabled, so their text can still be
            // selected and copied. The flag is inverted: habilita true clears ReadOnly.
            if (auto* e = dynamic_cast<rtl::TCustomEdit*>(c)) e->SetReadOnly(!habilita);
            break;
        case Tratamento::Habilitacao:
            c->SetEnabled(habilita);
            break;
        case Tratamento::Nenhum:
            break;
        }
    }
}

rtl::TDateTime DataServidor() {
    return morva::DataServidor(NaBaseDeDados);
}

// Removes all the rows of the key. InsereClausulaIn only adds rows, so a key that is used again
// must be cleared first or the old values stay in the list.
void LimpaClausulaIn(int chave) {
    auto q = Prepara({"DELETE FROM MORVA.CLAUSULA_IN WHERE CHAVE = :CHAVE"});
    q->ParamByName("CHAVE").SetAsInteger(chave);
    q->ExecSQL();
}

void InsereClausulaIn(int chave, const rtl::Variant& valor) {
    // The column's line by the value's kind, as the statement has always been written.
    const char* coluna = nullptr;
    switch (valor.VarType()) {
    case rtl::varSmallint:
    case rtl::varInteger:
    case rtl::varSingle:
    case rtl::varDouble:
    case rtl::varCurrency:
    case rtl::varByte:
        coluna = "NUMERO ) ";
        break;
    case rtl::varDate:
        coluna = "DATA )";
        break;
    case rtl::varString:
    case rtl::varUString:
        coluna = "CARACTER ) ";
        break;
    default:
        // Any other kind, Null included, is refused before a query is created, so nothing is
        // inserted for it.
        throw rtl::Exception("Tipo de dado inválido!");
    }
    auto q = Prepara({"INSERT INTO MORVA.CLAUSULA_IN ( CHAVE , ", coluna, "VALUES ( :CHAVE , :DADOS )"});
    q->ParamByName("CHAVE").SetAsInteger(chave);
    // The value is bound as its text whichever column was chosen; the kind decides only the column
    // name.
    q->ParamByName("DADOS").SetAsString(rtl::VarToStr(valor));
    q->ExecSQL();
}

// Lines are trimmed and joined with one space each. A blank line inside still adds its separator:
// "a", "" and "b" give "a  b" with two spaces, while blanks at either end go with the final Trim.
std::string JuntaLinhas(const std::string& texto) {
    rtl::TStringList linhas(texto);
    std::string resultado;
    for (int i = 0; i < linhas.Count(); ++i) {
        if (i > 0) resultado += ' ';
        resultado += rtl::Trim(linhas[i]);
    }
    return rtl::Trim(resultado);
}

std::string EscolheArquivoExportacao() {
    auto dialogo = rtl::MakeOwned<rtl::TSaveDialog>();
    dialogo->Title = "Exportar dados do grid";
    dialogo->Filter = "Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS";
    if (!dialogo->Execute()) return {};
    const std::string arquivo = dialogo->FileName;
    // The question about replacing comes only for a file that already exists, and any answer but
    // Yes counts as a cancel. Callers therefore have a single case to test, the empty string.
    if (!arquivo.empty() && std::filesystem::exists(arquivo) &&
        rtl::MessageDlg("Arquivo já existe. Deseja substituí-lo?", rtl::mtConfirmation, rtl::mbYesNo) !=
            rtl::mrYes)
        return {};
    return arquivo;
}

void ExportaGrid(rtl::TcxGrid* grid) {
    const std::string arquivo = EscolheArquivoExportacao();
    if (arquivo.empty()) return;
    // The extension is compared in upper case, so "dados.xls" and "dados.XLS" both choose the old
    // format. A name with another extension, or with none, raises before anything is written.
    const std::string extensao = rtl::UpperCase(std::filesystem::path(arquivo).extension().string());
    bool legado = false;
    if (extensao == ".XLS")
        legado = true;
    else if (extensao != ".XLSX")
        throw rtl::Exception("Extensão de arquivo não suportada!");
    if (grid != nullptr) Exporta(*grid, arquivo, legado);
    rtl::MessageDlg("Exportação do grid concluída.", rtl::mtInformation, {rtl::mbOK});
}

bool ValidaCategoriaPedido(double categoria) {
    // Built on the first call and kept for later ones. The second member must be the name of the
    // placeholder in the SQL, as the value is bound through it; the same goes for EntidadeAtiva.
    static const morva::ConsultaPorNumero consulta{
        {"SELECT ATIVA FROM MORVA_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA"},
        "CATEGORIA"};
    return morva::ValidaCategoriaPedido(NaBaseDeDados, consulta, categoria);
}

std::string DiretorioTemporario() {
    std::string pasta = std::filesystem::temp_directory_path().string();
    if (pasta.empty() || pasta.back() != '/') pasta += '/';
    return pasta;
}

std::int64_t ArredondaMoeda(rtl::Currency valor) {
    // On the scaled value, so the half is exact: 2.5 is 25000 ten-thousandths.
    const std::int64_t escalado = valor.Scaled();
    // 2.4999 is 24999, which leaves 2 and a rest of 4999, so the result is 2; 2.5 leaves a rest of
    // 5000 and gives 3. For -2.7 the rest is -7000, which never reaches 5000, so the result is -2.
    std::int64_t inteiro = escalado / 10000; // toward zero
    if (escalado - inteiro * 10000 >= 5000) inteiro += 1;
    return inteiro;
}

int EntidadeAtiva(double idEntidade) {
    static const morva::ConsultaPorNumero consulta{
        {"SELECT ATIVA FROM MORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = :ID_ENTIDADE"}, "ID_ENTIDADE"};
    return morva::EntidadeAtiva(NaBaseDeDados, consulta, idEntidade);
}

// This is an ordinary function, so both values are evaluated before the call whichever one is
// returned. An expression that is valid in only one of the cases needs a real conditional.
rtl::Variant IIfVariant(const rtl::Variant& condicao, const rtl::Variant& seVerdadeiro,
                        const rtl::Variant& seFalso) {
    return condicao.AsBoolean() ? seVerdadeiro : seFalso;
}

void GravaPreferenciaUsuario(const std::string& form, rtl::TGroupBox* grupo) {
    rtl::TMemIniFile ini;
    if (grupo != nullptr)
        CaixasDeMarcacao(grupo, [&](rtl::TCheckBox* cb) {
            // The check box's name is the section of its entry, and LePreferenciaUsuario looks it
            // up by the same name. Renaming a check box therefore loses the state stored for it.
            ini.WriteString(cb->Name(), "Checked", rtl::BoolToStr(cb->Checked(), true));
        });
    // The update and the insert travel in one block: the row is inserted only when the update
    // touched none, so saving again overwrites the user's row for the form. USER is resolved by
    // the database, not passed by the program.
    auto q = Prepara(
        {"BEGIN", "  UPDATE MORVA.PREFERENCIA_USUARIO", "     SET PREFERENCIA = :PREFERENCIA",
         "   WHERE USERNAME = USER", "     AND FORM = :FORM;", "  IF SQL%ROWCOUNT = 0 THEN",
         "    INSERT INTO MORVA.PREFERENCIA_USUARIO (ID_PREFERENCIA_USUARIO, USERNAME, FORM, PREFERENCIA)",
         "    VALUES (MORVA.SQ_PREFERENCIA_USUARIO.NEXTVAL, USER, :FORM, :PREFERENCIA);", "  END IF;",
         "END;"});
    q->ParamByName("FORM").SetAsString(form);
    // Stored in Windows-1252, so the reading side has to convert back to UTF-8.
    q->ParamByName("PREFERENCIA").SetAsBlob(rtl::Utf8ToWin1252(ini.GetText()));
    q->ExecSQL();
}

namespace {

// Writes the text to a new private temporary file and reads it back; the file and its folder are
// gone afterwards, also on failure.
std::string PassaPorArquivoTemporario(const std::string& form, const std::string& texto) {
    // mkdtemp replaces the six X characters in place and creates the folder with access for its
    // owner only.
    std::string pasta = DiretorioTemporario() + "morva-XXXXXX";
    if (::mkdtemp(pasta.data()) == nullptr)
        throw rtl::Exception("Não foi possível criar a pasta temporária.");
    std::string nome;
    // Anything but a letter, digit or underscore becomes an underscore, so a form name such as
    // "A/B" gives "A_B" and cannot add a folder level to the path.
    for (char c : form)
        nome += std::isalnum(static_cast<unsigned char>(c)) || c == '_' ? c : '_';
    std::string arquivo = pasta + "/" + nome + "-XXXXXX.INI";
    // Declared before the file is created, so the folder is also removed when that creation fails.
    // It holds references because mkstemps rewrites arquivo in place, and the destructor must
    // delete the final name, not the template.
    struct Limpa {
        const std::string& pasta;
        const std::string& arquivo;
        ~Limpa() {
            ::unlink(arquivo.c_str());
            ::rmdir(pasta.c_str());
        }
    } limpa{pasta, arquivo};
    // The 4 is the length of ".INI", the suffix that mkstemps leaves alone after the X characters.
    const int fd = ::mkstemps(arquivo.data(), 4);
    if (fd < 0) throw rtl::Exception("Não foi possível criar o arquivo temporário.");
    bool escrito = true;
    // write may take only part of the data, so the loop goes on from the bytes already written. An
    // empty text skips the loop and still counts as written.
    for (size_t feito = 0; feito < texto.size() && escrito;) {
        const ssize_t n = ::write(fd, texto.data() + feito, texto.size() - feito);
        escrito = n > 0;
        if (escrito) feito += static_cast<size_t>(n);
    }
    std::string lido;
    if (escrito && ::lseek(fd, 0, SEEK_SET) == 0) {
        char bloco[4096];
        for (ssize_t n; (n = ::read(fd, bloco, sizeof bloco)) > 0;)
            lido.append(bloco, static_cast<size_t>(n));
    }
    ::close(fd);
    // Raised only after the descriptor is closed, since limpa removes the file and folder but does
    // not close fd.
    if (!escrito) throw rtl::Exception("Não foi possível gravar o arquivo temporário.");
    return lido;
}

} // namespace

void LePreferenciaUsuario(const std::string& form, rtl::TGroupBox* grupo) {
    std::string texto;
    {
        auto q = Prepara(
            {"SELECT PREFERENCIA FROM MORVA.PREFERENCIA_USUARIO WHERE USERNAME = USER AND FORM = :FORM"});
        q->ParamByName("FORM").SetAsString(form);
        q->Open();
        // Without a row, or with a null preference, the text stays empty and each check box keeps
        // its present state.
        if (!q->IsEmpty() && !q->FieldByName("PREFERENCIA")->IsNull())
            texto = q->FieldByName("PREFERENCIA")->AsString();
    }
    // The preference goes through a file of the temporary folder: a private one, in a folder of
    // the user's own, never a fixed name another user could plant a link at, and removed after use.
    const rtl::TMemIniFile ini(rtl::Win1252ToUtf8(PassaPorArquivoTemporario(form, texto)));
    if (grupo == nullptr) return;
    CaixasDeMarcacao(grupo, [&](rtl::TCheckBox* cb) {
        bool marcado = cb->Checked();
        // The present state serves as the default, so a check box added after the preferences were
        // saved stays as it is. A stored value that is not a valid boolean changes nothing either,
        // because SetChecked runs only when the conversion succeeds.
        const std::string valor = ini.ReadString(cb->Name(), "Checked", rtl::BoolToStr(marcado, true));
        if (rtl::TryStrToBool(valor, marcado)) cb->SetChecked(marcado);
    });
}

} // namespace kortavo
