// The taxpayer-registry lookup window, with its cache on the session database.
#include "kortavo/loading/U_SEFAZ.h"

#include "kortavo/Kortavo.h"
#include "platform/core/Settings.h"
#include "platform/data/DBTables.h"
#include "platform/rest/REST.h"
#include "platform/vcl/Dialogs.h"

#include <cstdint>
#include <utility>

namespace kortavo {

namespace {

// The gateway's read time-out in ms: the setting when it is a positive number, 12000 otherwise.
long TempoLeituraCadastro() {
    const std::string v = rtl::Settings::Instance().Get("sefaz.read_timeout_ms", "12000");
    try {
        std::size_t fim = 0;
        const long ms = std::stol(v, &fim);
        // The whole text must be a number: "5000" is accepted, while "5000ms" stops at position 4
        // and falls back to the default. An empty, non-numeric or too large text makes stol throw,
        // with the same result.
        if (fim == v.size() && ms > 0) return ms;
    } catch (const std::exception&) {
    }
    return 12000;
}

// The longest reply, in bytes, that is written to the cache. A longer one is still used, but it is
// fetched again next time.
constexpr std::size_t kMaximoCache = 4000;

// A text of blanks alone returns early, because there is no first character to cut from. Otherwise
// the length runs from the first to the last non-blank: in " ab " these are positions 1 and 2,
// which gives 2 characters.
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
    // Confirming stays disabled until cxButton1Click has a registration to show.
    b_confirmar->SetEnabled(false);

    cmbUF->OnKeyPress = [this](rtl::TObject* s, char& k) { cmbUFKeyPress(s, k); };
    cxButton1->OnClick = [this](rtl::TObject* s) { cxButton1Click(s); };
    b_confirmar->OnClick = [this](rtl::TObject* s) { b_confirmarClick(s); };
    OnShow = [this](rtl::TObject* s) { FormShow(s); };

