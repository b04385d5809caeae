// The medium certificate of the Talovrin and Quenlivaro plants on the graphic printer: twelve item
// rows a page from line 11, the page frame on lines 24 to 34; TalovrinNorte and Quenlivaro print
// one certificate per invoice from their own statement, Quenlivaro with its observation block
// inside each invoice's item area.
#include "kortavo/certificates/ImpressaoCertificados.h"
#include "kortavo/certificates/U_CertificadoInspecao.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/framework/U_Texto.h"
#include "kortavo/guides/U_ImpressaoGuia.h"
#include "kortavo/guides/U_RelatorioMedio.h"
#include "platform/core/SysUtils.h"
#include "platform/core/Unicode.h"

#include <cmath>

namespace kortavo {

namespace {

using guia::Pagina;

// The shipper the Quiramonte rule prints, one legal name per plant.
constexpr const char* kEmbarcadorQuiramonteTalovrin = "TALOVRIN ALIMENTOS LTDA";
constexpr const char* kEmbarcadorQuiramonteQuenlivaro = "QUENLIVARO CARNES S.A.";

constexpr int kPrimeiraLinha = 11;
constexpr int kLinhasPorPagina = 12;
constexpr int kColunaContinua = 124;

// The member selects the statement, where the names and the date come from, whether a new invoice
// breaks the page, and how the item area is closed.
enum class Membro { Talovrin, TalovrinNorte, Quenlivaro };

std::string Campo(TF_CertificadoInspecao& j, const char* nome) {
    return j.Q_Relatorio->FieldByName(nome)->AsString();
}

// The row values a frame prints, read when the frame prints or kept from an invoice's last row.
struct LinhaMoldura {
    std::string Notas, MeioTransporte, Destino, NumeroLacre, Remetente;
};
// Copies the values out of the current row, so they stay usable after the query has moved on.
LinhaMoldura LeLinhaMoldura(TF_CertificadoInspecao& j) {
    return {Campo(j, "NOTAS"), Campo(j, "MEIO_TRANSPORTE"), Campo(j, "DESTINO"), Campo(j, "NUMERO_LACRE"),
            Campo(j, "REMETENTE")};
}

// The numeric value of NOTAS converted without a format, as the invoice break prints it.
std::string NumeroSemFormato(double numero) { return rtl::FloatToStr(numero); }

// One instance prints one run. The loop in Imprime drives it: p_ holds the line and the totals of
// the current page, and the names stay in members so that a frame can be printed at any break.
class CertificadoMedio {
public:
    CertificadoMedio(TF_CertificadoInspecao& j, Membro m) : j_(j), m_(m), imp_(j.RDprint2) {}

