// The registry check before shipping: one line per order of the load list, coloured by outcome.
#include "kortavo/loading/U_ExpedicaoNovoConsultaClienteSefaz.h"

#include "kortavo/framework/Montagem.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/loading/JanelasRomaneio.h"
#include "kortavo/loading/U_ExpedicaoLogin.h"
#include "kortavo/loading/U_SEFAZ.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/data/DBTables.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"

#include <cstdio>
#include <exception>
#include <functional>
#include <set>
#include <vector>

namespace kortavo {

namespace {

// Checks the customers of a load list against the taxpayer registry and leaves the outcome in
// fields that the sender reads. gerenciaConsultaClienteSefaz stores the list and shows the window;
// activating the window runs the check, which reads the orders, consults the lookup held in
// _F_SEFAZ, writes the result of each order to the database and adds a coloured line. bloqueado,
// sMsg and qtdeNaoConsultado describe the result, but they count only when consultaConcluida is
// true. For orders not consulted, validarPedidosSemConsulta asks for a release through the login
// window.
constexpr const char* kBorda = "+--------+-------------------------------+-----------------+------------+";
constexpr const char* kHistoricoConsulta = "Consulta Automática Sefaz";
constexpr const char* kHistoricoSemConsulta =
    "Não foi possível efetuar a consulta na Sefaz no momento da Expedição por problemas com conexão na "
    "Internet.";

// Drops any fraction and pads on the left to eight characters, so 1234 gives four spaces and
// "1234". A number of nine digits or more is not cut and pushes the rest of its table line to the
// right.
std::string Inteiro8(double v) {
    char s[32];
    std::snprintf(s, sizeof s, "%8lld", static_cast<long long>(v));
    return s;
}

// Runs one writing statement on the session's database. The binds callback is called after the
// text is set, since the parameters come from it, and before execution; an exception from either
// goes on to the caller.
void Executa(const std::string& sql, const std::function<void(rtl::TQuery&)>& binds) {
    rtl::TQuery q;
    q.DatabaseName = "Data_Base";
    q.SQL.SetText(sql);
    binds(q);
    q.ExecSQL();
}

} // namespace

TF_ExpedicaoNovoConsultaClienteSefaz::TF_ExpedicaoNovoConsultaClienteSefaz(rtl::TComponent* owner)
    : TF_Single_Form5(owner) {
    SetName("F_ExpedicaoNovoConsultaClienteSefaz");
    SetCaption("Consulta Cliente Sefaz");
    BorderStyle = rtl::bsDialog;
    Position = rtl::poScreenCenter;
    SetBounds(0, 0, 640, 420);
    lblConsultandoRomaneio = montagem::Cria<rtl::TLabel>(this, "lblConsultandoRomaneio", this);
    lblConsultandoRomaneio->SetBounds(8, 48, 600, 13);
    lblConsultandoRomaneio->SetCaption("Consultando Romaneio...");
    barraProgressoConsulta = montagem::Cria<rtl::TProgressBar>(this, "barraProgressoConsulta", this);
    barraProgressoConsulta->SetBounds(8, 66, 616, 17);
    redtResultado = montagem::Cria<rtl::TRichEdit>(this, "redtResultado", this);
    redtResultado->SetBounds(8, 90, 616, 290);
    redtResultado->ReadOnly = true;
    redtResultado->ScrollBars = rtl::ssVertical;
    redtResultado->FontName = "Lucida Console";
    OnActivate = [this](rtl::TObject* s) { FormActivate(s); };
}

TF_ExpedicaoNovoConsultaClienteSefaz::~TF_ExpedicaoNovoConsultaClienteSefaz() = default;

void TF_ExpedicaoNovoConsultaClienteSefaz::FormCreate(rtl::TObject* Sender) {
    TF_Single_Form5::FormCreate(Sender);
    // Created without an owner, so the unique_ptr is the only one to free it, either in
    // FormDestroy or when TrocaConsulta replaces it.
    _F_SEFAZ.reset(NovaConsultaCadastro(nullptr));
}

void TF_ExpedicaoNovoConsultaClienteSefaz::FormDestroy(rtl::TObject* Sender) {
    TF_Single_Form5::FormDestroy(Sender);
    _F_SEFAZ.reset();
}

void TF_ExpedicaoNovoConsultaClienteSefaz::FormShow(rtl::TObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    limpaResultado();
}

// Activation is what starts the check, so romaneioConsulta must be set before the window is shown.
void TF_ExpedicaoNovoConsultaClienteSefaz::FormActivate(rtl::TObject*) {
    try {
        executaConsultaSefaz();
    } catch (...) {
        // The error window reports it; consultaConcluida stays false, so the sender stops.
        if (rtl::TApplication* app = rtl::FindApplication(this))
            app->HandleException(this, std::current_exception());
        else
            throw;
    }
}

// Call it after FormCreate, which would otherwise put the standard lookup back. The previous
// lookup is destroyed here, and the new one must not be null because the check uses it without a
// test.
void TF_ExpedicaoNovoConsultaClienteSefaz::TrocaConsulta(std::unique_ptr<IConsultaCadastro> consulta) {
    _F_SEFAZ = std::move(consulta);
}

// The entry point for a sender. When a consultation is required, ShowModal returns only after the
// window is closed, and by then the outcome fields are filled in. consultaConcluida is lowered
// first, so a window closed without a finished check reads as not concluded.
void TF_ExpedicaoNovoConsultaClienteSefaz::gerenciaConsultaClienteSefaz(double romaneio) {
    romaneioConsulta = romaneio;
    consultaConcluida = false;
    if (romaneioExigeConsulta(romaneio)) {
        ShowModal();
    } else {
        // With nothing to consult the window is not shown, so the fields that let the sender go on
        // are set here.
        bloqueado = false;
        qtdeNaoConsultado = 0;
        consultaConcluida = true;
    }
}

void TF_ExpedicaoNovoConsultaClienteSefaz::executaConsultaSefaz() {
    consultaClientesRomaneio(romaneioConsulta);
}

// Adds up the consultation flag of the orders' categories, with a null flag counting as 1: flags
// 0, null and 1 give 2 and require the check, while flags that are all 0 give 0 and skip it. The
// shipping place is not looked at here, so the check itself can still find no order to consult.
bool TF_ExpedicaoNovoConsultaClienteSefaz::romaneioExigeConsulta(double romaneio) {
    rtl::TQuery q;
    q.DatabaseName = "Data_Base";
    q.SQL.SetText("SELECT SUM(NVL(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 1)) QTDE\n"
                  "  FROM MORVA_VEN.PEDIDO PD, MORVA_VEN.CATEGORIA_PEDIDO CP\n"
                  " WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = PD.SEQUENCIAL_CATEGORIA_PEDIDO\n"
                  "   AND PD.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
    q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio);
    q.Open();
    return !q.IsEmpty() && q.FieldByName("QTDE")->AsFloat() > 0;
}

void TF_ExpedicaoNovoConsultaClienteSefaz::limpaResultado() {
    barraProgressoConsulta->SetPosition(0);
    lblConsultandoRomaneio->SetCaption("");
    redtResultado->Clear();
}

// Colour and style apply to the text inserted next, so both are set before the line is added.
void TF_ExpedicaoNovoConsultaClienteSefaz::adicionaLinhaResultado(const std::string& linha, rtl::TColor cor,
                                                                  rtl::TFontStyles estilo) {
    redtResultado->SelColor = cor;
    redtResultado->SelStyle = estilo;
    redtResultado->Add(linha);
}

// Reads only the first row of the customer's history, newest date first and highest id among equal
// dates. A customer without history yields "N", which the check treats as not blocked.
std::string TF_ExpedicaoNovoConsultaClienteSefaz::tipoUltimoBloqueioCliente(double cliente) {
    rtl::TQuery q;
    q.DatabaseName = "Data_Base";
    q.SQL.SetText("SELECT /*PRG# 9001*/ H.TIPO\n"
                  "  FROM MORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE H\n"
                  " WHERE H.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
                  " ORDER BY H.DATA DESC, H.ID_HISTORICO_BLOQUEIO DESC");
    q.ParamByName("CODIGO_CLIENTE").SetAsFloat(cliente);
    q.Open();
    return q.IsEmpty() ? std::string("N") : q.FieldByName("TIPO")->AsString();
}

// Records one consultation in the customer's history. The key is drawn from the sequence first so
// that it can be bound to the insert, and the registry's reply is stored beside it as a file when
// there is one.
void TF_ExpedicaoNovoConsultaClienteSefaz::gravaOcorrenciaCliente(const std::string& cgc,
                                                                  const std::string& historico,
                                                                  const std::string& tipo,
                                                                  const std::string& resposta,
                                                                  double cliente) {
    EncerraLeitura();
    const double sequencial = ProximoSequencial("MORVA_FIN.SQ_OCORRENCIA_CLIENTE");
    EncerraLeitura();
    Executa(
        "INSERT /*PRG #9001*/ INTO MORVA_FIN.OCORRENCIA_CLIENTE\n"
        "(SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO,\n"
        " DATA_CRIACAO, USUARIO, NOME_ARQUIVO, ARQUIVO)\n"
        "VALUES (:SEQUENCIAL, :CODIGO_CLIENTE, SYSDATE, :TIPO_CONSULTA, 0, :HISTORICO, SYSDATE, USER,\n"
        " :NOME_ARQUIVO, :ARQUIVO)",
        [&](rtl::TQuery& q) {
            q.ParamByName("SEQUENCIAL").SetAsFloat(sequencial);
            q.ParamByName("CODIGO_CLIENTE").SetAsFloat(cliente);
            q.ParamByName("TIPO_CONSULTA").SetAsString(tipo);
            q.ParamByName("HISTORICO").SetAsString(historico);
            // Without a reply, both the file name and the content are stored as null, so no row
            // names a file that has no content.
            if (resposta.empty()) {
                q.ParamByName("NOME_ARQUIVO").SetValue(rtl::Null());
                q.ParamByName("ARQUIVO").SetValue(rtl::Null());
            } else {
                // The name is the customer's number followed by day, month and four-digit year, so
                // two consultations of one customer on the same day carry the same file name.
                q.ParamByName("NOME_ARQUIVO")
                    .SetAsString(cgc + rtl::FormatDateTime("ddmmyyyy", rtl::Date()) + ".xml");
                q.ParamByName("ARQUIVO").SetAsString(resposta);
            }
        });
}

// Adds a row of type "B" dated now. It becomes the newest row that tipoUltimoBloqueioCliente
// finds, so a later check reports the customer as blocked without consulting the registry, until a
// newer row of another type is added.
void TF_ExpedicaoNovoConsultaClienteSefaz::gravaBloqueioCliente(double cliente) {
    EncerraLeitura();
    const double id = ProximoSequencial("MORVA_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE");
    EncerraLeitura();
    Executa("INSERT /*PRG #9001*/ INTO MORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE\n"
            "(ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO, CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO)\n"
            "VALUES (:ID, SYSDATE, 'NEGATIVADO - INATIVO NA SEFAZ', 'B', :CODIGO_CLIENTE, USER, 7)",
            [&](rtl::TQuery& q) {
                q.ParamByName("ID").SetAsFloat(id);
                q.ParamByName("CODIGO_CLIENTE").SetAsFloat(cliente);
            });
}

// Stores the situation on the order itself. The check writes "H" for an order that may go, "B" for
// one whose customer it has just blocked and "N" for one not consulted.
void TF_ExpedicaoNovoConsultaClienteSefaz::gravaSituacaoSefazPedido(const std::string& situacao,
                                                                    double pedido) {
    Executa("UPDATE /*PRG #9001*/ MORVA_VEN.PEDIDO SET\n"
            "SITUACAO_SEFAZ_EXPEDICAO = :SITUACAO\n"
            "WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
            [&](rtl::TQuery& q) {
                q.ParamByName("SITUACAO").SetAsString(situacao);
                q.ParamByName("PEDIDO").SetAsFloat(pedido);
            });
}

void TF_ExpedicaoNovoConsultaClienteSefaz::consultaClientesRomaneio(double romaneio) {
    // The results of an earlier run are cleared before the first database access, so an exception
    // at any later point leaves consultaConcluida false and no old totals.
    bloqueado = false;
    qtdeNaoConsultado = 0;
    sMsg.clear();
    consultaConcluida = false;

    rtl::TQuery q;
    q.DatabaseName = "Data_Base";
    // The customer is looked up in its own state, whatever its city's row says.
    q.SQL.SetText("SELECT /*PRG #9001*/ PD.SEQUENCIAL_PEDIDO,\n"
                  "       PD.CODIGO_EMPRESA,\n"
                  "       CL.CODIGO_CLIENTE,\n"
                  "       CL.CGC,\n"
                  "       CL.UF,\n"
                  "       SUBSTR(RPAD(nvl(CL.NOME_FANTAZIA, ' '), 22, ' '), 1, 22) NOME_FANTASIA,\n"
                  "       CL.TIPO_PESSOA,\n"
                  "       COUNT(1) OVER() TOTAL\n"
                  "  FROM MORVA_FIN.CLIENTE CL, MORVA_VEN.PEDIDO PD,\n"
                  "       MORVA_VEN.CATEGORIA_PEDIDO CP, MORVA_VEN.ROMANEIO R\n"
                  " WHERE CL.CODIGO_CLIENTE = PD.CODIGO_CLIENTE\n"
                  "   AND CP.SEQUENCIAL_CATEGORIA_PEDIDO = PD.SEQUENCIAL_CATEGORIA_PEDIDO\n"
                  "   AND R.SEQUENCIAL_ROMANEIO = PD.SEQUENCIAL_ROMANEIO\n"
                  "   AND NVL(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 1) = 1\n"
                  "   AND (  ( (R.LOCAL_EXPEDICAO = 'M')  and (PD.LOCAL_EXPEDICAO = 'L') ) OR\n"
                  "(R.LOCAL_EXPEDICAO <> 'M')  )\n"
                  "   AND PD.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO\n"
                  " ORDER BY PD.SEQUENCIAL_PEDIDO");
    // Orders whose category turns consultation off are left out. In a list with shipping place "M"
    // only the orders marked "L" are consulted; in a list with another place the order's own mark
    // does not matter.
    q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio);
    q.Open();
    if (q.IsEmpty()) {
        // romaneioExigeConsulta does not filter by shipping place, so this case can be reached. It
        // counts as a concluded check with nobody blocked.
        adicionaLinhaResultado("NÃO EXISTEM PEDIDOS PARA CONSULTAR", rtl::clBlack);
        consultaConcluida = true;
        return;
    }
    // The window function repeats the full row count on each row, so the bar gets its maximum from
    // the first row, before the others are fetched.
    barraProgressoConsulta->SetMax(q.FieldByName("TOTAL")->AsInteger());
    lblConsultandoRomaneio->SetCaption("Consultando o Romaneio... " + rtl::FloatToStr(romaneio));
    adicionaLinhaResultado(kBorda, rtl::clBlack);
    adicionaLinhaResultado("| PEDIDO | CLIENTE                       | SITUAÇÃO SEFAZ  |  BLOQUEADO |",
                           rtl::clBlack);
    adicionaLinhaResultado(kBorda, rtl::clBlack);

