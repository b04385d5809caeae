// TF_LiberacaoPrecoProduto: the release sheet. For one company, representative, customer, price
// table, condition and period it lists the default products and the products already released,
// and writes each row as a release, committed on its own, as soon as it posts.
#pragma once

#include "components/NumEdit.h"
#include "kortavo/framework/C_Form5.h"
#include "platform/data/DBTables.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/cxGrid.h"

#include <memory>
#include <string>

namespace kortavo {

// Groups the controls, queries and event handlers of a window that edits rows in a grid under a
// header of filters. Queries, data sources and the update SQL are owned through unique_ptr, while
// the controls are raw pointers with no initial value, so none may be read before it has been
// assigned. Dataset hooks follow the life of a product row, from opening through insert and scroll
// to post. The private helpers and handlers share the numbers at the end, which start at 0, so
// their values depend on which handlers have already run.
class TF_LiberacaoPrecoProduto : public TF_Single_Form5 {
public:
    explicit TF_LiberacaoPrecoProduto(rtl::TComponent* owner);
    ~TF_LiberacaoPrecoProduto() override;
    std::string ClassName() const override { return "TF_LiberacaoPrecoProduto"; }

    // Header.
    std::unique_ptr<rtl::TQuery> QEmpresa;
    // Members are destroyed in reverse order, so this data source goes before the query declared
    // above it. Keep a data source below the dataset it may point to.
    std::unique_ptr<rtl::TDataSource> DS_Empresa;
    rtl::TPanel* Panel2;
    rtl::TDBLookupComboBox* dblEmpresa;
    morva::TNumEdit* NumEdit1;
    rtl::TSpeedButton* SpeedButton2;
    rtl::TLabel* Label2;
    morva::TNumEdit* NumEdit2;
    rtl::TSpeedButton* SpeedButton8;
    rtl::TLabel* Label5;
    // Despite the name this is a plain TEdit, as is NumEdit4, unlike NumEdit1 and NumEdit2. Its
    // content is text and has to be converted wherever a number is needed.
    rtl::TEdit* NumEdit3;
    rtl::TSpeedButton* SpeedButton3;
    rtl::TLabel* Label6;
    rtl::TEdit* NumEdit4;
    rtl::TSpeedButton* SpeedButton4;
    rtl::TLabel* Label9;
    rtl::TDateTimePicker* AdrockDateTimeEdit1;
    rtl::TDateTimePicker* AdrockDateTimeEdit2;
    rtl::TCheckBox* CheckBox1;
    rtl::TSpeedButton* b_execute;
    rtl::TMenuItem* Execute1;

    // Product grid.
    std::unique_ptr<rtl::TQuery> Q_Produtos;
    std::unique_ptr<rtl::TUpdateSQL> UPD_Produtos;
    // Declared last of the three so that it is destroyed first, then the update SQL, then the
    // query.
    std::unique_ptr<rtl::TDataSource> DS_Produtos;
    rtl::TcxGrid* cxGrid1;
    rtl::TcxGridDBTableView* DTVProduto;
    rtl::TcxGridColumn* DTVProdutoCODIGO_PRODUTO;
    rtl::TcxGridColumn* DTVProdutoDESCRICAO;
    rtl::TcxGridColumn* DTVProdutoPESO_MINIMO;
    rtl::TcxGridColumn* DTVProdutoPRECO_ANTERIOR;
    rtl::TcxGridColumn* DTVProdutoPRECO_LIBERADO;
    rtl::TcxGridColumn* DTVProdutoVENDA_LIBERADA;
    rtl::TcxGridColumn* DTVProdutoALTERA_COMISSAO;
    rtl::TcxGridColumn* DTVProdutoCOMISSAO;
    rtl::TSpeedButton* B_Adiciona;
    rtl::TSpeedButton* B_Exclui;
    rtl::TSpeedButton* b_produtos;
    rtl::TPopupMenu* PopupMenu1;
    rtl::TMenuItem* Incluir1;
    rtl::TMenuItem* Excluir1;
    rtl::TMenuItem* ProdutosPadrao1;
    rtl::TPanel* Panel1;

    std::unique_ptr<rtl::TQuery> Q_Entidade;
    std::unique_ptr<rtl::TQuery> Q_Parametros;
    std::unique_ptr<rtl::TQuery> Q_PermissaoUsuario;
    std::unique_ptr<rtl::TQuery> Q_Atualiza;

