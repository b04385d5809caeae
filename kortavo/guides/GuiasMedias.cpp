// The medium transit guides on the graphic printer: Talovrin (rows grouped per product, the
// observation in 126-character slices), TalovrinNorte (memo lines with a " X" fill) and
// QuenlivaroBeef (one guide per invoice, the memo in fixed slices).
#include "kortavo/certificates/U_CertificadoInspecao.h"
#include "kortavo/framework/U_Texto.h"
#include "kortavo/guides/ImpressaoGuias.h"
#include "kortavo/guides/U_ImpressaoGuia.h"
#include "kortavo/guides/U_RelatorioMedio.h"
#include "platform/core/SysUtils.h"
#include "platform/core/Unicode.h"

namespace kortavo {

namespace {

using guia::Pagina;

// The shipper the QUIRAMONTE rule prints, one legal name per plant.
constexpr const char* kEmbarcadorQuiramonteTalovrin = "TALOVRIN ALIMENTOS LTDA";
constexpr const char* kEmbarcadorQuiramonteQuenlivaroBeef = "QUENLIVARO BEEF LTDA";

// Reads the row the query stands on at that moment, so the same call can give another value after
// Next.
std::string Campo(TF_CertificadoInspecao& j, const char* nome) {
    return j.Q_Relatorio->FieldByName(nome)->AsString();
}

void Imp(rtl::TRDprint& imp, int linha, int coluna, const std::string& texto, rtl::TTipoFonte fonte = rtl::comp17) {
    imp.ImpF(linha, coluna, texto, {fonte}, rtl::clNone);
}

// Memo1 gets the user's exact text back however the print ends.
class GuardaMemo {
public:
    // Create it before the first change to Memo1: the text copied here is what the destructor
    // writes back.
    explicit GuardaMemo(TF_CertificadoInspecao& j) : memo_(*j.Memo1), texto_(j.Memo1->Text()) {}
    ~GuardaMemo() { memo_.SetText(texto_); }
    GuardaMemo(const GuardaMemo&) = delete;
    GuardaMemo& operator=(const GuardaMemo&) = delete;

private:
    rtl::TMemo& memo_;
    std::string texto_;
};

// Keeps at most n of the memo's lines, deleting from the last one down.
void CortaLinhasMemo(rtl::TMemo& memo, int n) {
    // Going downwards keeps the remaining indexes valid: with 12 lines and n = 10 it deletes 11,
    // then 10. A memo of n lines or fewer stays as it is.
    for (int i = memo.Lines().Count() - 1; i >= n; --i)
        memo.Lines().Delete(i);
}

// ---- Talovrin ----------------------------------------------------------------------------------

class GuiaTalovrin {
public:
    explicit GuiaTalovrin(TF_CertificadoInspecao& j) : j_(j), imp_(j.RDprint2) {}