    // Collects the codes of blocked customers separated by a carriage return: 15 and then 27 give
    // "15", a return and "27". It is called once per order, so a customer with two blocked orders
    // can appear twice.
    const auto bloqueia = [this](const std::string& codigo) {
        bloqueado = true;
        sMsg += sMsg.empty() ? codigo : "\r" + codigo;
    };

    // The orders are read first: the writes below end the session's reading of the selection.
    struct Linha {
        double pedido, cliente, empresa;
        std::string codigo, cgc, uf, fantasia, tipoPessoa;
    };
    std::vector<Linha> linhas;
    for (; !q.Eof(); q.Next())
        linhas.push_back(
            {q.FieldByName("SEQUENCIAL_PEDIDO")->AsFloat(), q.FieldByName("CODIGO_CLIENTE")->AsFloat(),
             q.FieldByName("CODIGO_EMPRESA")->AsFloat(), q.FieldByName("CODIGO_CLIENTE")->AsString(),
             q.FieldByName("CGC")->AsString(), q.FieldByName("UF")->AsString(),
             q.FieldByName("NOME_FANTASIA")->AsString(), q.FieldByName("TIPO_PESSOA")->AsString()});
    q.Close();
    // Customers blocked during this run. Without this set, the block just written would be read
    // back as an old one when the customer's next order comes up.
    std::set<double> bloqueadosAgora;
    for (const Linha& l : linhas) {
        barraProgressoConsulta->StepBy(1);
        const double pedido = l.pedido;
        const double cliente = l.cliente;
        const std::string& codigo = l.codigo;
        const std::string& cgc = l.cgc;
        // The customer cell is eight characters of code, a hyphen and the name that the query pads
        // or cuts to 22, which makes 31 characters and keeps the columns under the heading.
        const std::string prefixo = "|" + Inteiro8(pedido) + "|" + Inteiro8(cliente) + "-" + l.fantasia + "|";

        // A failure to read the history ends the check (the error window reports it). A block this
        // check wrote itself does not stop the customer's other orders from being consulted.
        if (bloqueadosAgora.count(cliente) == 0 && tipoUltimoBloqueioCliente(cliente) == "B") {
            adicionaLinhaResultado(prefixo + " NAO CONSULTADO  |     SIM    |", rtl::clRed);
            bloqueia(codigo);
            continue;
        }
        // Only customers of type "J" are looked up. The others are marked "H" and shown as enabled
        // without a registry call or an occurrence.
        if (l.tipoPessoa != "J") {
            gravaSituacaoSefazPedido("H", pedido);
            adicionaLinhaResultado(prefixo + " HABILITADO      |     NÃO    |", rtl::clGreen);
            continue;
        }
        std::string resposta;
        try {
            const int resultado = _F_SEFAZ->ConsultaCNPJ(l.empresa, cgc, l.uf);
            // The raw reply is taken before the result is examined, so even an answer that could
            // not be interpreted is kept with the occurrence.
            resposta = _F_SEFAZ->Cadastro().XML;
            switch (resultado) {
            case kCadastroHabilitado:
                gravaOcorrenciaCliente(cgc, kHistoricoConsulta, "Z", resposta, cliente);
                gravaSituacaoSefazPedido("H", pedido);
                adicionaLinhaResultado(prefixo + " HABILITADO      |     NÃO    |", rtl::clGreen);
                break;
            case kCadastroNaoHabilitado:
                gravaOcorrenciaCliente(cgc, kHistoricoConsulta, "Z", resposta, cliente);
                gravaBloqueioCliente(cliente);
                // The customer enters the set only after the block has been written. If that write
                // raises, the order falls to the handler below as not consulted, and the
                // customer's next order is consulted afresh.
                bloqueadosAgora.insert(cliente);
                gravaSituacaoSefazPedido("B", pedido);
                adicionaLinhaResultado(prefixo + " BLOQUEADO       |     SIM    |", rtl::clRed);
                bloqueia(codigo);
                break;
            // An answer outside the enabled and not-enabled cases does not hold the order: it is
            // marked "H", shown as exempt, and the customer is not blocked.
            case kCadastroOutraSituacao:
                gravaOcorrenciaCliente(cgc, kHistoricoConsulta, "Z", resposta, cliente);
                gravaSituacaoSefazPedido("H", pedido);
                adicionaLinhaResultado(prefixo + " ISENTO          |     NÃO    |", rtl::clGreen);
                break;
            case 2:
                gravaOcorrenciaCliente(cgc, kHistoricoConsulta, "Z", resposta, cliente);
                gravaSituacaoSefazPedido("H", pedido);
                // This text has no leading space because it already fills the 17 characters of the
                // situation column.
                adicionaLinhaResultado(prefixo + "UF sem Webservice|     NÃO    |", rtl::clGreen);
                break;
            default:
                // No usable answer: not consulted, never taken as enabled.
                gravaOcorrenciaCliente(cgc, kHistoricoSemConsulta, "Z", resposta, cliente);
                gravaSituacaoSefazPedido("N", pedido);
                adicionaLinhaResultado(prefixo + " NAO CONSULTADO  |     NÃO    |", rtl::clBlack);
                qtdeNaoConsultado += 1;
                break;
            }
        } catch (const std::exception&) {
            adicionaLinhaResultado("***ERRO NA CONSULTA A SEFAZ***", rtl::clRed);
            // An order whose consultation raised counts as not consulted, so the sender asks.
            qtdeNaoConsultado += 1;
            // The order has already been counted, so a failure to mark it is swallowed here and
            // the loop goes on to the next order.
            try {
                gravaSituacaoSefazPedido("N", pedido);
            } catch (const std::exception&) {
            }
        }
    }
    adicionaLinhaResultado(kBorda, rtl::clBlack);
    // Reached only when no exception left the loop. A failure to read the block history, or to
    // mark an order that needs no lookup, is raised outside the inner try and leaves the flag
    // false.
    consultaConcluida = true;
}

