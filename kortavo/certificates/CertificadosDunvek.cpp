// The two Dunvek health certificates: the matrix-printer one (ten rows a page, notes in slices of
// 126, its frame on lines 25 to 35) and the Para one on the graphic printer at 17 cpi (fourteen rows
// a page, at most three slices, its frame on lines 30 to 40). Both put the plant's number in front
// of sender and shipper and print a temperature line after the notes.
#include "kortavo/certificates/ImpressaoCertificados.h"
#include "kortavo/certificates/U_CertificadoInspecao.h"
#include "kortavo/framework/U_Texto.h"
#include "kortavo/guides/U_ImpressaoGuia.h"
#include "kortavo/guides/U_MolduraPagina.h"
#include "platform/core/SysUtils.h"
#include "platform/core/Unicode.h"

#include <algorithm>
#include <array>

namespace kortavo {

namespace {

using impressao::Coluna;
using rtl::comp17;
using rtl::normal;

// The header values both layouts fix from the first row.
struct CabecalhoDunvek {
    std::string Remetente;
    std::string Consignatario;
    std::string Embarcador;
    rtl::TDateTime Emissao;
};

// The edit's text as typed when it holds more than blanks, else the column.
std::string EditOuColunaAparada(const TF_CertificadoInspecao& j, const rtl::TEdit* edit, const char* coluna) {
    return rtl::Trim(edit->Text()).empty() ? Coluna(j, coluna) : edit->Text();
}

// Sender and shipper both fall back to REMETENTE: the plant ships what it sends.
CabecalhoDunvek Cabecalho(const TF_CertificadoInspecao& j) {
    CabecalhoDunvek c;
    const std::string sif = Coluna(j, "SIF_EMPRESA") + " - ";
    c.Remetente = sif + EditOuColunaAparada(j, j.edit_remetente, "REMETENTE");
    const std::string consignatario = rtl::Trim(j.edit_consignatario->Text());
    c.Consignatario = consignatario.empty() ? Coluna(j, "CONSIGNATARIO") : consignatario;
    c.Embarcador = sif + EditOuColunaAparada(j, j.edit_embarcador, "REMETENTE");
    const rtl::TDateTime emissao = j.edit_data_emissao->DateTime();
    c.Emissao = emissao.Value() > 0 ? emissao : j.Q_Relatorio->FieldByName("data_emissao")->AsDateTime();
    return c;
}

std::string ObservacaoPedido(const TF_CertificadoInspecao& j) {
    return j.Q_Pedidos->FieldByName("OBSERVACAO_CERTIFICADO")->AsString();
}

std::string Temperatura(const TF_CertificadoInspecao& j) {
    return "Temp.: " + guia::Graus(j);
}

std::string Diversos(const TF_CertificadoInspecao& j, const std::string& valor) {
    return j.Diversos ? "DIVERSOS" : valor;
}

// A slice of the notes as printed: trimmed, its line breaks as blanks.
std::string Fatia(TF_CertificadoInspecao& j, const std::u32string& texto, std::size_t inicio,
                  std::size_t largura) {
    const std::u32string parte = inicio < texto.size() ? texto.substr(inicio, largura) : std::u32string();
    return RetiraQuebraLinha(j, rtl::Trim(rtl::CharsToUtf8(parte)));
}

// --- Dunvek, on the matrix printer ---

constexpr int kPrimeiraDunvek = 15;
constexpr int kLinhasDunvek = 10;
constexpr int kContinuaDunvek = 124;
constexpr std::size_t kFatiaDunvek = 126;
constexpr guia::ColunasItem kItemDunvek{6, 68, 92, 110, 10};

// The frame of a page broken inside the row loop takes the boarding point's transfer override; only
// the last one carries the totals.
enum class QuadroDunvek { QuebraLinhas, Simples, Final };

class Dunvek {
public:
    explicit Dunvek(TF_CertificadoInspecao& j) : j_(j), p_(kPrimeiraDunvek, kLinhasDunvek) {}

    void Executa() {
        j_.RDprint2.FonteTamanhoPadrao = rtl::TSize::S17cpp;
        j_.Q_Relatorio->First();
        c_ = Cabecalho(j_);
        Linhas();
        Fechamento();
        Notas();
        Imprime(p_.Linha, 6, Temperatura(j_));
        Quadro(QuadroDunvek::Final);
    }

private:
    void Linhas() {
        rtl::TQuery& r = *j_.Q_Relatorio;
        while (!r.Eof()) {
            if (p_.Cheia()) Quebra(QuadroDunvek::QuebraLinhas);
            guia::ImprimeItem(j_, j_.RDprint1, p_.Linha, kItemDunvek);
            ultima_ = p_.Linha;
            guia::ProximaLinha(j_, p_, nullptr);
        }
    }