    // Prints the grouped rows and places the observation at the foot of a page as soon as the free
    // lines just hold it; otherwise it follows the last row. The report's SQL is replaced before
    // First, so every Campo read works on the grouped rows. Names and date are settled before the
    // loop because NovaPagina may print a frame at any row.
    void Imprime() {
        MontaObservacao();
        guia::SubstituiSqlRelatorioTalovrin(*j_.Q_Relatorio);
        rtl::TQuery& r = *j_.Q_Relatorio;
        r.First();
        // Trim serves the test alone; a filled edit prints as it was typed.
        consignatario_ = rtl::Trim(j_.edit_consignatario->Text()).empty() ? Campo(j_, "CONSIGNATARIO")
                                                                           : j_.edit_consignatario->Text();
        const rtl::TDateTime emissao = j_.edit_data_emissao->DateTime();
        emissao_ = emissao.Value() > 0 ? emissao : rtl::Date();
        // For this sender the rule overrides both edits, which are read just in the other branch.
        if (Campo(j_, "REMETENTE") == "QUIRAMONTE") {
            remetente_ = guia::RemetenteEmpresaTres();
            embarcador_ = kEmbarcadorQuiramonteTalovrin;
        } else {
            remetente_ = rtl::Trim(j_.edit_remetente->Text()).empty() ? Campo(j_, "REMETENTE")
                                                                       : j_.edit_remetente->Text();
            embarcador_ = rtl::Trim(j_.edit_embarcador->Text()).empty() ? Campo(j_, "EMBARCADOR")
                                                                         : j_.edit_embarcador->Text();
        }
        while (!r.Eof()) {
            if (p_.Cheia()) NovaPagina();
            guia::ImprimeItem(j_, imp_, p_.Linha, {5, 76, 96, 115, 9});
            p_.Quantidade += r.FieldByName("QUANTIDADE")->AsFloat();
            p_.Peso += r.FieldByName("PESO")->AsFloat();
            ++p_.Linha;
            if (linhasObservacao_ > 0 && 15 - linhasObservacao_ == p_.Linha - 12) {
                while (!observacao_.empty())
                    Fatia();
                blocoNaPagina_ = true;
                // Fatia has used up the text, so it is built again for the pages that follow.
                MontaObservacao();
            }
            r.Next();
            VerificaDiversos(j_);
        }
        const bool semMemo = rtl::Trim(j_.Memo1->Text()).empty();
        // Without a memo one asterisk line closes the rows, unless the page is full or has no row
        // yet.
        if (semMemo && !p_.Cheia() && p_.Linha != 12) {
            Imp(imp_, p_.Linha, 5, ReplicaCaractere(U'*', 74), rtl::normal);
            ++p_.Linha;
        }
        // Every character of the observation prints: what the last page cannot hold goes on after a
        // frame on a further page; the rest of the page then takes "X" lines.
        if (!semMemo && !(blocoNaPagina_ && p_.Cheia())) {
            // Five rows and an observation of two slices: the rows end on 16, the slices print on
            // 17 and 18, and the loop below fills 19 to 26 with "X" lines.
            while (!observacao_.empty()) {
                if (p_.Cheia()) NovaPagina();
                Fatia();
            }
            while (!p_.Cheia())
                Fatia();
        }
        Moldura();
    }

private:
    // The 126 asterisks make up exactly the first slice, so a full line of them separates the rows
    // from "Obs:". The count rounds up: a memo of 122 characters gives 252 in all and 2 lines, one
    // of 123 gives 253 and 3 lines. An empty memo counts 0 lines, which switches off the placing
    // inside the row loop.
    void MontaObservacao() {
        const std::string memo = rtl::Trim(j_.Memo1->Text());
        observacao_ = rtl::Utf8ToChars(ReplicaTexto("*", 126) + "Obs:" + memo);
        linhasObservacao_ = memo.empty() ? 0 : static_cast<int>((observacao_.size() + 125) / 126);
    }

    // Takes up to 126 characters off the front of observacao_ and moves the page one line down.
    // Loops that wait for an empty text or a full page rely on both effects.
    void Fatia() {
        const std::string fatia = guia::CortaFatia(observacao_, 126, "X");
        Imp(imp_, p_.Linha, 5, guia::FatiaImpressa(j_, fatia));
        ++p_.Linha;
    }

    // The frame prints first because it needs the totals of the page being left. They are cleared
    // afterwards, so each frame shows the sums of its own page.
    void NovaPagina() {
        Moldura();
        imp_.Novapagina();
        p_.Linha = 12;
        p_.Quantidade = p_.Peso = 0;
        blocoNaPagina_ = false;
    }

    void Moldura() {
        const bool transf = j_.CheckBox2->Checked();
        Imp(imp_, 27, 18, Campo(j_, "NOTAS"));
        Imp(imp_, 27, 58, j_.edSerie->Text());
        Imp(imp_, 27, 76, guia::PesoTotal(p_.Peso));
        Imp(imp_, 27, 96, guia::QuantidadeTotal(p_.Quantidade, 9));
        Imp(imp_, 27, 122, guia::Graus(j_));
        Imp(imp_, 29, 28, transf ? j_.edtPontoEmbarque->Text() : Campo(j_, "PONTO_EMBARQUE"));
        Imp(imp_, 29, 84, transf ? j_.edtRemetente->Text() : remetente_);
        Imp(imp_, 31, 28, "CARIMBO OFICIAL");
        Imp(imp_, 31, 84, j_.Diversos ? std::string("DIVERSOS") : consignatario_);
        // With the box ticked the edit decides, even when empty; otherwise the column is used, and
        // the plant's number stands in when the column is empty.
        std::string origem = Campo(j_, "ESTABELECIMENTO_ORIGEM");
        if (transf)
            origem = j_.edtEstabelecimentoOrigem->Text();
        else if (origem.empty())
            origem = "S.I.F " + Campo(j_, "SIF");
        Imp(imp_, 32, 35, origem);
        Imp(imp_, 32, 86, transf ? j_.edtEmbarcador->Text() : embarcador_);
        Imp(imp_, 34, 33, Campo(j_, "MEIO_TRANSPORTE"));
        if (j_.Diversos)
            Imp(imp_, 34, 86, "DIVERSOS");
        else
            Imp(imp_, 34, 84, Campo(j_, "DESTINO"));
        Imp(imp_, 35, 35, guia::HoraLacre(j_, false));
        Imp(imp_, 35, 84, Campo(j_, "NUMERO_LACRE") + " / S.I.F " + Campo(j_, "SIF"));
        Imp(imp_, 37, 74, guia::Vias(j_, true));
        Imp(imp_, 39, 72, Campo(j_, "CIDADE"));
        guia::ImprimeData(imp_, {39, 0, 98, 110, 128, 24, false, rtl::normal}, {}, emissao_);
    }

