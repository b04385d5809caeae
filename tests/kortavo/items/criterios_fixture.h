// The item's criterion, export and reservation windows: the header window's fixture with a small
// item window over its item dataset (the base save, the item back in edit), the tab parts on it,
// and cold-store stock of the demo's boxed product.
#pragma once

#include "kortavo/items/ItemPedidoExpedicao.h"
#include "tests/kortavo/orders/detalhe_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace kortavo::testing {

// The item window as the tab parts see it: no dataset of its own, the header window's items.
class ItemFalso : public TF_DetailGrid5, public IItemPedidoJanela {
public:
    ItemFalso(rtl::TComponent* owner, TF_DigitacaoPedidoDetalhe& cabecalho)
        : TF_DetailGrid5(owner), cabecalho_(cabecalho) {
        SetName("F_DigitacaoPedidoDetalheProduto");
        paginas = new rtl::TPageControl(this);
        paginas->SetName("PageControl1");
        paginas->SetParent(this);
        abaCriterio = new rtl::TTabSheet(this);
        abaCriterio->SetName("TabSheet2");
        abaCriterio->SetPageControl(paginas);
        abaExportacao = new rtl::TTabSheet(this);
        abaExportacao->SetName("TabSheetExport");
        abaExportacao->SetPageControl(paginas);
        MainTable = cabecalho.Q_Item_Pedido.get();
        partes = new TItemPedidoExpedicao(this, *this, abaCriterio, abaExportacao);
    }
    rtl::TForm& JanelaItem() override { return *this; }
    rtl::TQuery& ItemPedido() override { return *cabecalho_.Q_Item_Pedido; }
    rtl::TDataSet& PedidoDoItem() override { return *F_DigitacaoPedido->MainTable; }
    void GravaItemAntes() override {
        ++gravacoes;
        rtl::TQuery& i = ItemPedido();
        if (i.State() != rtl::dsInsert && i.State() != rtl::dsEdit) return;
        Grava();
        Altera();
    }
    rtl::TPageControl* paginas;
    rtl::TTabSheet* abaCriterio;
    rtl::TTabSheet* abaExportacao;
    TItemPedidoExpedicao* partes;
    int gravacoes = 0;

private:
    TF_DigitacaoPedidoDetalhe& cabecalho_;
};

class CriteriosFixture : public DetalheFixture {
protected:
    void SetUp() override {
        DetalheFixture::SetUp();
        // The demo items took the first keys by hand.
        while (Valor("SELECT MORVA_VEN.SQ_ITEM_PEDIDO.NEXTVAL FROM DUAL").asReal() < 50) {
        }
        Valor("UPDATE MORVA_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = 'U' WHERE SEQUENCIAL_ITEM_PEDIDO = 2");
        Valor("UPDATE MORVA_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = 'P' WHERE SEQUENCIAL_ITEM_PEDIDO = 1");
    }

    // Chamber 10 open for sale with two addresses, chamber 11 closed; pallets of product 2 (the
    // boxed one): 512 with 4 boxes, 1200 with 5, 7 with 3, oldest first; 900 with 2 in chamber 11.
    void Estoque() {
        Valor("INSERT INTO MORVA_MAT.CAMARA (ID_CAMARA, DESCRICAO, CODIGO_CAMARA, NAO_DISPONIVEL_VENDA) "
              "VALUES (10, 'Câmara 10', 10, 0)");
        Valor("INSERT INTO MORVA_MAT.CAMARA (ID_CAMARA, DESCRICAO, CODIGO_CAMARA, NAO_DISPONIVEL_VENDA) "
              "VALUES (11, 'Câmara 11', 11, 1)");
        Valor("INSERT INTO MORVA_MAT.ENDERECO_ALMOXARIFADO VALUES (100, 1, 10, 'Rua A-01')");
        Valor("INSERT INTO MORVA_MAT.ENDERECO_ALMOXARIFADO VALUES (101, 1, 10, 'Rua A-02')");
        Valor("INSERT INTO MORVA_MAT.ENDERECO_ALMOXARIFADO VALUES (110, 1, 11, 'Rua B-01')");
        int caixa = 1;
        for (const auto& [pallet, caixas, endereco, dias] : std::vector<std::tuple<int, int, int, int>>{
                 {512, 4, 100, 5}, {1200, 5, 101, 4}, {7, 3, 100, 3}, {900, 2, 110, 6}}) {
            Valor("INSERT INTO MORVA_PCP.PALLET (ID_PALLET, ID_CAMARA, ID_ENDERECO_ALMOXARIFADO, "
                  "SEQUENCIAL_PRODUTO, SITUACAO) VALUES (:P, 10, :E, 2, 'C')",
                  {{"P", pallet}, {"E", endereco}});
            for (int i = 0; i < caixas; ++i, ++caixa)
                Valor(
                    "INSERT INTO MORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, "
                    "DATA_PRODUCAO, ID_PALLET, QUANTIDADE) VALUES (:C, :N, 2, SYSDATE - :D, :P, 1)",
                    {{"C", caixa}, {"N", "CX" + std::to_string(caixa)}, {"D", dias}, {"P", pallet}});
        }
    }

    // The stored order 1001 shown, its item locked in edit in the small item window.
    void NoItem(int item, const std::function<void(ItemFalso&, DetalheEspiao&)>& script) {
        Lista();
        Altera(1001, [&](DetalheEspiao& d) {
            ASSERT_TRUE(d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", item));
            auto* janelaItem = rtl::New<ItemFalso>(&d, d);
            janelaItem->Altera();
            script(*janelaItem, d);
            if (d.Q_Item_Pedido->State() != rtl::dsBrowse) d.Q_Item_Pedido->Cancel();
            d.Q_Item_Pedido->CancelUpdates();
            rtl::Free(janelaItem);
            d.B_SairClick(d.B_Sair);
        });
    }

    int Conta(const std::string& tabela, const std::string& where) {
        return static_cast<int>(Valor("SELECT COUNT(*) FROM " + tabela + " WHERE " + where).asReal());
    }
};

} // namespace kortavo::testing
