// The six health certificates of the large layout: each member's geometries, frame, tags and own
// rules, printed by the large layout's run.
#include "kortavo/certificates/ImpressaoCertificados.h"
#include "kortavo/guides/U_LayoutGrande.h"

#include "platform/core/DateUtils.h"

namespace kortavo {

namespace {

using grande::Execucao;
using grande::Geometria;
using grande::Membro;
using grande::Moldura;
using grande::Quadro;
using grande::QuadroEmLinhas;

// Fixed legal names the layouts print (demo values).
constexpr const char* kEmbarcadorSelvirEmpresa2 = "FRIGORIFICO SELVIR LTDA - UNIDADE 2";
constexpr const char* kEmbarcadorSelvirEmpresa6 = "FRIGORIFICO SELVIR LTDA - UNIDADE 6";
constexpr const char* kRemetenteBrimosa = "BRIMOSA ALIMENTOS S.A.";

Geometria KelmoraComestivel() {
    return {16, 18, {8, 80, 103, 122, 10},
            QuadroEmLinhas({35, 37, 39, 41, 43, 45, 47, 50},
                           {30, 60, 80, 103, 122, 37, 106, 37, 106, 49, 106, 36, 106, 49, 106, 99, 64, 101, 115, 150})};
}
Geometria KelmoraNaoComestivel() {
    return {19, 14, {8, 78, 100, 119, 10},
            QuadroEmLinhas({34, 36, 38, 40, 42, 45, 47, 49},
                           {30, 60, 78, 100, 120, 37, 106, 37, 106, 49, 106, 36, 106, 49, 106, 95, 62, 101, 115, 150})};
}

// The other five members start from a copy of this one and then override fields, so a value
// changed here also changes in each of them that does not set it again.
Membro Kelmora() {
    Membro m;
    m.Comestivel = KelmoraComestivel();
    m.NaoComestivel = KelmoraNaoComestivel();
    m.Tags = {"/*PRG# 6111*/", ""};
    return m;
}

Membro KelmoraOsmerado() {
    Membro m = Kelmora();
    auto g = [](int cidade) {
        return Geometria{17, 12, {8, 85, 106, 130, 10},
                         QuadroEmLinhas({29, 33, 35, 37, 39, 41, 43, 47}, {30, 60, 85, 106, 132, 37, 106, 37, 106, 40,
                                                                           106, 34, 106, 49, 106, 85, cidade, 101, 117,
                                                                           150})};
    };
    m.Comestivel = g(64);
    m.NaoComestivel = g(62);
    m.ColunaPlaca = "PLACA_VEICULO";
    m.Data = grande::DataSemEdit::Hoje;
    return m;
}

Membro KelmoraKuvelina() {
    Membro m = Kelmora();
    auto g = [](int graus, int cidade) {
        return Geometria{20, 16, {8, 77, 100, 130, 10},
                         QuadroEmLinhas({38, 40, 42, 44, 46, 48, 50, 53}, {30, 60, 77, 100, graus, 37, 110, 37, 112, 40,
                                                                           112, 34, 112, 49, 112, 90, cidade, 101, 117,
                                                                           150})};
    };
    m.Comestivel = g(132, 64);
    m.NaoComestivel = g(130, 62);
    m.Data = grande::DataSemEdit::Hoje;
    m.AnoCurto = true;
    m.CorteConsignatario = 36;
    m.XisSemHoraLacre = true;
    // Some frames move consignee, destination and seal number to column 115; the edits' own texts
    // stay at 112.
    m.AjustaQuadro = [](Execucao& e, Moldura tipo, Quadro& q) {
        // The column depends on both the kind and the frame. The edible kind moves destination and
        // seal on its last frame; the inedible one moves the seal on a break inside the row loop
        // and the consignee on its last frame. Other combinations keep the columns of the
        // geometry.
        bool consignatario = false, destino = false, lacre = false;
        if (e.Comestivel) {
            destino = lacre = tipo == Moldura::Ultima;
        } else {
            lacre = tipo == Moldura::QuebraLinhas;
            consignatario = tipo == Moldura::Ultima;
        }
        // The test does not trim, so an edit holding only blanks counts as typed and keeps column
        // 112. The seal number has no such condition.
        if (consignatario && e.Janela.edit_consignatario->Text().empty()) q.Consignatario.Coluna = 115;
        if (destino && e.Janela.edit_destino->Text().empty()) q.Destino.Coluna = 115;
        if (lacre) q.Lacre.Coluna = 115;
    };
    return m;
}

Membro KelmoraDurbo() {
    Membro m = Kelmora();
    m.NaoComestivel = KelmoraComestivel();
    m.Tags = {"/*PRG# 8274*/", "/*PRG# 8274*/"};
    m.Data = grande::DataSemEdit::Hoje;
    return m;
}

// The day, month and year of a date line: the issue date when the parameters say so, else today.
rtl::TDateTime DataPelosParametros(Execucao& e) { return e.ImprimeDadosCertificado() ? e.Emissao : rtl::Date(); }

Membro Selvir() {
    Membro m = Kelmora();
    m.Deslocamento = 4;
    m.Comestivel = KelmoraComestivel();
    m.Comestivel.PrimeiraLinha = 18;
    m.Comestivel.LinhasPorPagina = 16;
    // Each pair is line and column. These four fields move together because they form one date
    // line; the inedible frame keeps Kelmora's.
    m.Comestivel.Frame.Cidade = {49, 53};
    m.Comestivel.Frame.Dia = {49, 92};
    m.Comestivel.Frame.Mes = {49, 108};
    m.Comestivel.Frame.Ano = {49, 142};
    m.NaoComestivel.PrimeiraLinha = 18;
    m.Tags = {"/*PRG# 8159*/", ""};
    m.Memo1Inteiro = true;
    m.DataDaLinha = [](Execucao& e, Moldura) { return DataPelosParametros(e); };
    // Replaces the shipper for the inedible kind alone, and only for companies 2 and 6; with
    // another code the Embarcador already in the run stands.
    m.Cabecalho = [](Execucao& e) {
        if (e.Comestivel) return;
        const double empresa = e.Janela.Q_Relatorio->FieldByName("CODIGO_EMPRESA")->AsFloat();
        if (empresa == 2) e.Embarcador = kEmbarcadorSelvirEmpresa2;
        if (empresa == 6) e.Embarcador = kEmbarcadorSelvirEmpresa6;
    };
    return m;
}

Membro Brimosa() {
    Membro m = Kelmora();
    // The empty braces clear the frame copied from Kelmora, so each of its twenty fields has to be
    // set below; one left out would not fall back to Kelmora's position.
    m.Comestivel = {20, 16, {8, 80, 103, 122, 10}, {}};
    Quadro& c = m.Comestivel.Frame;
    c.Notas = {37, 30}, c.Serie = {37, 60}, c.Peso = {37, 80}, c.Quantidade = {37, 103}, c.Graus = {37, 122};
    c.Embarque = {40, 37}, c.Remetente = {40, 106}, c.Marca = {41, 37}, c.Consignatario = {41, 110};
    c.Origem = {43, 49}, c.Embarcador = {43, 110}, c.Placa = {44, 36}, c.Destino = {44, 106};
    c.HoraLacre = {44, 49}, c.Lacre = {45, 106}, c.Vias = {47, 88};
    c.Cidade = {53, 64}, c.Dia = {53, 101}, c.Mes = {53, 115}, c.Ano = {53, 150};
    m.NaoComestivel = {24, 11, {8, 78, 100, 119, 10}, {}};
    Quadro& n = m.NaoComestivel.Frame;
    n.Notas = {36, 30}, n.Serie = {36, 60}, n.Peso = {36, 78}, n.Quantidade = {36, 100}, n.Graus = {39, 120};
    n.Embarque = {39, 37}, n.Remetente = {39, 106}, n.Marca = {41, 37}, n.Consignatario = {41, 106};
    n.Origem = {43, 49}, n.Embarcador = {43, 106}, n.Placa = {45, 36}, n.Destino = {45, 106};
    n.HoraLacre = {45, 49}, n.Lacre = {47, 110}, n.Vias = {50, 88};
    n.Cidade = {53, 52}, n.Dia = {53, 86}, n.Mes = {53, 105}, n.Ano = {53, 140};
    m.Impressora = grande::Configuracao{57, 155, rtl::TLinha::Oito, rtl::TSize::S20cpp};
    m.Tags = {"/*PRG# 8165*/", ""};
    m.ColunaPlaca = "PLACA_VEICULO";
    m.OrigemPorEdtSIF = false;
    m.Memo1Inteiro = true;
    // The sender is a fixed name here and takes nothing from the run it is handed.
    m.Remetente = [](Execucao&) { return std::string(kRemetenteBrimosa); };
    // Without the parameter the edible breaks carry today's date; the last edible frame and every
    // inedible one the issue date.
    m.DataDaLinha = [](Execucao& e, Moldura tipo) {
        if (e.ImprimeDadosCertificado()) return e.Emissao;
        return e.Comestivel && tipo != Moldura::Ultima ? rtl::Date() : e.Emissao;
    };
    return m;
}

} // namespace

// Each entry point builds its member anew for the call, so no setting carries over from one print
// to the next.
void ImprimeCertificadoSanitarioKelmora(host::TF_CertificadoInspecao*& janela) {
    grande::Imprime(*janela, Kelmora());
}
void ImprimeCertificadoSanitarioKelmoraOsmerado(host::TF_CertificadoInspecao*& janela) {
    grande::Imprime(*janela, KelmoraOsmerado());
}
void ImprimeCertificadoSanitarioKelmoraKuvelina(host::TF_CertificadoInspecao*& janela) {
    grande::Imprime(*janela, KelmoraKuvelina());
}
void ImprimeCertificadoSanitarioKelmoraDurbo(host::TF_CertificadoInspecao*& janela) {
    grande::Imprime(*janela, KelmoraDurbo());
}
void ImprimeCertificadoSanitarioSelvir(host::TF_CertificadoInspecao*& janela) {
    grande::Imprime(*janela, Selvir());
}
void ImprimeCertificadoSanitarioBrimosa(host::TF_CertificadoInspecao*& janela) {
    grande::Imprime(*janela, Brimosa());
}

} // namespace kortavo