    void FormCreate(rtl::TObject* Sender) override;
    void FormShow(rtl::TObject* Sender) override;
    void FormKeyUp(rtl::TObject* Sender, rtl::Word& Key, rtl::TShiftState Shift);
    void B_SairClick(rtl::TObject* Sender) override;
    void NumEdit1Exit(rtl::TObject* Sender);
    void NumEdit2Exit(rtl::TObject* Sender);
    void NumEdit3Exit(rtl::TObject* Sender);
    void NumEdit4Exit(rtl::TObject* Sender);
    // Not tied to one numbered edit, so Sender is what tells the source apart. Key comes by
    // reference, and a change made here is seen by the caller.
    void NumEditKeyDown(rtl::TObject* Sender, rtl::Word& Key, rtl::TShiftState Shift);
    void SpeedButton2Click(rtl::TObject* Sender);
    void SpeedButton8Click(rtl::TObject* Sender);
    void SpeedButton3Click(rtl::TObject* Sender);
    void SpeedButton4Click(rtl::TObject* Sender);
    void b_executeClick(rtl::TObject* Sender);
    void b_produtosClick(rtl::TObject* Sender);
    void B_AdicionaClick(rtl::TObject* Sender);
    void B_ExcluiClick(rtl::TObject* Sender);
    void CheckBox1Click(rtl::TObject* Sender);
    void AdrockDateTimeEdit2Exit(rtl::TObject* Sender);
    void dblEmpresaClick(rtl::TObject* Sender);
    void Q_ProdutosBeforeOpen(rtl::TDataSet* DataSet);
    void Q_ProdutosAfterOpen(rtl::TDataSet* DataSet);
    void Q_ProdutosAfterInsert(rtl::TDataSet* DataSet);
    void Q_ProdutosAfterScroll(rtl::TDataSet* DataSet);
    void Q_ProdutosBeforePost(rtl::TDataSet* DataSet);
    void DTVProdutoKeyDown(rtl::TObject* Sender, rtl::Word& Key, rtl::TShiftState Shift);
    void DTVProdutoFocusedItemChanged(rtl::TcxCustomGridTableView* Sender,
                                      rtl::TcxGridColumn* APrevFocusedItem, rtl::TcxGridColumn* AFocusedItem);
    void DTVProdutoCODIGO_PRODUTOPropertiesButtonClick(rtl::TObject* Sender, int AButtonIndex);
    // Runs once a typed code is in the row.
    void DTVProdutoCODIGO_PRODUTOPropertiesValidate(rtl::TObject* Sender);
    // Returns nothing, so a refusal can only travel back through the reference parameters. The
    // validation of the product code above receives just the sender and has no such channel.
    void DTVProdutoPESO_MINIMOPropertiesValidate(rtl::TObject* Sender, rtl::Variant& DisplayValue,
                                                 std::string& ErrorText, bool& Error);

    // The company of the box; 0 for "<Todas>".
    double Empresa() const;

private:
    void CarregaProduto();
    void LeParametros();
    bool AcordoQuantidade() const;
    // Representative, customer, table and one company chosen.
    bool Escolhido() const;
    void AjustaPesoMinimo();
    void FaixasDaPlanilha(double precoAnterior, double precoLiberado);
    // The last parameter is a pointer to a member with the signature of NumEdit1Exit to
    // NumEdit4Exit, which lets one search routine serve several edits. It has to be called on an
    // object, as in (this->*saida)(edit). The three int parameters stand side by side, so swapping
    // two of them still compiles.
    void Pesquisa(rtl::TCustomEdit* edit, const std::string& sql, int resultado, int coluna, int operador,
                  void (TF_LiberacaoPrecoProduto::*saida)(rtl::TObject*));

    // Codes and sequence numbers are held as double, which is exact for whole numbers up to 2^53.
    // All start at 0, so a 0 here cannot be told apart from a value not yet filled in.
    double v_codigo_representante = 0;
    double v_codigo_cliente = 0;
    double v_sequencial_tabela_preco = 0;
    double v_sequencial_condicao_pagamento = 0;
    double v_codigo_empresa = 0;
    double v_variacao_unidade_vendida = 0;
    double v_fora_alcada = 0;
};

extern TF_LiberacaoPrecoProduto* F_LiberacaoPrecoProduto;

} // namespace kortavo