    TF_CertificadoInspecao& j_;
    rtl::TRDprint& imp_;
    Pagina p_{12, 15};
    std::string consignatario_, remetente_, embarcador_;
    rtl::TDateTime emissao_;
    std::u32string observacao_;
    int linhasObservacao_ = 0;
    // Tells the end of Imprime that the observation is already on the current page; without it the
    // observation would print again on an extra page.
    bool blocoNaPagina_ = false;
};

// ---- TalovrinNorte -----------------------------------------------------------------------------

class GuiaTalovrinNorte {
public:
    explicit GuiaTalovrinNorte(TF_CertificadoInspecao& j) : j_(j), imp_(j.RDprint2) {}

    // Prints rows, one asterisk line and up to eight memo lines, breaking the page through
    // NovaPagina wherever it is full. The guard comes first because the memo is rewritten with its
    // fill further down.
    void Imprime() {
        GuardaMemo guarda(j_);
        rtl::TQuery& r = *j_.Q_Relatorio;
        r.First();
        consignatario_ = Campo(j_, "CONSIGNATARIO");
        while (!r.Eof()) {
            if (p_.Cheia()) NovaPagina();
            guia::ImprimeItem(j_, imp_, p_.Linha, {9, 76, 97, 110, 9});
            p_.Quantidade += r.FieldByName("QUANTIDADE")->AsFloat();
            p_.Peso += r.FieldByName("PESO")->AsFloat();
            r.Next();
            ++p_.Linha;
            VerificaDiversos(j_);
        }
        if (j_.Memo1->Lines().Count() >= 1 || !p_.Cheia()) {
            if (p_.Cheia()) NovaPagina();
            if (p_.Linha != 11) {
                Imp(imp_, p_.Linha, 9, ReplicaCaractere(U'*', 74), rtl::normal);
                ++p_.Linha;
            }
        }
        // Adds 584 times two characters, 1168 in all, so even an empty memo yields "X" lines. The
        // cut to eight lines must come after it, or the fill would print in full.
        j_.Memo1->SetText(rtl::Trim(j_.Memo1->Text()) + ReplicaTexto(" X", 584));
        CortaLinhasMemo(*j_.Memo1, 8);
        bool primeira = true;
        for (const std::string& linha : j_.Memo1->Lines().ToVector()) {
            if (p_.Cheia()) NovaPagina();
            // The label marks the first memo line and is repeated when the memo goes on at the top
            // of another page.
            if (primeira || p_.Linha == 11) Imp(imp_, p_.Linha, 9, "OBS:", rtl::normal);
            Imp(imp_, p_.Linha, 13, " " + JustificaTexto(linha, 74), rtl::normal);
            ++p_.Linha;
            primeira = false;
        }
        Moldura();
    }

private:
    // Moldura has to run before the reset, as it prints the totals of the page that ends here.
    void NovaPagina() {
        Moldura();
        imp_.Novapagina();
        p_.Linha = 11;
        p_.Quantidade = p_.Peso = 0;
    }

    void Moldura() {
        Imp(imp_, 24, 22, Campo(j_, "NOTAS"));
        Imp(imp_, 24, 52, j_.edSerie->Text());
        Imp(imp_, 24, 76, guia::PesoTotal(p_.Peso));
        Imp(imp_, 24, 96, guia::QuantidadeTotal(p_.Quantidade, 10));
        Imp(imp_, 24, 116, guia::Graus(j_));
        Imp(imp_, 26, 86, Campo(j_, "REMETENTE"));
        Imp(imp_, 27, 86, j_.Diversos ? std::string("DIVERSOS") : consignatario_);
        Imp(imp_, 28, 30, Campo(j_, "ESTABELECIMENTO_ORIGEM"));
        Imp(imp_, 28, 86, Campo(j_, "EMBARCADOR"));
        Imp(imp_, 29, 28, Campo(j_, "MEIO_TRANSPORTE"));
        Imp(imp_, 29, 86, j_.Diversos ? std::string("DIVERSOS") : Campo(j_, "DESTINO"));
        Imp(imp_, 30, 30, guia::HoraLacre(j_, false));
        Imp(imp_, 30, 86, Campo(j_, "NUMERO_LACRE") + " / S.I.F " + Campo(j_, "SIF"));
        Imp(imp_, 31, 61, guia::Vias(j_, false));
        guia::ImprimeData(imp_, {34, 0, 78, 88, 128, 24, true, rtl::normal}, {}, rtl::Date());
    }

