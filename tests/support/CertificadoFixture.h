// The certificate window as the host fills it for one print, against an in-memory database: a
// shipment of n report rows with given texts, the inspection numbers of Q_SIF, the billing method
// of the configuration, and the matrix printer's job open. Header only: the tests that use it link
// the library that holds the print code.
#pragma once

#include "kortavo/certificates/JanelaCertificado.h"
#include "platform/core/DateUtils.h"
#include "platform/data/DBTables.h"
#include "platform/data/FaultInjection.h"
#include "server/Session.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// One report row: the columns a test sets; the others take LinhaCertificado::Padrao.
using LinhaCertificado = std::map<std::string, std::string>;

// Every column any layout reads, with a plain value of the demo shipment.
inline const std::vector<std::pair<std::string, std::string>>& ColunasCertificado() {
    static const std::vector<std::pair<std::string, std::string>> colunas = {
        {"DESCRICAO", "CARNE BOVINA"}, {"PESO", "100"}, {"QUANTIDADE", "10"}, {"NATUREZA_VOLUME", "CAIXA"},
        {"NUMERO_VOLUMES", "10"}, {"EMBALAGEM", "PAPELAO"}, {"NOTAS", "1001"},
        {"CONSIGNATARIO", "CLIENTE A"}, {"DESTINO", "CIDADE A - SP"}, {"REMETENTE", "EMPRESA DEMO"},
        {"EMBARCADOR", "EMPRESA DEMO"}, {"PONTO_EMBARQUE", "SEDE - SP"}, {"CIDADE", "SEDE"},
        {"CODIGO_EMPRESA", "1"}, {"MARCA", "MARCA"}, {"ESTABELECIMENTO_ORIGEM", ""}, {"SIF", "123"},
        {"SIF_EMPRESA", "123"}, {"NOME_FANTASIA", "DEMO"}, {"MEIO_TRANSPORTE", "CAMINHAO ABC1234"},
        {"PLACA_VEICULO", "ABC1234"}, {"PLACAS", "ABC1234"}, {"HORA_LACRE", "08:30"},
        {"NUMERO_LACRE", "L-77"}, {"OBSERVACAO_CERTIFICADO", ""}, {"SEQUENCIAL_PEDIDO", "1"},
        {"SEQUENCIAL_PRODUTO", "1"}, {"producao_validade_produto", ""},
        {"DATA_EMISSAO", "2026-01-20"}};
    return colunas;
}

inline std::string Literal(const std::string& s) {
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// A SELECT over DUAL giving the rows, every column as text but PESO and QUANTIDADE as numbers.
inline std::string SelecaoCertificado(const std::vector<LinhaCertificado>& linhas) {
    std::string sql;
    auto uma = [](const LinhaCertificado& l) {
        std::string s = "SELECT ";
        bool primeira = true;
        for (const auto& [nome, padrao] : ColunasCertificado()) {
            auto it = l.find(nome);
            const std::string v = it != l.end() ? it->second : padrao;
            s += primeira ? "" : ", ";
            primeira = false;
            if (nome == "PESO" || nome == "QUANTIDADE")
                s += "TO_NUMBER(" + Literal(v) + ") " + nome;
            else if (nome == "DATA_EMISSAO")
                s += "TO_DATE(" + Literal(v) + ", 'YYYY-MM-DD') " + nome;
            else
                s += (v.empty() ? std::string("CAST(NULL AS VARCHAR2(400))") : Literal(v)) + " " + nome;
        }
        return s + " FROM DUAL";
    };
    if (linhas.empty()) {
        LinhaCertificado nada;
        return uma(nada) + " WHERE 1 = 0";
    }
    for (std::size_t i = 0; i < linhas.size(); ++i)
        sql += (i ? " UNION ALL " : "") + uma(linhas[i]);
    return sql;
}

class CertificadoFixture : public ::testing::Test {
protected:
    void SetUp() override {
        db = server::Database::memory();
        db->installSchema();
        db->createUser("CERTIFICADO", "senha-teste");
        db->grantRole("MORVA_USER", "CERTIFICADO"); // a user of the library
        sessao = server::Session::connect(db, "CERTIFICADO", "senha-teste");
        sessao->setAutoCommit(true);
        base = rtl::Session().FindDatabase("Data_Base");
        if (base == nullptr) {
            own = std::make_unique<rtl::TDatabase>("Data_Base");
            base = own.get();
        }
        base->SetHandle(sessao->handle());
        base->SetFaultInjector(&spy);
        Metodo("");
    }
    void TearDown() override {
        rtl::SetLocalClock(std::nullopt);
        janela.reset();
        if (base != nullptr) {
            base->SetFaultInjector(nullptr);
            base->SetHandle(nullptr);
        }
        own.reset();
    }

    // The configuration's billing method: "METODO_C" or anything else.
    void Metodo(const std::string& metodo) {
        sessao->execute("DELETE FROM MORVA.CONFIG_MORVA");
        sessao->execute("INSERT INTO MORVA.CONFIG_MORVA (CALCULO_FATURAMENTO) VALUES (:M)",
                        {{"M", metodo.empty() ? server::Value() : server::Value(metodo)}});
    }

    // A fresh window filled as the host fills it: the rows in Q_Relatorio on its first row, the
    // inspection numbers in Q_SIF, the first row's consignee and destination as the print's, the row
    // count, DiversosVerificado cleared and RDprint1's job open.
    host::TF_CertificadoInspecao& Janela(const std::vector<LinhaCertificado>& linhas,
                                         const std::vector<std::string>& sifs = {}) {
        janela = std::make_unique<host::TF_CertificadoInspecao>(nullptr);
        janela->Q_Relatorio->SQL.SetText(SelecaoCertificado(linhas));
        janela->Q_Relatorio->Open();
        std::string sif = "SELECT CAST(NULL AS VARCHAR2(10)) SIF FROM DUAL WHERE 1 = 0";
        for (std::size_t i = 0; i < sifs.size(); ++i)
            sif = (i ? sif + " UNION ALL " : std::string()) + "SELECT " + Literal(sifs[i]) + " SIF FROM DUAL";
        janela->Q_SIF->SQL.SetText(sif);
        janela->Q_SIF->Open();
        if (!janela->Q_Relatorio->IsEmpty()) {
            janela->ConsignatarioInicial = janela->Q_Relatorio->FieldByName("CONSIGNATARIO")->AsString();
            janela->DestinoInicial = janela->Q_Relatorio->FieldByName("DESTINO")->AsString();
        }
        janela->QuantidadeRegistros = static_cast<int>(linhas.size());
        janela->DiversosVerificado = false;
        janela->edVias->SetValue(1);
        janela->RDprint1.Titulo = "Teste";
        janela->RDprint1.OnFinished = [](const rtl::PrintJob&) {};
        janela->RDprint1.Abrir();
        return *janela;
    }

    const rtl::PrintJob& Trabalho() const { return janela->RDprint1.Job(); }

    TestApplication app;
    ScriptedDialogs dialogs;
    std::shared_ptr<server::Database> db;
    std::unique_ptr<server::Session> sessao;
    rtl::TDatabase* base = nullptr;
    std::unique_ptr<rtl::TDatabase> own;
    rtl::FaultInjector spy;
    std::unique_ptr<host::TF_CertificadoInspecao> janela;
};

} // namespace testsupport