// Two permissions are needed: the session's user must hold the release right, and then a login
// must succeed in the second window. A session user without the right, or an error while the login
// window is in use, raises EAbort, whereas a refused or cancelled login returns false, so the
// caller has to test the result too.
bool TF_ExpedicaoNovoConsultaClienteSefaz::validarPedidosSemConsulta() {
    rtl::TQuery q;
    q.DatabaseName = "Data_Base";
    q.SQL.SetText(" SELECT f.libera_pedido_sem_sintegra, f.username \n"
                  "FROM morva_rh.funcionario f\n"
                  "WHERE username =  trim(user)");
    q.Open();
    if (q.IsEmpty() || q.FieldByName("LIBERA_PEDIDO_SEM_SINTEGRA")->AsInteger() != 1) {
        rtl::MessageDlg("Usuário sem permissão para Liberar Romaneio", rtl::mtWarning, {rtl::mbOK});
        throw rtl::EAbort();
    }
    q.Close();
    bool conectou = false;
    try {
        F_ExpedicaoLogin = rtl::New<TF_ExpedicaoLogin>(this);
        F_ExpedicaoLogin->ShowModal();
        // The verdict is copied before the window that holds it is freed.
        conectou = F_ExpedicaoLogin->Conectou;
        rtl::FreeAndNil(F_ExpedicaoLogin);
    } catch (...) {
        if (F_ExpedicaoLogin != nullptr) rtl::FreeAndNil(F_ExpedicaoLogin);
        throw rtl::EAbort();
    }
    return conectou;
}

} // namespace kortavo