    void Imprime() {
        rtl::TQuery& r = *j_.Q_Relatorio;
        // The statement has to be replaced before First, since the first row already supplies the
        // observation, the names and the invoice number. Talovrin keeps the query as it finds it.
        if (m_ == Membro::TalovrinNorte) {
            guia::RefazPedidosSelecionados(j_);
            guia::SubstituiSql(r, guia::LinhasRelatorioPorNota());
        } else if (m_ == Membro::Quenlivaro) {
            guia::SubstituiSql(r, guia::LinhasRelatorioPorNotaComObservacao());
        }
        r.First();
        if (m_ == Membro::Quenlivaro) MontaObservacao();
        consignatario_ = Consignatario();
        Remetentes();
        if (m_ == Membro::Quenlivaro) {
            // Settled once before the loop, so each page of the run carries the same date even if
            // printing goes past midnight.
            const rtl::TDateTime emissao = j_.edit_data_emissao->DateTime();
            emissao_ = emissao.Value() > 0 ? emissao : DataServidor();
        }
        // Starting from the first row's own number keeps that row from being taken for a new
        // invoice.
        notaAnterior_ = r.FieldByName("NOTAS")->AsFloat();
        while (!r.Eof()) {
            // The invoice test comes before the full-page test. When a new invoice meets a full
            // page, QuebraNota goes back to the first line, so the second test does not break
            // again and leave an empty page.
            if (m_ != Membro::Talovrin && r.FieldByName("NOTAS")->AsFloat() != notaAnterior_) QuebraNota();
            if (p_.Cheia()) QuebraPagina(false);
            guia::ImprimeItem(j_, imp_, p_.Linha, {9, 76, 97, 110, 10});
            // Added after the break tests, so that a row which opens a page counts in that page's
            // totals and not in those of the page just closed.
            p_.Quantidade += r.FieldByName("QUANTIDADE")->AsFloat();
            p_.Peso += r.FieldByName("PESO")->AsFloat();
            if (m_ == Membro::Quenlivaro) {
                // The count and the line both advance before BlocoObservacao, which compares the
                // count with the invoice's number of items and prints from the line below the
                // item.
                ++linhasNota_;
                ++p_.Linha;
                BlocoObservacao();
                // Must be read before Next: by the time QuebraNota prints this invoice's frame,
                // the query already stands on the following one.
                ultimaLinhaNota_ = LeLinhaMoldura(j_);
                r.Next();
                ultimaLinha_ = p_.Linha;
            } else {
                ultimaLinhaNota_ = LeLinhaMoldura(j_);
                r.Next();
                // Taken before the line advances, so the continuation mark lands beside the last
                // item, past its columns. In the Quenlivaro branch it is taken after the advance
                // and falls on the line below.
                ultimaLinha_ = p_.Linha;
                ++p_.Linha;
            }
            VerificaDiversos(j_);
        }
        if (m_ == Membro::Quenlivaro)
            LinhaFechamentoQuenlivaro();
        else {
            LinhaFechamento();
            Notas();
        }
        // Next at the end of a dataset leaves the last record current, so the closing frame still
        // reads the values of the last row.
        Moldura(LeLinhaMoldura(j_), std::nullopt, false);
    }

private:
    std::string Consignatario() {
        // Only Quenlivaro takes a typed consignee; the other two print the column whatever the
        // edit holds.
        if (m_ == Membro::Quenlivaro && !rtl::Trim(j_.edit_consignatario->Text()).empty())
            return j_.edit_consignatario->Text();
        return Campo(j_, "CONSIGNATARIO");
    }

    void Remetentes() {
        // Nothing to prepare here, because Moldura takes this member's sender from the row and its
        // shipper from the company query.
        if (m_ == Membro::TalovrinNorte) return;
        // An exact, case-sensitive match. It returns before the edits are looked at, so under this
        // rule a typed sender or shipper has no effect.
        if (Campo(j_, "REMETENTE") == "Quiramonte") {
            remetente_ = guia::RemetenteEmpresaTres();
            embarcador_ =
                m_ == Membro::Talovrin ? kEmbarcadorQuiramonteTalovrin : kEmbarcadorQuiramonteQuenlivaro;
            return;
        }
        remetente_ = Campo(j_, "REMETENTE");
        embarcador_ = Campo(j_, "EMBARCADOR");
        if (m_ == Membro::Quenlivaro) {
            if (!rtl::Trim(j_.edit_remetente->Text()).empty()) remetente_ = j_.edit_remetente->Text();
            if (!rtl::Trim(j_.edit_embarcador->Text()).empty()) embarcador_ = j_.edit_embarcador->Text();
        }
    }

    // A new invoice: the finished invoice's frame with its own last row, a page of its own for the
    // next one, whose consignee is read again from its first row.
    void QuebraNota() {
        // The frame has to print before the resets below, because it shows the totals of the page
        // being closed.
        Moldura(ultimaLinhaNota_, NumeroSemFormato(notaAnterior_), false);
        imp_.Novapagina();
        p_.Linha = kPrimeiraLinha;
        p_.Quantidade = p_.Peso = 0;
        // Restarts the item count that BlocoObservacao compares with the size of the invoice.
        // QuebraPagina leaves it alone, since the same invoice continues on the next page.
        linhasNota_ = 0;
        notaAnterior_ = j_.Q_Relatorio->FieldByName("NOTAS")->AsFloat();
        consignatario_ = Consignatario();
    }