    // FormCreate: the designed height, and the window's own postal-code lookup.
    v_Height = Height();
    // The postal-code window belongs to Application and can be freed before this one. The free
    // notification lets Notification drop the pointer in that case, so the destructor does not
    // free it twice.
    _F_CEP = new TF_CEP(Application);
    _F_CEP->FreeNotification(this);
}

TF_SEFAZ::~TF_SEFAZ() {
    // Freed as its owner would free it: its destroy steps run while it is whole.
    rtl::Free(std::exchange(_F_CEP, nullptr));
}

// Forgets the postal-code window when it is destroyed elsewhere. In this window's own destructor
// the pointer is already null by then, so nothing matches.
void TF_SEFAZ::Notification(rtl::TComponent* component, rtl::TOperation operation) {
    rtl::TForm::Notification(component, operation);
    if (operation == rtl::opRemove && component == _F_CEP) _F_CEP = nullptr;
}

// Picks the substitute if one was set, then the window's own lookup, then a stand-by object when
// that window is gone, so callers always get a valid reference. The click handlers read Dados from
// a second call and rely on getting the object that ran Consulta.
TConsultaCEP& TF_SEFAZ::ConsultaCEP() {
    if (cepSubstituto_) return *cepSubstituto_;
    if (_F_CEP != nullptr) return *_F_CEP;
    return semJanelaCEP_;
}

// With a null owner the caller must free the result, as the shipping check does through its
// unique_ptr.
IConsultaCadastro* NovaConsultaCadastro(rtl::TComponent* owner) {
    return new TF_SEFAZ(owner);
}

// Clears the previous registration and sets the result to -1, so nothing from an earlier customer
// survives a failed lookup.
void TF_SEFAZ::Inicializa(double) {
    XMLCadastro = TXMLCadastro();
    _Resultado = -1;
}

void TF_SEFAZ::Progresso(const std::string& texto) {
    LProgresso->SetCaption(texto);
    // Handling pending messages lets the label repaint before the blocking call that follows.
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

// Gets the registry's reply from the cache or, failing that, from the gateway. True means that a
// reply arrived, not that it can be read; the caller parses it. False comes with the reason in
// motivo, and errors other than an HTTP status, such as a failed connection or query, are left to
// ConsultaCNPJ.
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
    // A cached reply is at most one day old and must still pass the format test. With no row the
    // text is empty and the gateway is asked if the test rejects it.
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
    // Only a reply that passes the format test is cached, so a malformed answer is not served
    // again for the next day.
    if (xml.size() <= kMaximoCache && RespostaComFormato(xml)) {
        rtl::TQuery grava;
        grava.DatabaseName = "Data_Base";
        // One block removes rows dated up to the start of the day two days back, then this
        // customer's row for the state, and then inserts the new one, so a repeated lookup
        // replaces its row instead of adding another.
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

// Runs one lookup without asking the user anything and returns a result code, leaving the details
// in XMLCadastro. Failures do not escape from the request or the parsing: both end in
// kCadastroSemResposta with the reason in MotivoRetorno. Return code 111 is judged directly and
// 112 goes through PercorreCadastros. The shipping check calls it directly, while the window
// reaches it through cxButton1Click.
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
    // The raw text is stored before the parsing result is tested, so a caller can record even a
    // reply that could not be read.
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
        // Assigning the parsed registration replaces the whole record, so the raw reply and the
        // return texts are set aside and put back afterwards.
        const std::string xmlGuardado = XMLCadastro.XML;
        const std::string situacao = XMLCadastro.SituacaoRetorno;
        const std::string motivoRetorno = XMLCadastro.MotivoRetorno;
        XMLCadastro = *lido;
        XMLCadastro.XML = xmlGuardado;
        XMLCadastro.SituacaoRetorno = situacao;
        XMLCadastro.MotivoRetorno = motivoRetorno;
        MostraCadastro();
        // Only situation "1" counts as enabled; another value, an empty one included, is reported
        // as not enabled.
        return XMLCadastro.SituacaoCadastro == "1" ? kCadastroHabilitado : kCadastroNaoHabilitado;
    }
    if (XMLCadastro.SituacaoRetorno == "112") {
        // The customer's state registration is read from the customer table for PercorreCadastros
        // to work with; it is empty when no customer has this number. Both numbers pass through
        // so_numero, so they are compared in the same form.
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
        // The address is shown only when PercorreCadastros came to a result.
        if (resultado != kCadastroSemResposta) MostraCadastro();
        return resultado;
    }
    // A return code other than 111 and 112 ends here; the shipping check shows such a customer as
    // exempt and does not block it.
    return kCadastroOutraSituacao;
}

// The interactive way in: the user picks the state in the window, and the result is the one left
// by the last click when the window closes.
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
    // Computed from the stored height and not the current one, so showing the window again does
    // not shrink it further: 330 less the panel's 190 gives 140.
    SetHeight(v_Height - Panel1->Height());
    Panel1->SetVisible(false);
}

void TF_SEFAZ::cmbUFKeyPress(rtl::TObject*, char& Key) {
    // A zeroed key is discarded, so typing does not change the state; it is picked from the list.
    Key = 0;
}

void TF_SEFAZ::cxButton1Click(rtl::TObject*) {
    _Resultado = ConsultaCNPJ(_CodigoEmpresa, _Documento, cmbUF->Text());
    // Only these two results carry a registration whose postal code can be looked up.
    if (_Resultado == kCadastroHabilitado || _Resultado == kCadastroNaoHabilitado) {
        Progresso("Validando CEP...");
        if (!XMLCadastro.CEP.empty()) {
            // The postal-code answer replaces the registry result: 0 offers both addresses, -1
            // becomes 3 and leaves only the registry's address to choose, and 9 leads to the retry
            // question. With another answer, or an empty postal code, the registry result stands.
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
        // Yes keeps the window open with the focus on the state list for another attempt; any
        // other answer closes it as cancelled.
        if (rtl::MessageDlg("Deseja efetuar nova consulta?", rtl::mtConfirmation, rtl::mbYesNo) ==
            rtl::mrYes) {
            cmbUF->SetFocus();
            return;
        }
        SetModalResult(rtl::mrCancel);
    }
}

void TF_SEFAZ::b_confirmarClick(rtl::TObject*) {
    // Choosing the second address overwrites the registry's address with the postal-code data. The
    // house number is cleared because it belonged to the replaced address. With the first address
    // chosen, the record stays as the registry gave it.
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
