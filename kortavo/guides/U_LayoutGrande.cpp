// The large layout's run, shared by its certificates and guides.
#include "kortavo/guides/U_LayoutGrande.h"

#include "kortavo/certificates/U_CertificadoInspecao.h"
#include "kortavo/framework/U_Texto.h"
#include "platform/core/SysUtils.h"
#include "platform/core/Unicode.h"
#include "platform/data/DBTables.h"

#include <cstdint>

namespace kortavo::grande {

namespace {

const rtl::TFonte kFonte{rtl::comp17};

std::string Aparado(const rtl::TEdit* e) { return rtl::Trim(e->Text()); }

std::string EditAparadoOu(const rtl::TEdit* e, const std::string& coluna) {
    return Aparado(e).empty() ? coluna : e->Text();
}

// A limit of 0 or less means no cut. Otherwise whole characters are counted, so the result stays
// valid UTF-8.
std::string Corta(const std::string& texto, int caracteres) {
    if (caracteres <= 0) return texto;
    std::u32string c = rtl::Utf8ToChars(texto);
    if (c.size() > static_cast<std::size_t>(caracteres)) c.resize(static_cast<std::size_t>(caracteres));
    return rtl::CharsToUtf8(c);
}

// The observation of the row the report stands on, after the memo text.
std::string TextoObservacao(const Execucao& e) {
    // Since the joined text is trimmed again, Memo1Inteiro matters only for blanks or line breaks
    // at the memo's end, which then stay between it and the observation.
    const std::string memo = e.M.Memo1Inteiro ? e.Janela.Memo1->Text() : rtl::Trim(e.Janela.Memo1->Text());
    return rtl::Trim(memo + " " + e.Coluna("OBSERVACAO_CERTIFICADO"));
}

// Prints one page's frame with the totals in `p`, so it must run before they are reset. Values
// read through Coluna come from the row the report stands on at that moment, which at a page break
// is the next row to print, while consignee, shipper and issue date were fixed at the start of the
// run.
void ImprimeMoldura(Execucao& e, const guia::Pagina& p, Moldura tipo) {
    TF_CertificadoInspecao& j = e.Janela;
    rtl::TRDprint& imp = j.RDprint1;
    // A copy, so what AjustaQuadro changes holds for this frame only and the member's own layout
    // stays as it was.
    Quadro q = e.G->Frame;
    if (e.M.AjustaQuadro) e.M.AjustaQuadro(e, tipo, q);
    const int s = e.M.Deslocamento;
    // The shift is added here, after AjustaQuadro, so that hook works with unshifted columns.
    // Lines are never shifted.
    auto imprime = [&](const Posicao& pos, const std::string& texto) {
        imp.ImpF(pos.Linha, pos.Coluna + s, texto, kFonte, rtl::clNone);
    };
    imprime(q.Notas, guia::EditOuColuna(j.edit_notas, e.Coluna("NOTAS")));
    imprime(q.Serie, j.edSerie->Text());
    imprime(q.Peso, guia::PesoTotal(p.Peso));
    imprime(q.Quantidade, guia::QuantidadeTotal(p.Quantidade, 10));
    // A first degree of "0" leaves out both degrees, as Graus prints the pair as one text.
    if (j.edGrau1->Text() != "0") imprime(q.Graus, guia::Graus(j));
    imprime(q.Embarque, guia::Transferencia(j, j.edtPontoEmbarque, e.Coluna("PONTO_EMBARQUE")));
    // The member's own function is asked again for each frame; e.Remetente is filled only for
    // members without one.
    imprime(q.Remetente, guia::Transferencia(j, j.edtRemetente, e.M.Remetente ? e.M.Remetente(e) : e.Remetente));
    imprime(q.Marca, guia::Transferencia(j, j.edtMarca, e.Coluna("MARCA")));
    imprime(q.Consignatario, Corta(guia::ConsignatarioMoldura(j, e.Consignatario), e.M.CorteConsignatario));
    std::string origem;
    // The order is the transfer edit, even when empty, then the row's origin, then the SIF number.
    // There the typed number replaces the column only if the member allows it and it is not blank:
    // "12" gives "SIF - 12".
    if (j.CheckBox2->Checked())
        origem = j.edtEstabelecimentoOrigem->Text();
    else if (const std::string estab = e.Coluna("ESTABELECIMENTO_ORIGEM"); !estab.empty())
        origem = estab;
    else
        origem = "SIF - " + (e.M.OrigemPorEdtSIF && !Aparado(j.EdtSIF).empty() ? j.EdtSIF->Text() : e.Coluna("SIF"));
    imprime(q.Origem, origem);
    imprime(q.Embarcador, guia::Transferencia(j, j.edtEmbarcador, e.Embarcador));
    imprime(q.Placa, "ROD: " + e.Coluna(e.M.ColunaPlaca.c_str()));
    imprime(q.Destino, guia::DestinoMoldura(j, e.Coluna("DESTINO")));
    // An unset seal time comes back empty and prints nothing, unless the member wants the row of X
    // in its place.
    std::string hora = guia::HoraLacre(j, true);
    if (hora.empty() && e.M.XisSemHoraLacre) hora = "XXXXXX";
    if (!hora.empty()) imprime(q.HoraLacre, hora);
    imprime(q.Lacre, e.Coluna("NUMERO_LACRE"));
    if (const std::string vias = guia::Vias(j, true); !vias.empty()) imprime(q.Vias, vias);
    // A member may choose the date by row and by kind of frame; otherwise the run's issue date is
    // used on each page.
    const rtl::TDateTime data = e.M.DataDaLinha ? e.M.DataDaLinha(e, tipo) : e.Emissao;
    const TDataHoraDecomposta d = DecompoeDataHora(data);
    imprime(q.Cidade, AlinhaDireita(j.Q_Empresa->FieldByName("CIDADE")->AsString(), 30));
    imprime(q.Dia, rtl::FormatDateTime("dd", data));
    imprime(q.Mes, NomeMes(static_cast<std::uint8_t>(d.Mes)));
    imprime(q.Ano, rtl::FormatDateTime(e.M.AnoCurto ? "yy" : "yyyy", data));
}

void Configura(rtl::TRDprint& imp, const Configuracao& c) {
    imp.TamanhoQteLinhas = c.Linhas;
    imp.TamanhoQteColunas = c.Colunas;
    imp.TamanhoQteLPP = c.Lpp;
    imp.FonteTamanhoPadrao = c.Fonte;
}

// Works on a copy, so the member's columns can be shifted again on the next run without adding up.
// The quantity width is set to 10 whatever the layout holds, the same as the total in the frame.
guia::ColunasItem Deslocadas(guia::ColunasItem c, int s) {
    c.Produto += s;
    c.Peso += s;
    c.Quantidade += s;
    c.Embalagem += s;
    c.LarguraQuantidade = 10;
    return c;
}

} // namespace

// Spreads 20 columns over 8 lines in reading order: five fields on the first line, two on each of
// the next five, the copies alone on the seventh, and city and date on the last. The order of `c`
// must follow the assignments below.
Quadro QuadroEmLinhas(const int (&l)[8], const int (&c)[20]) {
    Quadro q;
    q.Notas = {l[0], c[0]};
    q.Serie = {l[0], c[1]};
    q.Peso = {l[0], c[2]};
    q.Quantidade = {l[0], c[3]};
    q.Graus = {l[0], c[4]};
    q.Embarque = {l[1], c[5]};
    q.Remetente = {l[1], c[6]};
    q.Marca = {l[2], c[7]};
    q.Consignatario = {l[2], c[8]};
    q.Origem = {l[3], c[9]};
    q.Embarcador = {l[3], c[10]};
    q.Placa = {l[4], c[11]};
    q.Destino = {l[4], c[12]};
    q.HoraLacre = {l[5], c[13]};
    q.Lacre = {l[5], c[14]};
    q.Vias = {l[6], c[15]};
    q.Cidade = {l[7], c[16]};
    q.Dia = {l[7], c[17]};
    q.Mes = {l[7], c[18]};
    q.Ano = {l[7], c[19]};
    return q;
}

std::string Execucao::Coluna(const char* nome) const { return Janela.Q_Relatorio->FieldByName(nome)->AsString(); }

bool Execucao::ImprimeDadosCertificado() const {
    return Janela.Q_Verifica_Imprime_Dados->FieldByName("IMPRIME_DADOS_CERTIFICADO")->AsInteger() == 1;
}

// Sets up the printer, checks the products, picks the layout, fixes the run's values, then prints
// rows, observation and last frame. The product check may leave by an exception, in which case
// nothing has been stamped or printed. `m` must outlive the call's work, as the layout in use is a
// pointer into it.
void Imprime(TF_CertificadoInspecao& janela, const Membro& m) {
    rtl::TRDprint& imp = janela.RDprint1;
    // A guide sets the printer up before the product check and a certificate after it, so an
    // aborted certificate leaves the printer's settings unchanged.
    if (m.Guia && m.Impressora) Configura(imp, *m.Impressora);
    Execucao e{janela, m};
    // Runs before First, so the order checked is that of the row the report stands on at the call.
    e.Comestivel = guia::VerificaProdutosPedido(janela, m.TagProdutos);
    if (!m.Guia && m.Impressora) Configura(imp, *m.Impressora);
    e.G = e.Comestivel ? &m.Comestivel : &m.NaoComestivel;
    guia::Pagina p(e.G->PrimeiraLinha, e.G->LinhasPorPagina);
    const int s = m.Deslocamento;
    const guia::ColunasItem colunas = Deslocadas(e.G->Item, s);

    rtl::TQuery& r = *janela.Q_Relatorio;
    // The values below are meant for the whole run and are read from the current row, so the
    // report has to go back to its first row before them.
    r.First();
    e.Consignatario = EditAparadoOu(janela.edit_consignatario, e.Coluna("CONSIGNATARIO"));
    // Left empty when the member supplies its own function, which the frame then calls instead.
    if (!m.Remetente) e.Remetente = EditAparadoOu(janela.edit_remetente, e.Coluna("REMETENTE"));
    e.Embarcador = EditAparadoOu(janela.edit_embarcador, e.Coluna("EMBARCADOR"));
    const rtl::TDateTime emissao = janela.edit_data_emissao->DateTime();
    if (emissao.Value() > 0)
        e.Emissao = emissao;
    else
        e.Emissao = m.Data == DataSemEdit::DataEmissao ? r.FieldByName("DATA_EMISSAO")->AsDateTime() : rtl::Date();
    // Called once the run's values are complete and before any row is stamped or printed, so the
    // hook can rely on them.
    if (m.Cabecalho) m.Cabecalho(e);

    guia::ObservacaoReservada obs;
    obs.Largura = m.Largura;
    obs.Longo = m.Guia ? guia::TextoLongo::SemReserva : guia::TextoLongo::Corta;
    // Measured on the first row's observation before any row prints, because the page break test
    // in the loop needs the number of reserved lines.
    obs.Mede(TextoObservacao(e), p);

    int linhas = 0;
    while (!r.Eof()) {
        ++linhas;
        // Stamped before anything of the row prints: a failing row leaves no trace on the page.
        guia::CarimbaLotesItem(janela, r.FieldByName("SEQUENCIAL_PEDIDO")->AsInteger(),
                               r.FieldByName("SEQUENCIAL_PRODUTO")->AsInteger(), m.Tags);
        // `linhas` already includes the current row and is not reset at a page break, so it counts
        // the rows of the whole run, while Cheia looks at the current page only.
        if (p.Cheia() && linhas + obs.Linhas > p.LinhasPorPagina)
            guia::FechaPagina(p, imp, [&] { ImprimeMoldura(e, p, Moldura::QuebraLinhas); }, {});
        guia::ImprimeItem(janela, imp, p.Linha, colunas);
        // No hand-over is passed, so the window's accumulated sums are not written by this run.
        // The report moves to the next row here, after the current one has been stamped and
        // printed.
        guia::ProximaLinha(janela, p, nullptr);
        obs.ImprimeAposLinhas(janela, p, linhas, imp, s + 8);
    }
    // The text is built again now that the rows are done, unless they exactly filled the room
    // beside the reserve: with 20 lines and 3 reserved, 17 rows skip this.
    if (linhas != p.LinhasPorPagina - obs.Linhas) obs.Recompoe(TextoObservacao(e), p);
    // Any page closed while the observation finishes gets its frame as QuebraFinal, so
    // AjustaQuadro and DataDaLinha can tell it from a break between rows.
    obs.Fecha(janela, p, imp, s + 8, ReplicaCaractere(U'x', m.Largura),
              [&] { guia::FechaPagina(p, imp, [&] { ImprimeMoldura(e, p, Moldura::QuebraFinal); }, {}); });
    // Printed directly, since FechaPagina would start a further page after the last one.
    ImprimeMoldura(e, p, Moldura::Ultima);
}

} // namespace kortavo::grande