    void QuebraPagina(bool fechamento) {
        Moldura(LeLinhaMoldura(j_), std::nullopt, fechamento);
        imp_.ImpF(ultimaLinha_, kColunaContinua, "CONTINUA...", {rtl::comp17}, rtl::clNone);
        imp_.Novapagina();
        p_.Linha = kPrimeiraLinha;
        // Totals are kept per page, so a frame shows the sum of the rows above it and not a
        // running total.
        p_.Quantidade = p_.Peso = 0;
    }

    void LinhaFechamento() {
        // A full page with no memo lines ends without asterisks. With memo lines the page is
        // broken first, and the asterisks are left out because nothing stands above them on the
        // new page.
        if (!(j_.Memo1->Lines().Count() >= 1 || !p_.Cheia())) return;
        if (p_.Cheia()) QuebraPagina(true);
        if (p_.Linha != kPrimeiraLinha) {
            imp_.ImpF(p_.Linha, 9, ReplicaCaractere(U'*', 73), {rtl::normal}, rtl::clNone);
            ++p_.Linha;
        }
    }

    // Up to three slices of 126 characters of the memo's own text.
    void Notas() {
        const std::u32string texto = rtl::Utf8ToChars(j_.Memo1->Text());
        const std::size_t n = rtl::Utf8ToChars(rtl::Trim(j_.Memo1->Text())).size();
        for (std::size_t fatia = 0; fatia < 3; ++fatia) {
            // The limits come out as 1, 126 and 252. A memo of 130 characters prints two slices,
            // since 130 is above 1 and 126, and stops at 252; a single character prints nothing.
            const std::size_t limite = fatia == 0 ? 1 : fatia * 126;
            if (n <= limite) break;
            if (p_.Cheia()) QuebraPagina(false);
            const std::u32string parte = fatia * 126 < texto.size() ? texto.substr(fatia * 126, 126) : U"";
            imp_.ImpF(p_.Linha, 9, guia::FatiaImpressa(j_, rtl::CharsToUtf8(parte)), {rtl::comp17}, rtl::clNone);
            ++p_.Linha;
        }
    }

    std::string TextoObservacao() {
        return rtl::Trim(j_.Memo1->Text() + " " + Campo(j_, "OBSERVACAO_CERTIFICADO"));
    }

    // The block's text and the lines it takes, from the current row.
    void MontaObservacao() {
        const std::string texto = TextoObservacao();
        // The 126 asterisks fill exactly one slice, so the block's first line doubles as the
        // closing line and the text starts on the second.
        observacao_ = rtl::Utf8ToChars(ReplicaTexto("*", 126) + "Obs:" + texto);
        // Rounds up to whole lines: ten characters of text give 126 + 4 + 10 = 140, and (140 +
        // 125) / 126 is 2. Zero lines tells BlocoObservacao to do nothing, although observacao_
        // still holds the asterisks and the label.
        linhasObservacao_ =
            texto.empty() ? 0 : static_cast<int>((observacao_.size() + 125) / 126);
    }

    void BlocoObservacao() {
        if (linhasObservacao_ <= 0) return;
        const bool cabe = p_.Linha - kPrimeiraLinha == kLinhasPorPagina - linhasObservacao_;
        const bool ultimaDaNota = j_.Q_Relatorio->FieldByName("QTDE_ITEM_NOTA")->AsInteger() == linhasNota_;
        if (!cabe && !ultimaDaNota) return;
        // Goes on after the text is used up until the twelfth row is filled, so no item can land
        // under the block and the next row finds the page full.
        while (observacao_.size() > 1 || p_.Linha - kPrimeiraLinha < kLinhasPorPagina) {
            const std::string fatia = guia::CortaFatia(observacao_, 126, "X");
            imp_.ImpF(p_.Linha, 9, guia::FatiaImpressa(j_, fatia), {rtl::comp17}, rtl::clNone);
            ++p_.Linha;
        }
        // The next invoice's text may be longer: its line count is worked out with it.
        MontaObservacao();
    }

