// TSelecaoReserva: what the box and pallet selection windows share: the selection query whose
// flag is edited only in memory, the search by number, marking every row the grid shows, and the
// reservation button in place of the save.
#pragma once

#include "kortavo/framework/C_DetailGrid5.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/cxGrid.h"

#include <memory>
#include <string>

namespace kortavo {

class TItemPedidoExpedicao;

// The tables and conditions of a box of the product (:sequencial_produto) that can still be
// reserved: in stock, past its incubation, of a main product, on a stored or incoming pallet in a
// chamber open for sale other than the separation chamber, its pallet neither in separation nor
// reserved, the box not reserved. Aliases: LE box, PR product, PA pallet, EA address, CA chamber.
std::string TabelasCaixaDisponivel();
std::string CondicoesCaixaDisponivel();
// The box's date: printed, else labelled, else produced.
std::string DataCaixa();

class TSelecaoReserva : public TF_DetailGrid5 {
public:
    ~TSelecaoReserva() override;

    std::unique_ptr<rtl::TQuery> Q_Selecao;
    std::unique_ptr<rtl::TUpdateSQL> Upd_Selecao; // no statements: the flag stays in memory
    std::unique_ptr<rtl::TDataSource> DS_Selecao;
    std::string SQL_Original;
    rtl::TEdit* Word_Search;
    rtl::TSpeedButton* B_Pesquisa;
    rtl::TSpeedButton* b_SelecionarTodos;
    rtl::TSpeedButton* b_DesmarcarTodos;
    rtl::TcxGrid* cxGridSelecao;
    rtl::TcxGridDBTableView* cxGridSelecaoDBTV;

    // Reopens the selection for the item's product.
    void AbreSelecao(double sequencialProduto);

    void FormCreate(rtl::TObject* Sender) override;
    void FormKeyPress(rtl::TObject* Sender, char& Key) override;
    void B_PesquisaClick(rtl::TObject* Sender);
    void Word_SearchKeyDown(rtl::TObject* Sender, rtl::Word& Key, rtl::TShiftState Shift);
    void b_SelecionarTodosClick(rtl::TObject* Sender);
    void b_DesmarcarTodosClick(rtl::TObject* Sender);

protected:
    // corpo: the statement up to its conditions; ordem: its grouping and order, after any filter.
    TSelecaoReserva(rtl::TComponent* owner, TItemPedidoExpedicao& item, const std::string& nome,
                    const std::string& legenda, const std::string& legendaPesquisa, std::string chave,
                    std::string corpo, std::string filtro, std::string ordem);
    rtl::TcxGridColumn* Coluna(const std::string& campo, const std::string& titulo);
    // The rows marked, in query order.
    template <class F> void ParaCadaMarcada(F&& visita) {
        rtl::TQuery& q = *Q_Selecao;
        for (q.First(); !q.Eof(); q.Next())
            if (q.FieldByName("SELECIONADO")->AsFloat() == 1 && !visita(q)) break;
    }
    // One reservation row, written and committed at once.
    static void Insere(const std::string& bloco, const std::string& campo, const rtl::Variant& valor,
                       double item, const rtl::Variant& quantidade = rtl::Variant::Null());

    TItemPedidoExpedicao& item_;

private:
    void MarcaTodos(int valor);
    std::string chave_, corpo_, filtro_, ordem_;
    double produto_ = 0;
};

} // namespace kortavo