    TF_CertificadoInspecao& j_;
    rtl::TRDprint& imp_;
    Pagina p_{11, 12};
    std::string consignatario_;
};

// ---- QuenlivaroBeef ----------------------------------------------------------------------------

// The row values a frame prints.
struct LinhaMoldura {
    // Keeps a row's values after the query has moved on, so a frame can still print the row before
    // the current one.
    std::string Notas, PontoEmbarque, Origem, Sif, MeioTransporte, Destino, NumeroLacre;
};

// Each change of invoice number closes a guide and starts a new page, so the rows of one invoice
// must arrive together in the query. The frame takes its row values as an argument: the saved last
// row when an invoice ends, the current row at a page break or at the end. The memo follows the
// last invoice's rows.
class GuiaQuenlivaroBeef {
public:
    explicit GuiaQuenlivaroBeef(TF_CertificadoInspecao& j) : j_(j), imp_(j.RDprint2) {}

    void Imprime() {
        GuardaMemo guarda(j_);
        guia::RefazPedidosSelecionados(j_);
        rtl::TQuery& r = *j_.Q_Relatorio;
        guia::SubstituiSql(r, guia::LinhasRelatorioPorNota());
        r.First();
        consignatario_ = Campo(j_, "CONSIGNATARIO");
        if (Campo(j_, "REMETENTE") == "QUIRAMONTE") {
            remetente_ = guia::RemetenteEmpresaTres();
            embarcador_ = kEmbarcadorQuiramonteQuenlivaroBeef;
        } else {
            remetente_ = Campo(j_, "REMETENTE");
            embarcador_ = Campo(j_, "EMBARCADOR");
        }
        double nota = r.FieldByName("NOTAS")->AsFloat();
        // Empty until a row has printed. nota starts with the first row's number, so the invoice
        // change cannot happen before this is filled.
        LinhaMoldura ultima;
        while (!r.Eof()) {
            if (r.FieldByName("NOTAS")->AsFloat() != nota) {
                // The finished invoice's frame reads its own last row; the next names its consignee.
                Moldura(ultima, rtl::FloatToStr(nota));
                // Moldura has just printed this page's frame with the saved row; NovaPagina would
                // print a second one from the next invoice's row.
                NovaPaginaSemMoldura();
                nota = r.FieldByName("NOTAS")->AsFloat();
                consignatario_ = Campo(j_, "CONSIGNATARIO");
            }
            if (p_.Cheia()) NovaPagina();
            guia::ImprimeItem(j_, imp_, p_.Linha, {5, 76, 96, 115, 9});
            p_.Quantidade += r.FieldByName("QUANTIDADE")->AsFloat();
            p_.Peso += r.FieldByName("PESO")->AsFloat();
            // Must be taken before Next, while the query still stands on the row just printed.
            ultima = Linha();
            r.Next();
            ++p_.Linha;
            VerificaDiversos(j_);
        }
        // Breaks for the memo if the page is full, and otherwise closes the rows with one asterisk
        // line; a full page without a memo goes straight to its frame.
        if (j_.Memo1->Lines().Count() >= 1 || !p_.Cheia()) {
            if (p_.Cheia()) NovaPagina();
            if (p_.Linha != 12) {
                Imp(imp_, p_.Linha, 5, ReplicaCaractere(U'*', 74), rtl::normal);
                ++p_.Linha;
            }
        }
        // Unlike TalovrinNorte, an empty memo gets no fill, so the guide then ends without "X"
        // lines. The fill is 2016 times two characters, 4032 in all, and is cut back to ten lines
        // next.
        if (!j_.Memo1->Text().empty()) j_.Memo1->SetText(rtl::Trim(j_.Memo1->Text()) + ReplicaTexto(" X", 2016));
        CortaLinhasMemo(*j_.Memo1, 10);
        // Read after the cut, so the slices come from the lines that were kept. The line count
        // sets how often the loop runs, while the text itself is sliced every 126 characters
        // regardless of where its lines break.
        const std::u32string texto = rtl::Utf8ToChars(j_.Memo1->Text());
        std::size_t posicao = 0;
        const int linhas = j_.Memo1->Lines().Count();
        for (int i = 0; i < linhas; ++i) {
            if (p_.Cheia()) NovaPagina();
            if (i == 0 || p_.Linha == 12) Imp(imp_, p_.Linha, 5, "OBS:");
            // 630 is 5 * 126, so slices starting at 0, 126, 252, 378 and 504 print; from the sixth
            // round on the loop moves down a line without printing a slice.
            if (posicao < 630) {
                // A start beyond the end would make substr throw, so a shorter text gives an empty
                // slice.
                const std::u32string fatia = posicao < texto.size() ? texto.substr(posicao, 126) : U"";
                Imp(imp_, p_.Linha, 9, guia::FatiaImpressa(j_, rtl::CharsToUtf8(fatia)), rtl::normal);
            }
            posicao += 126;
            ++p_.Linha;
        }
        Moldura(Linha(), std::nullopt);
    }

private:
    // The order must follow the declaration in LinhaMoldura: all the fields are strings, so two
    // swapped values would compile and print in each other's place.
    LinhaMoldura Linha() {
        return {Campo(j_, "NOTAS"), Campo(j_, "PONTO_EMBARQUE"),  Campo(j_, "ESTABELECIMENTO_ORIGEM"),
                Campo(j_, "SIF"),   Campo(j_, "MEIO_TRANSPORTE"), Campo(j_, "DESTINO"),
                Campo(j_, "NUMERO_LACRE")};
    }