    void Fechamento() {
        if (!(j_.Memo1->Lines().Count() >= 1 || p_.Linha - kPrimeiraDunvek < kLinhasDunvek)) return;
        if (p_.Cheia()) Quebra(QuadroDunvek::Simples);
        if (p_.Linha == kPrimeiraDunvek) return;
        Imprime(p_.Linha, 6, ReplicaCaractere(U'*', 73), normal);
        ++p_.Linha;
    }

    void Notas() {
        const std::string memo = rtl::Trim(j_.Memo1->Text());
        const std::string observacao = rtl::Trim(ObservacaoPedido(j_));
        if (rtl::Utf8ToChars(memo).size() + rtl::Utf8ToChars(observacao).size() < 2) return;
        const std::u32string texto = rtl::Utf8ToChars(rtl::Trim(memo + " " + ObservacaoPedido(j_)));
        std::size_t inicio = 0;
        do {
            if (p_.Cheia()) Quebra(QuadroDunvek::Simples);
            Imprime(p_.Linha, 6, Fatia(j_, texto, inicio, kFatiaDunvek));
            inicio += kFatiaDunvek;
            ++p_.Linha;
        } while (!rtl::Trim(rtl::CharsToUtf8(inicio < texto.size() ? texto.substr(inicio) : std::u32string()))
                      .empty());
    }

    void Quebra(QuadroDunvek tipo) {
        guia::FechaPagina(p_, j_.RDprint1, [&] { Quadro(tipo); }, {kContinuaDunvek, ultima_});
    }

    void Quadro(QuadroDunvek tipo) {
        const TF_CertificadoInspecao& j = j_;
        Imprime(25, 22, Coluna(j, "NOTAS"));
        Imprime(25, 52, j.edSerie->Text());
        if (tipo == QuadroDunvek::Final) {
            Imprime(25, 68, guia::PesoTotal(p_.Peso));
            Imprime(25, 92, guia::QuantidadeTotal(p_.Quantidade, 10));
        }
        Imprime(27, 90, guia::Transferencia(j, j.edtRemetente, c_.Remetente));
        Imprime(28, 90, Diversos(j, c_.Consignatario));
        Imprime(28, 28,
                guia::Transferencia(j, j.edtMarca,
                                    Coluna(j, "NOME_FANTASIA") + " - S.I.F.: " + Coluna(j, "SIF_EMPRESA")));
        Imprime(29, 35,
                guia::Transferencia(j, j.edtEstabelecimentoOrigem, Coluna(j, "ESTABELECIMENTO_ORIGEM")));
        Imprime(29, 90, guia::Transferencia(j, j.edtEmbarcador, c_.Embarcador));
        Imprime(30, 52, Coluna(j, "PLACA_VEICULO"));
        Imprime(30, 90, Diversos(j, Coluna(j, "DESTINO")));
        Imprime(31, 35, guia::HoraLacre(j, true));
        Imprime(31, 90, Coluna(j, "NUMERO_LACRE"));
        // The copies in the printer's own pitch.
        const std::string vias = guia::Vias(j, true);
        if (!vias.empty()) j_.RDprint1.Imp(33, 71, vias);
        const std::string embarque =
            tipo == QuadroDunvek::QuebraLinhas
                ? guia::Transferencia(j, j.edtPontoEmbarque, Coluna(j, "PONTO_EMBARQUE"))
                : Coluna(j, "PONTO_EMBARQUE");
        Imprime(35, 54, moldura::Primeiros(embarque, 21), normal);
        guia::ImprimeData(j_.RDprint1, {35, 0, 92, 102, 132, 24, true, normal}, {}, c_.Emissao);
    }

    void Imprime(int linha, int coluna, const std::string& texto, rtl::TTipoFonte fonte = comp17) {
        j_.RDprint1.ImpF(linha, coluna, texto, {fonte}, rtl::clNone);
    }