    void LinhaFechamentoQuenlivaro() {
        // With an observation the block brings its own asterisks, so this line is for runs without
        // one. It does not break the page: a full or empty item area simply gets no closing line.
        if (!TextoObservacao().empty()) return;
        if (p_.Linha - kPrimeiraLinha < kLinhasPorPagina && p_.Linha != kPrimeiraLinha) {
            imp_.ImpF(p_.Linha, 9, ReplicaCaractere(U'*', 126), {rtl::comp17}, rtl::clNone);
            ++p_.Linha;
        }
    }

    void Moldura(const LinhaMoldura& l, const std::optional<std::string>& notaFinda, bool fechamento) {
        auto imp = [&](int linha, int coluna, const std::string& texto, rtl::TTipoFonte fonte = rtl::comp17) {
            imp_.ImpF(linha, coluna, texto, {fonte}, rtl::clNone);
        };
        // At an invoice break the finished invoice's number is passed in; other frames print NOTAS
        // from the row values they were given.
        imp(24, 22, notaFinda.value_or(l.Notas));
        imp(24, 52, j_.edSerie->Text());
        imp(24, 76, guia::PesoTotal(p_.Peso));
        imp(24, m_ == Membro::TalovrinNorte ? 96 : 97, guia::QuantidadeTotal(p_.Quantidade, 10));
        imp(24, 116, guia::Graus(j_));
        // Local copies, so that what replaces the names for this frame does not alter the ones
        // kept for later pages.
        std::string remetente = remetente_, embarcador = embarcador_;
        // When the box is checked both edits are taken as they are, even if empty.
        if (m_ == Membro::Talovrin && j_.CheckBox2->Checked()) {
            remetente = j_.edtRemetente->Text();
            embarcador = j_.edtEmbarcador->Text();
        } else if (m_ == Membro::TalovrinNorte) {
            remetente = l.Remetente;
            embarcador = j_.Q_Empresa->FieldByName("NOME_EMPRESA")->AsString();
        }
        imp(26, 86, remetente);
        imp(27, 86, j_.Diversos ? std::string("DIVERSOS") : consignatario_);
        if (m_ == Membro::TalovrinNorte && fechamento) imp(28, 30, embarcador);
        imp(28, 86, embarcador);
        imp(29, 29, l.MeioTransporte);
        imp(29, 86, j_.Diversos ? std::string("DIVERSOS") : l.Destino);
        imp(30, 30, guia::HoraLacre(j_, false));
        imp(30, 86, l.NumeroLacre);
        imp(31, 61, guia::Vias(j_, false));
        const rtl::TDateTime data = m_ == Membro::Quenlivaro ? emissao_ : rtl::Date();
        guia::ImprimeData(imp_, {34, 0, 76, 86, 126, 24, true, rtl::normal}, {}, data);
    }

    TF_CertificadoInspecao& j_;
    Membro m_;
    rtl::TRDprint& imp_;
    Pagina p_{kPrimeiraLinha, kLinhasPorPagina};
    int ultimaLinha_ = 0;
    std::string consignatario_, remetente_, embarcador_;
    double notaAnterior_ = 0;
    LinhaMoldura ultimaLinhaNota_;
    int linhasNota_ = 0;
    std::u32string observacao_;
    int linhasObservacao_ = 0;
    rtl::TDateTime emissao_;
};

} // namespace

void ImprimeCertificadoSanitarioTalovrin(TF_CertificadoInspecao*& janela) {
    CertificadoMedio(*janela, Membro::Talovrin).Imprime();
}

void ImprimeCertificadoSanitarioTalovrinNorte(TF_CertificadoInspecao*& janela) {
    CertificadoMedio(*janela, Membro::TalovrinNorte).Imprime();
}

void ImprimeCertificadoSanitarioQuenlivaro(TF_CertificadoInspecao*& janela) {
    CertificadoMedio(*janela, Membro::Quenlivaro).Imprime();
}

} // namespace kortavo
