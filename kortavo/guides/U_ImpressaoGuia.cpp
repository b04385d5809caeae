// The guide print run's shared pieces.
#include "kortavo/guides/U_ImpressaoGuia.h"

#include "kortavo/certificates/U_CertificadoInspecao.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/framework/U_Texto.h"
#include "platform/core/SysUtils.h"
#include "platform/core/Unicode.h"
#include "platform/data/DBTables.h"
#include "platform/vcl/Dialogs.h"

#include <cstdint>
#include <initializer_list>

namespace kortavo::guia {

namespace {

// Replaces the query's whole text, one entry per line. Parameters can be set only after this,
// since their names come from the new text.
void Linhas(rtl::TQuery& q, std::initializer_list<std::string> linhas) {
    q.DatabaseName = "Data_Base";
    q.SQL.BeginUpdate();
    q.SQL.Clear();
    for (const std::string& l : linhas)
        q.SQL.Add(l);
    q.SQL.EndUpdate();
}

// Opens the query and reads the first row only. An empty result never returns false: Abort leaves
// by a silent exception after the message, so callers go on only when there is at least one
// product row.
bool ComestivelOuAborta(rtl::TQuery& q) {
    q.Open();
    if (q.IsEmpty()) {
        rtl::MessageDlg("Não há produtos para imprimir!", rtl::mtError, {rtl::mbOK});
        rtl::Abort();
    }
    return q.FieldByName("COMESTIVEL")->AsInteger() == 1;
}

std::string Campo(const TF_CertificadoInspecao& j, const char* nome) {
    return j.Q_Relatorio->FieldByName(nome)->AsString();
}

// Keeps the word free of a trailing blank when there is no tag: "SELECT" with "" stays "SELECT",
// with "X" it becomes "SELECT X".
std::string ComTag(const std::string& palavra, const std::string& tag) {
    return tag.empty() ? palavra : palavra + " " + tag;
}

// Builds one PL/SQL block that loops over the matching entry lots and writes the document kind and
// number into each, so the whole stamping is a single call to the database. The caller's filter
// completes the loop's query, and `item` must be given exactly when that filter names the order
// and product parameters.
void Carimba(TF_CertificadoInspecao& j, const TagsCarimbo& tags, std::initializer_list<std::string> filtro,
             const std::optional<std::pair<int, int>>& item) {
    rtl::TQuery q;
    std::vector<std::string> l = {
        "BEGIN",
        "FOR REG IN (" + ComTag("SELECT", tags.Select) + " LE.ID_LOTE_ENTRADA",
        "              FROM MORVA_FIS.EMPRESA E,",
        "                   MORVA_VEN.PEDIDO P,",
        "                   MORVA_VEN.ITEM_PEDIDO IP,",
        "                   MORVA_VEN.ITEM_PEDIDO_LOTE IPL,",
        "                   MORVA_PCP.LOTE_ENTRADA LE",
        "             WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA",
        "               AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO",
        "               AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO",
        "               AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE",
        "               AND TO_CHAR(E.SIF) = LE.CODIGO_SIF"};
    // The parenthesis opened after "FOR REG IN" is still open here. The last filter line has to
    // close it, because the next line added is already LOOP.
    l.insert(l.end(), filtro.begin(), filtro.end());
    for (const char* s : {" LOOP"}) l.emplace_back(s);
    l.push_back("   " + ComTag("UPDATE", tags.Update) + " MORVA_PCP.LOTE_ENTRADA");
    for (const char* s : {"      SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO,", "          NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO",
                          "    WHERE ID_LOTE_ENTRADA = REG.ID_LOTE_ENTRADA;", " END LOOP;", "END;"})
        l.emplace_back(s);
    q.DatabaseName = "Data_Base";
    q.SQL.BeginUpdate();
    q.SQL.Clear();
    for (const std::string& s : l)
        q.SQL.Add(s);
    q.SQL.EndUpdate();
    // These two parameters exist only in the per-item filter. The shipment-wide form has no such
    // names in its text, so it passes no item and skips them.
    if (item) {
        q.ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(item->first);
        q.ParamByName("SEQUENCIAL_PRODUTO").SetAsInteger(item->second);
    }
    q.ParamByName("TIPO_DOCUMENTO").SetAsString(LetraDocumento(j));
    q.ParamByName("NUMERO_DOCUMENTO").SetAsInteger(j.NumeroDocumento);
    q.ExecSQL();
}

std::string Aparado(const rtl::TEdit* e) { return rtl::Trim(e->Text()); }

} // namespace

// NVL turns a missing COMESTIVEL into 0, so a product without the value counts as not edible. The
// tag ends up inside a comment of the SQL and does not change the result.
std::string PrimeiraLinhaProdutos(const std::string& tag) {
    return "SELECT /*PRG#" + tag + "*/ DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL ";
}

// The orders come from the list held in CLAUSULA_IN under key 0, which has to be filled before the
// call. The given first line must yield a column named COMESTIVEL, since the result is read by
// that name.
bool VerificaProdutos(const std::string& primeiraLinha) {
    rtl::TQuery q;
    Linhas(q, {primeiraLinha, "  FROM MORVA_MAT.NOTA_SAIDA         NOTA,", "       MORVA_VEN.ITEM_SAIDA_PRODUTO ITEM,",
               "       MORVA_VEN.PRODUTO            PROD",
               " WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA",
               "   AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO",
               "   AND NOTA.SEQUENCIAL_PEDIDO in (SELECT NUMERO FROM MORVA.CLAUSULA_IN WHERE CHAVE=0)"});
    return ComestivelOuAborta(q);
}

// The tag goes between SELECT and DISTINCT as it stands, so unlike in PrimeiraLinhaProdutos it
// must bring its own comment marks. The order number is taken from the report's current row, which
// must therefore exist.
bool VerificaProdutosPedido(TF_CertificadoInspecao& janela, const std::string& tag) {
    rtl::TQuery q;
    Linhas(q, {tag.empty() ? std::string("SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ")
                           : "SELECT " + tag + " DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ",
               "  FROM MORVA_MAT.NOTA_SAIDA NOTA ", "     , MORVA_VEN.ITEM_SAIDA_PRODUTO ITEM ",
               "     , MORVA_VEN.PRODUTO PROD", " WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA",
               "   AND ITEM.SEQUENCIAL_PRODUTO    = PROD.SEQUENCIAL_PRODUTO ",
               "   AND NOTA.SEQUENCIAL_PEDIDO     = :SEQUENCIAL_PEDIDO"});
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(janela.Q_Relatorio->FieldByName("SEQUENCIAL_PEDIDO")->AsInteger());
    return ComestivelOuAborta(q);
}

// Only item 0 gives "G"; a group with nothing selected (index -1) gives "C" like the other items.
std::string LetraDocumento(const TF_CertificadoInspecao& janela) {
    return janela.AdrockRadioGroup1->ItemIndex() == 0 ? "G" : "C";
}

// Takes its orders from the same key 0 list as VerificaProdutos, not from the report's rows. The
// report serves only as the test that there is something to stamp.
void CarimbaLotes(TF_CertificadoInspecao& janela, const TagsCarimbo& tags) {
    if (janela.Q_Relatorio->IsEmpty()) return;
    Carimba(janela, tags,
            {"               AND IP.SEQUENCIAL_PEDIDO IN (select numero from morva.clausula_in where chave = 0))"},
            std::nullopt);
}

// Takes order and product as arguments and does not look at the report, so the caller decides
// which row is stamped and when.
void CarimbaLotesItem(TF_CertificadoInspecao& janela, int pedido, int produto, const TagsCarimbo& tags) {
    Carimba(janela, tags,
            {"               AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
             "               AND IP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)"},
            std::make_pair(pedido, produto));
}

// Must run while the report is still on the row whose values are wanted, as the columns are read
// at once and kept for the run. An edit holding only blanks counts as empty, but a filled one is
// returned as typed, blanks included. Destino ignores its edit here; DestinoMoldura applies it
// when the frame prints.
ValoresGuia ValoresDaGuia(TF_CertificadoInspecao& janela) {
    ValoresGuia v;
    v.Consignatario = Aparado(janela.edit_consignatario).empty() ? Campo(janela, "CONSIGNATARIO")
                                                                 : janela.edit_consignatario->Text();
    v.Remetente = Aparado(janela.edit_remetente).empty() ? Campo(janela, "REMETENTE") : janela.edit_remetente->Text();
    v.Embarcador =
        Aparado(janela.edit_embarcador).empty() ? Campo(janela, "EMBARCADOR") : janela.edit_embarcador->Text();
    v.Destino = Campo(janela, "DESTINO");
    const rtl::TDateTime emissao = janela.edit_data_emissao->DateTime();
    // A date value of 0 or below means none was entered, and today's date takes its place.
    v.Emissao = emissao.Value() > 0 ? emissao : rtl::Date();
    return v;
}

// Prints without moving anything: the line and the report stay where they are until ProximaLinha
// is called.
void ImprimeItem(TF_CertificadoInspecao& janela, rtl::TRDprint& impressora, int linha, const ColunasItem& c) {
    rtl::TQuery& r = *janela.Q_Relatorio;
    impressora.ImpF(linha, c.Produto, r.FieldByName("DESCRICAO")->AsString(), {rtl::comp17}, rtl::clNone);
    impressora.ImpF(linha, c.Peso, PesoTotal(r.FieldByName("PESO")->AsFloat()), {rtl::comp17}, rtl::clNone);
    impressora.ImpF(linha, c.Quantidade, QuantidadeTotal(r.FieldByName("QUANTIDADE")->AsFloat(), c.LarguraQuantidade),
                    {rtl::comp17}, rtl::clNone);
    impressora.ImpF(linha, c.Embalagem, r.FieldByName("NATUREZA_VOLUME")->AsString(), {rtl::comp17}, rtl::clNone);
}

// The order matters: the frame needs the page's totals, and the continuation mark needs the
// current line, so both print before the line and sums are reset. With a first line of 20 and 10
// lines per page, a full page has Linha at 30, and the mark goes there unless a line is given.
void FechaPagina(Pagina& p, rtl::TRDprint& impressora, const std::function<void()>& moldura, const Continuacao& c,
                 TF_CertificadoInspecao* entrega) {
    moldura();
    if (c.Coluna) impressora.ImpF(c.Linha.value_or(p.Linha), *c.Coluna, "CONTINUA...", {rtl::comp17}, rtl::clNone);
    p.Linha = p.PrimeiraLinha;
    impressora.Novapagina();
    p.Quantidade = 0;
    p.Peso = 0;
    // Done last, so a frame that reads the window's handed-over sums still finds those of the
    // closed page.
    if (entrega != nullptr) IniciaEntrega(*entrega);
}

void IniciaEntrega(TF_CertificadoInspecao& janela) {
    janela.QuantidadeAcumulada = 0;
    janela.PesoAcumulado = 0;
}

// The sums are taken before Next because afterwards the fields belong to another row. No page test
// happens here: the line may now stand just past the page, and the caller tests Cheia before
// printing again.
void ProximaLinha(TF_CertificadoInspecao& janela, Pagina& p, const ValoresGuia* entrega) {
    rtl::TQuery& r = *janela.Q_Relatorio;
    p.Quantidade += r.FieldByName("QUANTIDADE")->AsFloat();
    p.Peso += r.FieldByName("PESO")->AsFloat();
    r.Next();
    ++p.Linha;
    // The names come from the caller's values, not from the report, which has already moved on.
    // VerificaDiversos runs after this, so it finds the printed row's values in the window and the
    // report on the following row.
    if (entrega != nullptr) {
        janela.ConsignatarioImpresso = entrega->Consignatario;
        janela.DestinoImpresso = entrega->Destino;
        janela.QuantidadeAcumulada = p.Quantidade;
        janela.PesoAcumulado = p.Peso;
    }
    VerificaDiversos(janela);
}

// Each part is trimmed before joining, and the label is added only when something is left, so
// three empty fields give an empty text rather than a lone "OBS: ".
std::string TextoObservacaoUnido(const TF_CertificadoInspecao& janela, const std::string& separador) {
    const std::string texto = rtl::Trim(JuntaLinhas(rtl::Trim(janela.edObsGeral->Text()) + separador +
                                                    rtl::Trim(janela.Memo1->Text()) + separador +
                                                    rtl::Trim(janela.DBMemo1->Text())));
    return texto.empty() ? texto : "OBS: " + texto;
}

// Cuts by characters. With a width of 60, a text of 130 gives slices of 60, 60 and 10, the last
// padded with 50 fill characters. The width must be above zero, or the text would never get
// shorter. `fecha` must put the line back to the first one, as FechaPagina does, because Cheia
// tests for equality and misses a line beyond the limit.
void ImprimeFatiasUnidas(Pagina& p, rtl::TRDprint& impressora, const std::string& texto, int largura,
                         char32_t preenche, int coluna, const std::function<void()>& fecha,
                         rtl::TTipoFonte fontePreenchimento) {
    std::u32string resto = rtl::Utf8ToChars(texto);
    const auto w = static_cast<std::size_t>(largura);
    while (!resto.empty()) {
        if (p.Cheia()) fecha();
        std::u32string fatia = resto.substr(0, w);
        resto.erase(0, fatia.size());
        fatia.append(w - fatia.size(), preenche);
        impressora.ImpF(p.Linha, coluna, rtl::CharsToUtf8(fatia), {rtl::comp17}, rtl::clNone);
        ++p.Linha;
    }
    // Runs for an empty text too, which fills the rest of the page. A text ending exactly on the
    // last line adds nothing.
    while (!p.Cheia()) {
        impressora.ImpF(p.Linha, coluna, ReplicaCaractere(preenche, largura), {fontePreenchimento}, rtl::clNone);
        ++p.Linha;
    }
}

void ImprimeLinhasMemo(TF_CertificadoInspecao& janela, Pagina& p, rtl::TRDprint& impressora, const std::string& rotulo,
                       int coluna, const std::function<void()>& fecha, rtl::TTipoFonte fonte) {
    // Label and memo line print at the same column, so the line is indented by the label's length
    // in characters: "OBS:" gives four blanks. Lines without the label keep the same indent and
    // stay aligned.
    const std::string recuo(rtl::Utf8ToChars(rotulo).size(), ' ');
    bool primeira = true;
    for (const std::string& linha : janela.Memo1->Lines().ToVector()) {
        if (p.Cheia()) fecha();
        if (primeira || p.Linha == p.PrimeiraLinha)
            impressora.ImpF(p.Linha, coluna, rotulo, {fonte}, rtl::clNone);
        impressora.ImpF(p.Linha, coluna, recuo + linha, {fonte}, rtl::clNone);
        primeira = false;
        ++p.Linha;
    }
}

// Tests the text untrimmed, unlike EditOuAparado: a single blank in the edit counts as typed and
// prints a blank field.
std::string EditOuColuna(const rtl::TEdit* edit, const std::string& coluna) {
    return edit->Text().empty() ? coluna : edit->Text();
}

// The check box alone decides. When it is checked an empty edit prints empty, with no fallback to
// the column; when it is not, the edit is ignored.
std::string Transferencia(const TF_CertificadoInspecao& janela, const rtl::TEdit* edit, const std::string& coluna) {
    return janela.CheckBox2->Checked() ? edit->Text() : coluna;
}

// Without the transfer box and without an origin in the row, the text is composed: MARCA "X" and
// SIF "12" give "X - S.I.F 12".
std::string Origem(const TF_CertificadoInspecao& janela) {
    if (janela.CheckBox2->Checked()) return janela.edtEstabelecimentoOrigem->Text();
    const std::string origem = Campo(janela, "ESTABELECIMENTO_ORIGEM");
    return !origem.empty() ? origem : Campo(janela, "MARCA") + " - S.I.F " + Campo(janela, "SIF");
}

// A typed name wins over "DIVERSOS", which in turn wins over the given one, so the user can still
// name a single consignee on a mixed shipment.
std::string ConsignatarioMoldura(const TF_CertificadoInspecao& janela, const std::string& consignatario) {
    if (!janela.edit_consignatario->Text().empty()) return janela.edit_consignatario->Text();
    return janela.Diversos ? "DIVERSOS" : consignatario;
}

std::string DestinoMoldura(const TF_CertificadoInspecao& janela, const std::string& destino) {
    if (!janela.edit_destino->Text().empty()) return janela.edit_destino->Text();
    return janela.Diversos ? "DIVERSOS" : destino;
}

// Three decimals with thousands separators: 1234.5 becomes nine characters, aligned right in 15.
std::string PesoTotal(double peso) { return AlinhaDireita(rtl::FormatFloat(",0.000", peso), 15); }

std::string QuantidadeTotal(double quantidade, int largura) {
    return AlinhaDireita(rtl::FormatFloat(",0.00", quantidade), largura);
}

std::string Graus(const TF_CertificadoInspecao& janela) {
    return janela.edGrau1->Text() + " " + janela.edGrau2->Text();
}

// Three copies give "03". Zero gives "00", or an empty text when only positive values print, which
// callers use to skip the field.
std::string Vias(const TF_CertificadoInspecao& janela, bool somentePositivo) {
    const double vias = janela.edVias->Value();
    if (somentePositivo && vias <= 0) return {};
    return rtl::FormatFloat("00", vias);
}

std::string HoraLacre(const TF_CertificadoInspecao& janela, bool somenteDefinida) {
    const rtl::TDateTime hora = janela.AdrockDateTimeEdit3->DateTime();
    if (somenteDefinida && hora.Value() == 0.0) return {};
    return rtl::TimeToStr(hora);
}

// A city column of 0 leaves the city out; the other columns have no such test and always print.
// The short year is the remainder by 100 in two digits, so 2007 gives 7 and prints as "07".
void ImprimeData(rtl::TRDprint& impressora, const ColunasData& c, const std::string& cidade, rtl::TDateTime data) {
    const TDataHoraDecomposta d = DecompoeDataHora(data);
    if (c.Cidade > 0) impressora.ImpF(c.Linha, c.Cidade, AlinhaDireita(cidade, c.LarguraCidade), {c.Fonte}, rtl::clNone);
    impressora.ImpF(c.Linha, c.Dia, rtl::FormatDateTime("dd", data), {c.Fonte}, rtl::clNone);
    impressora.ImpF(c.Linha, c.Mes, NomeMes(static_cast<std::uint8_t>(d.Mes)), {c.Fonte}, rtl::clNone);
    impressora.ImpF(c.Linha, c.Ano,
                    c.AnoCurto ? rtl::FormatFloat("00", d.Ano % 100) : rtl::FormatDateTime("yyyy", data), {c.Fonte},
                    rtl::clNone);
}

} // namespace kortavo::guia