    TF_CertificadoInspecao& j_;
    guia::Pagina p_;
    CabecalhoDunvek c_;
    int ultima_ = 0;
};

// --- DunvekPara, on the graphic printer ---

constexpr int kPrimeiraPara = 15;
constexpr int kLinhasPara = 14;
constexpr int kContinuaPara = 122;
constexpr std::size_t kFatiaPara = 126;
constexpr guia::ColunasItem kItemPara{4, 66, 85, 108, 10};
// A slice prints when the notes are longer than this; the third as soon as one character is left
// for it.
constexpr std::array<std::size_t, 3> kLimitesFatiasPara{1, 126, 252};

class DunvekPara {
public:
    explicit DunvekPara(TF_CertificadoInspecao& j) : j_(j), p_(kPrimeiraPara, kLinhasPara) {}

    void Executa() {
        j_.RDprint2.FonteTamanhoPadrao = rtl::TSize::S17cpp;
        j_.Q_Relatorio->First();
        notas_ = rtl::Trim(j_.Memo1->Text() + " " + ObservacaoPedido(j_));
        c_ = Cabecalho(j_);
        Linhas();
        Fechamento();
        Notas();
        Imprime(p_.Linha, 4, Temperatura(j_));
        Quadro();
    }

private:
    void Linhas() {
        rtl::TQuery& r = *j_.Q_Relatorio;
        while (!r.Eof()) {
            if (p_.Cheia()) Quebra();
            guia::ImprimeItem(j_, j_.RDprint2, p_.Linha, kItemPara);
            ultima_ = p_.Linha;
            guia::ProximaLinha(j_, p_, nullptr);
        }
    }

    void Fechamento() {
        if (!(!notas_.empty() || p_.Linha - kPrimeiraPara < kLinhasPara)) return;
        if (p_.Cheia()) Quebra();
        if (p_.Linha == kPrimeiraPara) return;
        Imprime(p_.Linha, 4, ReplicaCaractere(U'*', 73), normal);
        ++p_.Linha;
    }

    void Notas() {
        const std::u32string texto = rtl::Utf8ToChars(notas_);
        for (std::size_t k = 0; k < kLimitesFatiasPara.size(); ++k) {
            if (texto.size() <= kLimitesFatiasPara[k]) return;
            if (p_.Cheia()) Quebra();
            Imprime(p_.Linha, 4, Fatia(j_, texto, k * kFatiaPara, kFatiaPara));
            ++p_.Linha;
        }
        // After a third slice the degrees stand on their own line.
        Imprime(p_.Linha, 4, guia::Graus(j_));
        ++p_.Linha;
    }

    void Quebra() {
        guia::FechaPagina(p_, j_.RDprint2, [&] { Quadro(); }, {kContinuaPara, ultima_});
    }

    void Quadro() {
        const TF_CertificadoInspecao& j = j_;
        Imprime(30, 23, Coluna(j, "NOTAS"));
        Imprime(30, 53, j.edSerie->Text());
        Imprime(30, 66, guia::PesoTotal(p_.Peso));
        Imprime(30, 85, guia::QuantidadeTotal(p_.Quantidade, 10));
        Imprime(32, 88, guia::Transferencia(j, j.edtRemetente, c_.Remetente));
        Imprime(33, 88, Diversos(j, c_.Consignatario));
        Imprime(34, 36,
                guia::Transferencia(j, j.edtEstabelecimentoOrigem, Coluna(j, "ESTABELECIMENTO_ORIGEM")));
        Imprime(34, 88, guia::Transferencia(j, j.edtEmbarcador, c_.Embarcador));
        Imprime(35, 50, Coluna(j, "PLACA_VEICULO"));
        Imprime(35, 88, Diversos(j, Coluna(j, "DESTINO")));
        Imprime(36, 35, guia::HoraLacre(j, true));
        Imprime(36, 88, Coluna(j, "NUMERO_LACRE"));
        guia::ImprimeData(j_.RDprint2, {40, 0, 75, 98, 125, 24, false, normal}, {}, c_.Emissao);
    }

    void Imprime(int linha, int coluna, const std::string& texto, rtl::TTipoFonte fonte = comp17) {
        j_.RDprint2.ImpF(linha, coluna, texto, {fonte}, rtl::clNone);
    }

    TF_CertificadoInspecao& j_;
    guia::Pagina p_;
    CabecalhoDunvek c_;
    std::string notas_;
    int ultima_ = 0;
};

} // namespace

void ImprimeCertificadoSanitarioDunvek(host::TF_CertificadoInspecao*& janela) {
    Dunvek(*janela).Executa();
}

void ImprimeCertificadoSanitarioDunvekPara(host::TF_CertificadoInspecao*& janela) {
    DunvekPara(*janela).Executa();
}

} // namespace kortavo
