// The main job's load list: a closed demo order put on a new load list through the window that
// "&Gerar Romaneio" opens by class name, the registry check of its customer against the host's
// stand-in gateway, and the list sent to shipping. The windows are reached by component names.
#include "host/ConduzDemo.h"
#include "host/Demonstracao.h"
#include "host/PecasJanela.h"
#include "host/Roteiro.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ModalDriver.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/StdCtrls.h"

#include <string>
#include <vector>

namespace host {

namespace {

using GeraRomaneioFn = void(const std::string&, const std::vector<double>&);

std::string Texto(const server::Value& v) {
    if (v.isNull()) return "";
    if (v.kind() == server::Value::Kind::Text) return v.asText();
    return std::to_string(v.asInteger());
}

// Drives the load-list window and the registry check while they are modal, answers their
// questions, and hands everything else back to the host's own responder and driver.
class ConduzRomaneio : public ConduzDemo {
public:
    ConduzRomaneio(double pedido, Transcricao& t) : ConduzDemo(t), pedido_(pedido) {}

    void Run(rtl::TCustomForm& janela) override {
        t_.Linha("janela: " + janela.Name() + " \"" + janela.Caption() + "\" (" + janela.ClassName() + ")");
        if (janela.Name() == "F_AdicionaPedidoRomaneio" ||
            janela.Name() == "F_AdicionaPedidoRomaneioCarregamento")
            return Romaneio(janela);
        if (janela.Name() == "F_ExpedicaoNovoConsultaClienteSefaz") return Consulta(janela);
        Passa(janela);
    }

    rtl::DialogAnswer Answer(const rtl::DialogRequest& pedido) override {
        if (pedido.Text == "Deseja gerar um novo romaneio? ") {
            t_.Linha("pergunta: \"" + pedido.Text + "\" -> Sim");
            return {rtl::mrYes, {}};
        }
        // The step answers its own window's messages; any other question is declined.
        if (pedido.Buttons.Contains(rtl::mbYes)) {
            t_.Linha("pergunta: \"" + pedido.Text + "\" -> Não");
            return {rtl::mrNo, {}};
        }
        t_.Linha("mensagem: \"" + pedido.Text + "\"");
        return {rtl::mrOk, {}};
    }

    bool enviado = false;

private:
    void Romaneio(rtl::TCustomForm& janela) {
        auto& grid = Peca<rtl::TDBGrid>(janela, "DBGrid1");
        rtl::TDataSet* pendentes = grid.DataSource()->DataSet();
        t_.Linha("pedidos pendentes na grade: " + std::to_string(pendentes->RecordCount()));
        // The row is chosen as a script's step chooses it.
        const std::string passo =
            "seleciona DBGrid1 SEQUENCIAL_PEDIDO=" + std::to_string(static_cast<long long>(pedido_));
        std::string motivo;
        if (!ExecutaAcao(janela, passo, motivo)) {
            t_.Falha("o pedido " + std::to_string(static_cast<long long>(pedido_)) +
                     " não está na grade de pendentes (" + motivo + ")");
            janela.SetModalResult(rtl::mrCancel);
            return;
        }
        t_.Linha(passo + ": a linha do pedido " + pendentes->FieldByName("NUMERO_PEDIDO")->AsString() + " (" +
                 pendentes->FieldByName("FANTASIA")->AsString() + "); clica \">\"");
        Peca<rtl::TSpeedButton>(janela, "b_Adiciona").Click();
        t_.Linha(Peca<rtl::TGroupBox>(janela, "GroupBox2").Caption() + ": " +
                 Peca<rtl::TLabel>(janela, "Label4").Caption() + " pedido(s), peso " +
                 Peca<rtl::TLabel>(janela, "Label5").Caption());
        auto& enviar = Peca<rtl::TSpeedButton>(janela, "b_enviar");
        if (!enviar.Enabled()) {
            t_.Falha("o romaneio não ficou pronto para envio");
            janela.SetModalResult(rtl::mrCancel);
            return;
        }
        Peca<rtl::TEdit>(janela, "Edit1").SetText("Romaneio da demonstração");
        t_.Linha("observações: \"Romaneio da demonstração\"; clica \"" + enviar.Caption() + "\"");
        enviar.Click();
        enviado = !enviar.Enabled() && Peca<rtl::TGroupBox>(janela, "GroupBox2").Caption() == "Romaneio";
        t_.Linha(enviado ? "romaneio enviado; a janela fecha" : "o envio não terminou");
        janela.SetModalResult(rtl::mrOk);
    }

    void Consulta(rtl::TCustomForm& janela) {
        t_.Linha(Peca<rtl::TLabel>(janela, "lblConsultandoRomaneio").Caption());
        const auto& texto = Peca<rtl::TRichEdit>(janela, "redtResultado");
        for (const rtl::TRichLine& l : texto.Lines()) {
            const char* cor = l.Color == rtl::clRed     ? "vermelho"
                              : l.Color == rtl::clGreen ? "verde"
                                                        : "preto";
            t_.Linha("  " + l.Text + "  [" + cor + "]");
        }
        t_.Linha("clica \"" + Peca<rtl::TSpeedButton>(janela, "B_Sair").Caption() + "\"");
        Peca<rtl::TSpeedButton>(janela, "B_Sair").Click();
    }