    // For use after a frame has printed: it clears the totals, and Moldura would then show zeros.
    void NovaPaginaSemMoldura() {
        imp_.Novapagina();
        p_.Linha = 12;
        p_.Quantidade = p_.Peso = 0;
    }

    // Break inside one invoice: the frame takes the current row, whose invoice number is the same
    // as the page's.
    void NovaPagina() {
        Moldura(Linha(), std::nullopt);
        NovaPaginaSemMoldura();
    }

    // notaFinda replaces just the invoice number, the other values come from l; with nullopt the
    // number is l's as well.
    void Moldura(const LinhaMoldura& l, const std::optional<std::string>& notaFinda) {
        Imp(imp_, 27, 18, notaFinda.value_or(l.Notas));
        Imp(imp_, 27, 58, j_.edSerie->Text());
        Imp(imp_, 27, 76, guia::PesoTotal(p_.Peso));
        Imp(imp_, 27, 96, guia::QuantidadeTotal(p_.Quantidade, 9));
        Imp(imp_, 27, 122, guia::Graus(j_));
        Imp(imp_, 29, 28, l.PontoEmbarque);
        Imp(imp_, 29, 84, remetente_);
        Imp(imp_, 31, 28, "CARIMBO OFICIAL");
        Imp(imp_, 31, 84, j_.Diversos ? std::string("DIVERSOS") : consignatario_);
        // An empty origin is replaced by the plant's number from the same saved row.
        Imp(imp_, 32, 35, !l.Origem.empty() ? l.Origem : "S.I.F " + l.Sif);
        Imp(imp_, 32, 86, embarcador_);
        Imp(imp_, 34, 33, l.MeioTransporte);
        if (j_.Diversos)
            Imp(imp_, 34, 86, "DIVERSOS");
        else
            Imp(imp_, 34, 84, l.Destino);
        Imp(imp_, 35, 35, guia::HoraLacre(j_, false));
        Imp(imp_, 35, 84, l.NumeroLacre + " / S.I.F " + l.Sif);
        Imp(imp_, 37, 74, guia::Vias(j_, false));
        guia::ImprimeData(imp_, {39, 0, 98, 110, 128, 24, false, rtl::normal}, {}, rtl::Date());
    }

    TF_CertificadoInspecao& j_;
    rtl::TRDprint& imp_;
    Pagina p_{12, 15};
    std::string consignatario_, remetente_, embarcador_;
};

} // namespace

// Each of these entry points builds its guide for a single call, so page position and totals start
// afresh; janela must point to a live window.
void ImprimeGuiaTransitoTalovrin(TF_CertificadoInspecao*& janela) { GuiaTalovrin(*janela).Imprime(); }

void ImprimeGuiaTransitoTalovrinNorte(TF_CertificadoInspecao*& janela) { GuiaTalovrinNorte(*janela).Imprime(); }

void ImprimeGuiaTransitoQuenlivaroBeef(TF_CertificadoInspecao*& janela) { GuiaQuenlivaroBeef(*janela).Imprime(); }

} // namespace kortavo
