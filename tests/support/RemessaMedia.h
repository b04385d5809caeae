// A shipment in the real tables for the layouts that read it with their own statements: invoices
// (exit notes) of given numbers and customers, one order each, one product per row, and the window
// with those orders in Q_Pedidos, selected in DBGrid2, the graphic printer's job open.
#pragma once

#include "tests/support/CertificadoFixture.h"

#include <map>
#include <string>
#include <vector>

namespace testsupport {

// Turns a list of shipment rows into database records and opens the certificate window over them.
// SetUp adds the records that do not vary, Remessa derives customers, orders, invoices, products
// and items from the rows, and JanelaRemessa opens the window's queries on the result, so they run
// in that order. The order number ties the tables together: it also serves as the invoice's key,
// and ends up in Pedidos and in CLAUSULA_IN.
struct LinhaRemessa {
    int Nota = 3001;
    std::string Cliente = "CLIENTE A";
    double Quantidade = 10;
    double Peso = 100;
};

class RemessaFixture : public CertificadoFixture {
protected:
    void SetUp() override {
        CertificadoFixture::SetUp();
        // Company 1 is deleted before it is inserted, so that exactly one row has that code and
        // the values given here. Shipment 900 names vehicle 7, inserted just before it, and
        // Remessa hangs its orders and invoices on 900.
        for (const char* s :
             {"DELETE FROM MORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA IN (1, 3)",
              "INSERT INTO MORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF, ENDERECO, NUMERO, SIF) "
              "VALUES (1, 'FRIGORIFICO DEMO', 'SEDE', 'SP', 'RUA A', '10', 4521)",
              "INSERT INTO MORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO) VALUES (7, 'CAMINHAO BAU')",
              "INSERT INTO MORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, NUMERO_LACRE, CODIGO_VEICULO, "
              "PLACA_VEICULO, DATA_SAIDA) VALUES (900, 1, 'L-77', 7, 'ABC1234', SYSDATE)"})
            sessao->execute(s);
    }

    // Rows in order; each distinct invoice gets an order of its own (numbered from 100).
    void Remessa(const std::vector<LinhaRemessa>& linhas) {
        // Both maps, and the item counter, start afresh on each call, so a second call on the same
        // database would hand out the same keys again.
        std::map<int, int> pedidos;
        std::map<std::string, int> clientes;
        int item = 0;
        for (const LinhaRemessa& l : linhas) {
            if (!clientes.count(l.Cliente)) {
                // The size is read before the insertion, so the first customer gets 10 and the
                // second 11.
                const int c = 10 + static_cast<int>(clientes.size());
                clientes[l.Cliente] = c;
                sessao->execute("INSERT INTO MORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CIDADE, UF) VALUES "
                                "(:C, :N, :D, 'PR')",
                                {{"C", server::Value(c)}, {"N", server::Value(l.Cliente)},
                                 {"D", server::Value("CIDADE " + l.Cliente)}});
            }
            // The first row of an invoice settles its customer. A later row with the same Nota and
            // another Cliente still creates that customer, but its item joins the existing
            // invoice.
            if (!pedidos.count(l.Nota)) {
                const int p = 100 + static_cast<int>(pedidos.size());
                pedidos[l.Nota] = p;
                // Observacao is read here, so a test sets it before calling Remessa; the same text
                // goes to every order of the call.
                sessao->execute("INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
                                "SEQUENCIAL_ROMANEIO, OBSERVACAO_CERTIFICADO) VALUES (:P, 1, :C, 900, :O)",
                                {{"P", server::Value(p)}, {"C", server::Value(clientes[l.Cliente])},
                                 {"O", Observacao.empty() ? server::Value() : server::Value(Observacao)}});
                // P fills both the invoice key and its order, while the visible invoice number is
                // N: Nota 3001 seen first is stored under key 100.
                sessao->execute("INSERT INTO MORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, CODIGO_CLIENTE, "
                                "CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, SITUACAO, DATA_EMISSAO) "
                                "VALUES (:P, :N, :C, 1, 900, :P, 'G', TRUNC(SYSDATE))",
                                {{"P", server::Value(p)}, {"N", server::Value(l.Nota)},
                                 {"C", server::Value(clientes[l.Cliente])}});
            }
            // One product per row, even when rows are equal: the second row becomes product 1002
            // with code P002 and item 2.
            ++item;
            char codigo[16];
            std::snprintf(codigo, sizeof codigo, "P%03d", item);
            sessao->execute("INSERT INTO MORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_FATURAMENTO, "
                            "ESPECIE_VOLUME, SIF) VALUES (:S, :C, :D, 'CAIXA', '4521')",
                            {{"S", server::Value(1000 + item)}, {"C", server::Value(std::string(codigo))},
                             {"D", server::Value("PRODUTO " + std::to_string(item))}});
            // N is the invoice's key taken from the map, not the number in l.Nota.
            sessao->execute("INSERT INTO MORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
                            "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (:I, :N, :S, :Q, :W)",
                            {{"I", server::Value(item)}, {"N", server::Value(pedidos[l.Nota])},
                             {"S", server::Value(1000 + item)}, {"Q", server::Value(l.Quantidade)},
                             {"W", server::Value(l.Peso)}});
        }
        // The map iterates by invoice number, not by creation. Rows for 3002 and then 3001 get
        // orders 100 and 101, and Pedidos holds 101, 100.
        Pedidos.clear();
        for (const auto& [nota, pedido] : pedidos)
            Pedidos.push_back(pedido);
        // Rows under key 0 are replaced, so the list holds just this shipment's orders.
        sessao->execute("DELETE FROM MORVA.CLAUSULA_IN WHERE CHAVE = 0");
        for (int p : Pedidos)
            sessao->execute("INSERT INTO MORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, :P)", {{"P", server::Value(p)}});
    }