    double pedido_;
};

} // namespace

void DemoRomaneio(Demonstracao& d) {
    d.t.Linha("romaneio: \"&Gerar Romaneio\" com um pedido fechado, consulta Sefaz e envio para expedição");
    // The host's own preparation and read-back, through its own session.
    server::Session& s = Preparo(d);
    // The demo order goes on a new list in every run: an earlier run's list lets it go first.
    const double pedido = 1001;
    s.execute("UPDATE MORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL, ORDEM_CARREGAMENTO = 0, "
              "SITUACAO_SEFAZ_EXPEDICAO = NULL WHERE SEQUENCIAL_PEDIDO = :P",
              {{"P", pedido}});
    // The customer is a legal entity, so the check consults the registry.
    s.execute(
        "UPDATE MORVA_FIN.CLIENTE SET TIPO_PESSOA = 'J' WHERE CODIGO_CLIENTE = (SELECT CODIGO_CLIENTE FROM "
        "MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P) AND TIPO_CLIENTE = 'J'",
        {{"P", pedido}});
    // The check consults the customer in its own state: a demo customer without one takes its city's.
    s.execute(
        "UPDATE MORVA_FIN.CLIENTE C SET UF = (SELECT CI.UF FROM MORVA_FIN.CIDADE CI WHERE CI.CODIGO_CIDADE = "
        "C.CODIGO_CIDADE) WHERE C.UF IS NULL AND C.CODIGO_CLIENTE = (SELECT CODIGO_CLIENTE FROM "
        "MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P)",
        {{"P", pedido}});
    s.execute("COMMIT");
    const auto ocorrencias = [&] {
        return s.execute("SELECT COUNT(*) FROM MORVA_FIN.OCORRENCIA_CLIENTE")
            .result.rows.at(0)
            .at(0)
            .asInteger();
    };
    const auto antes = ocorrencias();
    // A read of the host's session keeps its transaction open: ended here, so the library's
    // writes meet no lock.
    s.execute("COMMIT");
    if (!d.gatewayCadastro) d.t.Linha("atenção: o substituto local do gateway de cadastro não está ativo");
    d.t.Linha("pedido " + std::to_string(static_cast<long long>(pedido)) +
              " selecionado na lista de pedidos; abre a janela da classe TF_AdicionaPedidoRomaneio");

    auto* gera = d.kortavo->Simbolo<GeraRomaneioFn>("_ZN7kortavo12GeraRomaneioERKNSt7__cxx1112basic_"
                                                    "stringIcSt11char_traitsIcESaIcEEERKSt6vectorIdSaIdEE");
    ConduzRomaneio conduz(pedido, d.t);
    try {
        gera("TF_AdicionaPedidoRomaneio", {pedido});
    } catch (const std::exception& e) {
        d.sessao->rollback();
        d.t.FalhaOuRecusa(std::string("o romaneio parou: ") + e.what());
        return;
    }
    d.sessao->commit();
    s.execute("COMMIT");
    const auto r =
        s.execute("SELECT P.SEQUENCIAL_ROMANEIO, P.ORDEM_CARREGAMENTO, P.SITUACAO_SEFAZ_EXPEDICAO, "
                  "R.EXPEDIDO, R.OBSERVACOES FROM MORVA_VEN.PEDIDO P LEFT JOIN MORVA_VEN.ROMANEIO R "
                  "ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO WHERE P.SEQUENCIAL_PEDIDO = :P",
                  {{"P", pedido}});
    const auto& linha = r.result.rows.at(0);
    d.t.Linha("romaneio " + Texto(linha[0]) + ": EXPEDIDO = " + Texto(linha[3]) + ", observações \"" +
              Texto(linha[4]) + "\"; pedido na ordem " + Texto(linha[1]) + ", situação Sefaz \"" +
              Texto(linha[2]) + "\"");
    const auto novas = ocorrencias() - antes;
    const auto resposta =
        s.execute("SELECT NOME_ARQUIVO, LENGTH(ARQUIVO) FROM MORVA_FIN.OCORRENCIA_CLIENTE WHERE "
                  "SEQUENCIAL_OCORRENCIA_CLIENTE = (SELECT MAX(SEQUENCIAL_OCORRENCIA_CLIENTE) FROM "
                  "MORVA_FIN.OCORRENCIA_CLIENTE)");
    if (novas > 0 && !resposta.result.rows.empty())
        d.t.Linha("ocorrência do cliente gravada: " + Texto(resposta.result.rows[0][0]) +
                  ", resposta da Sefaz com " + Texto(resposta.result.rows[0][1]) + " caracteres");
    // Only the host's stand-in answers as the demonstration expects; a real gateway's answer is shown.
    if (!d.gatewayCadastro) return;
    if (!conduz.enviado || Texto(linha[3]) != "1") d.t.FalhaSalvoSoLeitura("o romaneio não foi enviado para expedição");
    if (Texto(linha[1]) != "1") d.t.FalhaSalvoSoLeitura("o pedido não ficou na ordem de carregamento 1");
    if (Texto(linha[2]) != "H") d.t.FalhaSalvoSoLeitura("a situação Sefaz do pedido não é \"H\"");
    if (novas <= 0) d.t.FalhaSalvoSoLeitura("a consulta não gravou a ocorrência do cliente");
}

} // namespace host
