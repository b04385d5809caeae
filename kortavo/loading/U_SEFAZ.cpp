// The taxpayer-registry lookup: reading the NF-e gateway's answers into TXMLCadastro, and the lookup
// itself with its cache on the session database.
#include "kortavo/loading/U_SEFAZ.h"

#include "kortavo/Kortavo.h"
#include "platform/core/Settings.h"
#include "platform/data/DBTables.h"
#include "platform/rest/REST.h"
#include "platform/vcl/Dialogs.h"

#include <cctype>
#include <cstdint>
#include <string_view>
#include <utility>

namespace kortavo {

namespace {

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The named references of HTML 4 for ASCII and Latin-1, the ones Portuguese names use.
constexpr std::pair<std::string_view, std::uint32_t> kNamed[] = {
    {"amp", '&'},     {"lt", '<'},      {"gt", '>'},      {"quot", '"'},    {"apos", '\''},
    {"nbsp", 0xA0},   {"iexcl", 0xA1},  {"cent", 0xA2},   {"pound", 0xA3},  {"copy", 0xA9},
    {"ordf", 0xAA},   {"laquo", 0xAB},  {"reg", 0xAE},    {"deg", 0xB0},    {"acute", 0xB4},
    {"middot", 0xB7}, {"ordm", 0xBA},   {"raquo", 0xBB},  {"Agrave", 0xC0}, {"Aacute", 0xC1},
    {"Acirc", 0xC2},  {"Atilde", 0xC3}, {"Auml", 0xC4},   {"Ccedil", 0xC7}, {"Egrave", 0xC8},
    {"Eacute", 0xC9}, {"Ecirc", 0xCA},  {"Euml", 0xCB},   {"Igrave", 0xCC}, {"Iacute", 0xCD},
    {"Icirc", 0xCE},  {"Iuml", 0xCF},   {"Ntilde", 0xD1}, {"Ograve", 0xD2}, {"Oacute", 0xD3},
    {"Ocirc", 0xD4},  {"Otilde", 0xD5}, {"Ouml", 0xD6},   {"Ugrave", 0xD9}, {"Uacute", 0xDA},
    {"Ucirc", 0xDB},  {"Uuml", 0xDC},   {"agrave", 0xE0}, {"aacute", 0xE1}, {"acirc", 0xE2},
    {"atilde", 0xE3}, {"auml", 0xE4},   {"ccedil", 0xE7}, {"egrave", 0xE8}, {"eacute", 0xE9},
    {"ecirc", 0xEA},  {"euml", 0xEB},   {"igrave", 0xEC}, {"iacute", 0xED}, {"icirc", 0xEE},
    {"iuml", 0xEF},   {"ntilde", 0xF1}, {"ograve", 0xF2}, {"oacute", 0xF3}, {"ocirc", 0xF4},
    {"otilde", 0xF5}, {"ouml", 0xF6},   {"ugrave", 0xF9}, {"uacute", 0xFA}, {"ucirc", 0xFB},
    {"uuml", 0xFC},   {"sup1", 0xB9},   {"sup2", 0xB2},
};

std::string SoDigitos(const std::string& s) {
    std::string out;
    for (const char c : s)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

void RemoveSemCaixa(std::string& texto, std::string_view alvo) {
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    for (std::size_t i = 0; i + alvo.size() <= texto.size();) {
        bool igual = true;
        for (std::size_t k = 0; k < alvo.size() && igual; ++k)
            igual = lower(texto[i + k]) == lower(alvo[k]);
        if (igual)
            texto.erase(i, alvo.size());
        else
            ++i;
    }
}

std::string Cidade(const std::string& trecho, const std::string& uf, const TBuscaCidade& buscaCidade) {
    std::string cidade;
    if (FindString("<xMun>", trecho)) cidade = DecodificaHTML(GetValueTag("xMun", trecho));
    if ((cidade.empty() || cidade == "-") && FindString("<cMun>", trecho) && buscaCidade)
        cidade = buscaCidade(GetValueTag("cMun", trecho), uf);
    return cidade;
}

std::string Endereco(const std::string& trecho) {
    std::string endereco = DecodificaHTML(GetValueTag("xLgr", trecho));
    const std::string complemento = DecodificaHTML(GetValueTag("xCpl", trecho));
    if (!complemento.empty()) endereco += ", " + complemento;
    return endereco;
}

// The gateway's read time-out in ms: the setting when it is a positive number, 12000 otherwise.
long TempoLeituraCadastro() {
    const std::string v = rtl::Settings::Instance().Get("sefaz.read_timeout_ms", "12000");
    try {
        std::size_t fim = 0;
        const long ms = std::stol(v, &fim);
        if (fim == v.size() && ms > 0) return ms;
    } catch (const std::exception&) {
    }
    return 12000;
}

} // namespace

std::string NomeDocumento(TTipoDocumentoConsulta tipo) {
    switch (tipo) {
    case TTipoDocumentoConsulta::tdCNPJ:
        return "CNPJ";
    case TTipoDocumentoConsulta::tdIE:
        return "IE";
    case TTipoDocumentoConsulta::tdCPF:
        return "CPF";
    }
    return "";
}

bool FindString(const std::string& sSubString, const std::string& sString) {
    return sString.find(sSubString) != std::string::npos;
}

std::string GetValueTag(const std::string& sTag, const std::string& sXML) {
    const std::string abre = "<" + sTag + ">";
    const auto inicio = sXML.find(abre);
    const auto fim = sXML.find("</" + sTag + ">");
    if (inicio == std::string::npos || fim == std::string::npos) return "";
    const auto de = inicio + abre.size();
    return fim > de ? sXML.substr(de, fim - de) : std::string();
}

std::string DecodificaHTML(const std::string& texto) {
    std::string out;
    out.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size();) {
        if (texto[i] != '&') {
            out += texto[i++];
            continue;
        }
        const auto fim = texto.find(';', i + 1);
        if (fim == std::string::npos || fim - i > 12) {
            out += texto[i++];
            continue;
        }
        const std::string_view nome(texto.data() + i + 1, fim - i - 1);
        bool lido = false;
        if (nome.size() > 1 && nome[0] == '#') {
            const bool hexa = nome[1] == 'x' || nome[1] == 'X';
            const std::string_view digitos = nome.substr(hexa ? 2 : 1);
            std::uint32_t cp = 0;
            bool valido = !digitos.empty();
            for (const char c : digitos) {
                int v = -1;
                if (c >= '0' && c <= '9')
                    v = c - '0';
                else if (hexa && c >= 'a' && c <= 'f')
                    v = c - 'a' + 10;
                else if (hexa && c >= 'A' && c <= 'F')
                    v = c - 'A' + 10;
                if (v < 0 || cp > 0x10FFFF) {
                    valido = false;
                    break;
                }
                cp = cp * (hexa ? 16 : 10) + static_cast<std::uint32_t>(v);
            }
            if (valido) {
                AppendUtf8(out, cp);
                lido = true;
            }
        } else {
            for (const auto& [n, cp] : kNamed)
                if (n == nome) {
                    AppendUtf8(out, cp);
                    lido = true;
                    break;
                }
        }
        if (lido) {
            i = fim + 1;
        } else {
            out += texto[i++];
        }
    }
    return out;
}

std::string FormataCEP(const std::string& cep) {
    std::string digitos = SoDigitos(cep);
    if (digitos.size() > 5) digitos.insert(5, "-");
    return digitos;
}

bool RespostaComExcecao(const std::string& resposta) {
    return FindString("EXCEPTION", resposta) || FindString("EspdManNFeException", resposta);
}

std::string LimpaExcecaoGateway(const std::string& resposta) {
    std::string texto = resposta;
    for (const std::string_view alvo : {"EspdManNFeException", "EXCEPTION", "|", ";"})
        RemoveSemCaixa(texto, alvo);
    return texto;
}

bool RespostaComFormato(const std::string& xml) {
    const std::string situacao = GetValueTag("cStat", xml);
    if (situacao.empty()) return false;
    // A status that announces registrations must bring them: one with its situation for "111", at
    // least one whole element for "112".
    if (situacao == "111") return !GetValueTag("cSit", GetValueTag("infCad", xml)).empty();
    if (situacao == "112") {
        const auto abre = xml.find("<infCad>");
        return abre != std::string::npos && xml.find("</infCad>", abre) != std::string::npos;
    }
    return true;
}

TRespostaCadastro LeRespostaCadastro(const std::string& xml, const TBuscaCidade& buscaCidade) {
    TRespostaCadastro resposta;
    if (RespostaComExcecao(xml)) {
        resposta.Falha = LimpaExcecaoGateway(xml);
        return resposta;
    }
    TXMLCadastro c;
    c.XML = xml;
    c.SituacaoRetorno = GetValueTag("cStat", xml);
    if (c.SituacaoRetorno.empty()) {
        resposta.Falha = "Resposta do eDoc sem situação (cStat).";
        return resposta;
    }
    if (!RespostaComFormato(xml)) {
        resposta.Falha = "Resposta do eDoc com situação " + c.SituacaoRetorno + " sem o cadastro (infCad).";
        return resposta;
    }
    c.MotivoRetorno = GetValueTag("xMotivo", xml);
    const std::string inf = GetValueTag("infCad", xml);
    c.SituacaoCadastro = GetValueTag("cSit", inf);
    c.Nome = DecodificaHTML(GetValueTag("xNome", inf));
    c.Fantasia = DecodificaHTML(GetValueTag("xFant", inf));
    c.CNPJ = GetValueTag("CNPJ", inf);
    c.IE = GetValueTag("IE", inf);
    c.Endereco = Endereco(inf);
    c.Numero = GetValueTag("nro", inf);
    c.Bairro = DecodificaHTML(GetValueTag("xBairro", inf));
    c.UF = GetValueTag("UF", inf);
    c.Cidade = Cidade(inf, c.UF, buscaCidade);
    c.CEP = FormataCEP(GetValueTag("CEP", inf));
    c.RegimeApuracao = GetValueTag("xRegApur", inf);
    c.CNAE = GetValueTag("CNAE", inf);
    resposta.Cadastro = std::move(c);
    return resposta;
}

int PercorreCadastros(const std::string& xml, const std::string& ieCliente, const TBuscaCidade& buscaCidade,
                      TXMLCadastro& cadastro) {
    static const std::string abre = "<infCad>";
    static const std::string fecha = "</infCad>";
    int resultado = kCadastroSemResposta;
    std::string resto = xml;
    for (;;) {
        const auto fim = resto.find(fecha);
        if (fim == std::string::npos) break;
        const auto inicio = resto.find(abre);
        const std::string elemento = inicio != std::string::npos && inicio < fim
                                         ? resto.substr(inicio, fim + fecha.size() - inicio)
                                         : std::string();
        if (FindString(abre, elemento)) {
            cadastro.SituacaoCadastro = GetValueTag("cSit", elemento);
            cadastro.Nome = DecodificaHTML(GetValueTag("xNome", elemento));
            cadastro.Fantasia = DecodificaHTML(GetValueTag("xFant", elemento));
            cadastro.CNPJ = GetValueTag("CNPJ", elemento);
            cadastro.IE = GetValueTag("IE", elemento);
            cadastro.RegimeApuracao = GetValueTag("xRegApur", elemento);
            cadastro.CNAE = GetValueTag("CNAE", elemento);
            cadastro.UF = GetValueTag("UF", elemento);
            if (FindString("<ender>", elemento)) {
                cadastro.Endereco = Endereco(elemento);
                cadastro.Numero = GetValueTag("nro", elemento);
                cadastro.Bairro = DecodificaHTML(GetValueTag("xBairro", elemento));
                cadastro.Cidade = Cidade(elemento, cadastro.UF, buscaCidade);
                cadastro.CEP = FormataCEP(GetValueTag("CEP", elemento));
            }
            resultado = cadastro.SituacaoCadastro == "1" ? kCadastroHabilitado : kCadastroNaoHabilitado;
            if (cadastro.IE == ieCliente || resultado == kCadastroHabilitado) break;
        }
        resto.erase(0, fim + fecha.size());
    }
    return resultado;
}

} // namespace kortavo