    // The window over the shipment: the host's first rows stand in Q_Relatorio (the layout puts
    // its own statement in place), every order selected in the grid.
    host::TF_CertificadoInspecao& JanelaRemessa() {
        host::TF_CertificadoInspecao& j = Janela({LinhaCertificado{}});
        j.Q_Empresa->SQL.SetText("SELECT 'SEDE - SP' CIDADE, RAZAO_SOCIAL NOME_EMPRESA FROM MORVA_FIS.EMPRESA "
                                 "WHERE CODIGO_EMPRESA = 1");
        j.Q_Empresa->Open();
        j.Q_Pedidos->SQL.SetText("SELECT SEQUENCIAL_PEDIDO, OBSERVACAO_CERTIFICADO FROM MORVA_VEN.PEDIDO "
                                 "ORDER BY SEQUENCIAL_PEDIDO");
        j.Q_Pedidos->Open();
        // The selection needs Q_Pedidos already open; First then makes the lowest order number the
        // current one.
        j.DBGrid2->SelectedRows().SelectAll();
        j.Q_Pedidos->First();
        AbreGrafica(j);
        return j;
    }

    void AbreGrafica(host::TF_CertificadoInspecao& j) {
        j.RDprint2.Titulo = "Teste";
        // An empty handler takes the place of whatever would run when the job finishes, and it is
        // set before the job opens.
        j.RDprint2.OnFinished = [](const rtl::PrintJob&) {};
        j.RDprint2.Abrir();
    }

    // Needs the window to exist, so call it after JanelaRemessa.
    const rtl::PrintJob& Grafica() const { return janela->RDprint2.Job(); }

    std::string Observacao;
    std::vector<int> Pedidos;
};

// n rows of one invoice.
inline std::vector<LinhaRemessa> Linhas(int n, int nota = 3001) {
    // n must not be negative. Linhas(3) gives three default rows of invoice 3001, which Remessa
    // turns into one order with three items.
    std::vector<LinhaRemessa> l(static_cast<std::size_t>(n));
    for (LinhaRemessa& x : l)
        x.Nota = nota;
    return l;
}

} // namespace testsupport