// ---------------------------------------------------------------------------------------------
// The lookup itself, on the session database.

namespace kortavo {

namespace {

constexpr std::size_t kMaximoCache = 4000;

std::string Aparado(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

} // namespace

namespace {

constexpr const char* kUFs[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO",
                                "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR",
                                "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

// A control owned by the window, placed on pai.
template <class T>
T* Controle(rtl::TForm* janela, rtl::TWinControl* pai, const char* nome, int left, int top, int width,
            int height) {
    T* c = new T(janela);
    c->SetName(nome);
    c->SetParent(pai);
    c->SetBounds(left, top, width, height);
    return c;
}

} // namespace

TF_SEFAZ::TF_SEFAZ(rtl::TComponent* owner) : rtl::TForm(owner) {
    SetName("F_SEFAZ");
    SetCaption("Consulta Cadastro");
    BorderStyle = rtl::bsDialog;
    Position = rtl::poScreenCenter;
    SetBounds(0, 0, 520, 330);
    LTipoDocumento = Controle<rtl::TLabel>(this, this, "LTipoDocumento", 12, 12, 60, 13);
    edDocumento = Controle<rtl::TEdit>(this, this, "edDocumento", 12, 28, 180, 21);
    edDocumento->SetReadOnly(true);
    Controle<rtl::TLabel>(this, this, "LUF", 204, 12, 30, 13)->SetCaption("UF");
    cmbUF = Controle<rtl::TComboBox>(this, this, "cmbUF", 204, 28, 60, 21);
    cmbUF->Style = rtl::csDropDownList;
    for (const char* uf : kUFs)
        cmbUF->Items().Add(uf);
    cxButton1 = Controle<rtl::TButton>(this, this, "cxButton1", 276, 26, 100, 25);
    cxButton1->SetCaption("&Prosseguir");
    LProgresso = Controle<rtl::TLabel>(this, this, "LProgresso", 12, 60, 490, 40);
    LProgresso->SetCaption("Selecione a UF do cadastro que deseja consultar e clique em \"Prosseguir\".");
    Panel1 = Controle<rtl::TPanel>(this, this, "Panel1", 0, 110, 520, 190);
    Panel1->SetAlign(rtl::alBottom);
    L_nome = Controle<rtl::TLabel>(this, Panel1, "L_nome", 12, 8, 490, 13);
    R_endereco1 = Controle<rtl::TRadioButton>(this, Panel1, "R_endereco1", 12, 32, 490, 17);
    R_endereco1->SetChecked(true);
    R_endereco2 = Controle<rtl::TRadioButton>(this, Panel1, "R_endereco2", 12, 56, 490, 17);
    L_cep = Controle<rtl::TLabel>(this, Panel1, "L_cep", 12, 84, 200, 13);
    b_confirmar = Controle<rtl::TButton>(this, Panel1, "b_confirmar", 400, 150, 100, 25);
    b_confirmar->SetCaption("C&onfirmar");
    b_confirmar->SetEnabled(false);

    cmbUF->OnKeyPress = [this](rtl::TObject* s, char& k) { cmbUFKeyPress(s, k); };
    cxButton1->OnClick = [this](rtl::TObject* s) { cxButton1Click(s); };
    b_confirmar->OnClick = [this](rtl::TObject* s) { b_confirmarClick(s); };
    OnShow = [this](rtl::TObject* s) { FormShow(s); };

    // FormCreate: the designed height, and the window's own postal-code lookup.
    v_Height = Height();
    _F_CEP = new TF_CEP(Application);
    _F_CEP->FreeNotification(this);
}

TF_SEFAZ::~TF_SEFAZ() {
    // Freed as its owner would free it: its destroy steps run while it is whole.
    rtl::Free(std::exchange(_F_CEP, nullptr));
}

void TF_SEFAZ::Notification(rtl::TComponent* component, rtl::TOperation operation) {
    rtl::TForm::Notification(component, operation);
    if (operation == rtl::opRemove && component == _F_CEP) _F_CEP = nullptr;
}

TConsultaCEP& TF_SEFAZ::ConsultaCEP() {
    if (cepSubstituto_) return *cepSubstituto_;
    if (_F_CEP != nullptr) return *_F_CEP;
    return semJanelaCEP_;
}

IConsultaCadastro* NovaConsultaCadastro(rtl::TComponent* owner) {
    return new TF_SEFAZ(owner);
}

void TF_SEFAZ::Inicializa(double) {
    XMLCadastro = TXMLCadastro();
    _Resultado = -1;
}

void TF_SEFAZ::Progresso(const std::string& texto) {
    LProgresso->SetCaption(texto);
    if (Application != nullptr) Application->ProcessMessages();
}

std::string TF_SEFAZ::BuscaCidade(const std::string& codigoMunicipio, const std::string& uf) {
    rtl::TQuery q;
    q.DatabaseName = "Data_Base";
    q.SQL.SetText("SELECT DESCRICAO FROM MORVA_FIN.CIDADE WHERE CODIGO_MUNICIPIO_IBGE = :cMun AND UF = :UF");
    q.ParamByName("cMun").SetAsString(codigoMunicipio);
    q.ParamByName("UF").SetAsString(uf);
    q.Open();
    return q.IsEmpty() ? std::string() : q.FieldByName("DESCRICAO")->AsString();
}

bool TF_SEFAZ::ConsultaCadastro(const std::string& CNPJ, const std::string& UF, std::string& xml,
                                std::string& motivo) {
    rtl::TQuery parametros;
    parametros.DatabaseName = "Data_Base";
    parametros.SQL.SetText(
        "select e.cgc cnpj, p.edoc_host, p.edoc_porta, p.edoc_grupo, p.edoc_usuario, p.edoc_senha "
        "from morva_fis.empresa e, morva_nfe.parametros p "
        "where e.codigo_empresa = p.codigo_empresa "
        "and e.codigo_empresa = morva.pkg_morva.get_empresa");
    parametros.Open();
    if (parametros.IsEmpty()) {
        motivo = "Parametros NFE não configurado para a empresa";
        return false;
    }
    const std::string host = parametros.FieldByName("EDOC_HOST")->AsString();
    const std::string porta = parametros.FieldByName("EDOC_PORTA")->AsString();
    const std::string grupo = parametros.FieldByName("EDOC_GRUPO")->AsString();
    const std::string cnpjEmpresa = parametros.FieldByName("CNPJ")->AsString();
    const std::string base = (Aparado(host).rfind("http", 0) == 0 ? host : "http://" + host) + ":" + porta;

    rtl::TQuery cache;
    cache.DatabaseName = "Data_Base";
    cache.SQL.SetText(
        "select xml from MORVA.CACHE_CADASTRO where cnpj = :pCNPJ and uf = :pUF and data >= (sysdate - 1)");
    cache.ParamByName("pCNPJ").SetAsString(CNPJ);
    cache.ParamByName("pUF").SetAsString(UF);
    cache.Open();
    const std::string emCache = cache.IsEmpty() ? std::string() : cache.FieldByName("XML")->AsString();
    cache.Close();
    if (RespostaComFormato(emCache)) {
        xml = emCache;
        return true;
    }

    rtl::TIdHTTP http;
    http.Request.CustomHeaders = {{"encode", "true"}, {"cnpj", cnpjEmpresa}, {"grupo", grupo}};
    http.Request.BasicAuthentication = true;
    http.Request.Username = parametros.FieldByName("EDOC_USUARIO")->AsString();
    http.Request.Password = parametros.FieldByName("EDOC_SENHA")->AsString();
    http.ReadTimeout = TempoLeituraCadastro();
    const std::string endereco = base + "/ManagerAPIWeb/nfe/conscad?grupo=" + rtl::URLEncodeParam(grupo) +
                                 "&cnpj=" + rtl::URLEncodeParam(cnpjEmpresa) +
                                 "&CNPJConsCad=" + rtl::URLEncodeParam(CNPJ) +
                                 "&UF=" + rtl::URLEncodeParam(UF);
    try {
        xml = http.Get(endereco);
    } catch (const rtl::EIdHTTPProtocolException& e) {
        motivo = "Erro HTTP " + std::to_string(e.ErrorCode()) + " do eDoc.";
        return false;
    }
    if (xml.size() <= kMaximoCache && RespostaComFormato(xml)) {
        rtl::TQuery grava;
        grava.DatabaseName = "Data_Base";
        grava.SQL.SetText("BEGIN\n"
                          "  DELETE MORVA.CACHE_CADASTRO WHERE DATA <= TRUNC(SYSDATE - 2);\n"
                          "  DELETE MORVA.CACHE_CADASTRO WHERE CNPJ = :pCNPJ AND UF = :pUF;\n"
                          "  INSERT INTO MORVA.CACHE_CADASTRO (CNPJ, UF, XML) VALUES (:pCNPJ, :pUF, :pXML);\n"
                          "END;");
        grava.ParamByName("pCNPJ").SetAsString(CNPJ);
        grava.ParamByName("pUF").SetAsString(UF);
        grava.ParamByName("pXML").SetAsString(xml);
        grava.ExecSQL();
    }
    return true;
}

void TF_SEFAZ::MostraCadastro() {
    L_nome->SetCaption(XMLCadastro.Nome);
    R_endereco1->SetCaption(XMLCadastro.Endereco + " " + XMLCadastro.Numero + " " + XMLCadastro.Bairro + " " +
                            XMLCadastro.Cidade + "-" + XMLCadastro.UF);
    L_cep->SetCaption(XMLCadastro.CEP);
}

int TF_SEFAZ::ConsultaCNPJ(double CodigoEmpresa, const std::string& CNPJ, const std::string& UF) {
    Progresso("Incializando variáveis de ambiente");
    Inicializa(CodigoEmpresa);
    _TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
    _Documento = CNPJ;
    Progresso("Manager eDoc Consultando Sefaz");
    std::string xml;
    std::string motivo;
    std::optional<TXMLCadastro> lido;
    try {
        if (ConsultaCadastro(CNPJ, UF, xml, motivo)) {
            TRespostaCadastro resposta = LeRespostaCadastro(
                xml, [this](const std::string& c, const std::string& u) { return BuscaCidade(c, u); });
            if (resposta.Cadastro)
                lido = std::move(resposta.Cadastro);
            else
                motivo = resposta.Falha;
        }
    } catch (const std::exception& e) {
        XMLCadastro.SituacaoRetorno.clear();
        XMLCadastro.MotivoRetorno = e.what();
        Progresso("Conexão com eDoc falhou");
        return kCadastroSemResposta;
    }
    XMLCadastro.XML = xml;
    if (!lido) {
        XMLCadastro.SituacaoRetorno.clear();
        XMLCadastro.MotivoRetorno = motivo;
        Progresso("Retorno:  - " + motivo);
        return kCadastroSemResposta;
    }
    Progresso("Analisando retorno");
    XMLCadastro.SituacaoRetorno = lido->SituacaoRetorno;
    XMLCadastro.MotivoRetorno = lido->MotivoRetorno;
    Progresso("Retorno: " + XMLCadastro.SituacaoRetorno + " - " + XMLCadastro.MotivoRetorno);
    if (XMLCadastro.SituacaoRetorno == "111") {
        const std::string xmlGuardado = XMLCadastro.XML;
        const std::string situacao = XMLCadastro.SituacaoRetorno;
        const std::string motivoRetorno = XMLCadastro.MotivoRetorno;
        XMLCadastro = *lido;
        XMLCadastro.XML = xmlGuardado;
        XMLCadastro.SituacaoRetorno = situacao;
        XMLCadastro.MotivoRetorno = motivoRetorno;
        MostraCadastro();
        return XMLCadastro.SituacaoCadastro == "1" ? kCadastroHabilitado : kCadastroNaoHabilitado;
    }
    if (XMLCadastro.SituacaoRetorno == "112") {
        rtl::TQuery cliente;
        cliente.DatabaseName = "Data_Base";
        cliente.SQL.SetText(
            "select morva.so_numero(c.inscricao_estadual) inscricao_estadual from MORVA_FIN.CLIENTE c "
            "where morva.so_numero(c.cgc) = morva.so_numero(:CNPJ)");
        cliente.ParamByName("CNPJ").SetAsString(CNPJ);
        cliente.Open();
        const std::string ie =
            cliente.IsEmpty() ? std::string() : cliente.FieldByName("INSCRICAO_ESTADUAL")->AsString();
        cliente.Close();
        const int resultado = PercorreCadastros(
            xml, ie, [this](const std::string& c, const std::string& u) { return BuscaCidade(c, u); },
            XMLCadastro);
        if (resultado != kCadastroSemResposta) MostraCadastro();
        return resultado;
    }
    return kCadastroOutraSituacao;
}

int TF_SEFAZ::ConsultaNovoCNPJ(double CodigoEmpresa, const std::string& CNPJ) {
    _CodigoEmpresa = CodigoEmpresa;
    _TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
    _Documento = CNPJ;
    ShowModal();
    return _Resultado;
}

void TF_SEFAZ::FormShow(rtl::TObject*) {
    LTipoDocumento->SetCaption(NomeDocumento());
    edDocumento->SetText(_Documento);
    SetHeight(v_Height - Panel1->Height());
    Panel1->SetVisible(false);
}

void TF_SEFAZ::cmbUFKeyPress(rtl::TObject*, char& Key) {
    Key = 0;
}

void TF_SEFAZ::cxButton1Click(rtl::TObject*) {
    _Resultado = ConsultaCNPJ(_CodigoEmpresa, _Documento, cmbUF->Text());
    if (_Resultado == kCadastroHabilitado || _Resultado == kCadastroNaoHabilitado) {
        Progresso("Validando CEP...");
        if (!XMLCadastro.CEP.empty()) {
            switch (ConsultaCEP().Consulta(XMLCadastro.CEP)) {
            case 0: {
                const TDadosCEP& d = ConsultaCEP().Dados;
                Progresso("Escolha o endereço e clique em \"Confirmar\".");
                R_endereco2->SetCaption(d.Endereco + " " + d.Bairro + " " + d.Municipio + "-" + d.UF);
                _Resultado = 0;
                break;
            }
            case -1:
                Progresso("CEP não encontrado!");
                R_endereco2->SetCaption("CEP não encontrado!");
                R_endereco2->SetEnabled(false);
                _Resultado = 3;
                break;
            case 9:
                Progresso(
                    "Problema de comunicação com WebService CEP. Verifique sua conexão com a Internet e "
                    "tente consultar novamente.");
                _Resultado = 9;
                break;
            default:
                break;
            }
        }
    }
    if (_Resultado == 0 || _Resultado == 1 || _Resultado == 3) {
        SetHeight(v_Height);
        Panel1->SetVisible(true);
        b_confirmar->SetEnabled(true);
    } else if (_Resultado == -1 || _Resultado == 9) {
        if (rtl::MessageDlg("Deseja efetuar nova consulta?", rtl::mtConfirmation, rtl::mbYesNo) ==
            rtl::mrYes) {
            cmbUF->SetFocus();
            return;
        }
        SetModalResult(rtl::mrCancel);
    }
}

void TF_SEFAZ::b_confirmarClick(rtl::TObject*) {
    if (R_endereco2->Checked()) {
        const TDadosCEP& d = ConsultaCEP().Dados;
        XMLCadastro.Endereco = d.Endereco;
        XMLCadastro.Bairro = d.Bairro;
        XMLCadastro.Cidade = d.Municipio;
        XMLCadastro.UF = d.UF;
        XMLCadastro.Numero.clear();
    }
    SetModalResult(rtl::mrOk);
}

} // namespace kortavo
