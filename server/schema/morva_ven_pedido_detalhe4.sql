-- Order header fields: what choosing a representative, customer, category, price table, condition,
-- species, delivery and freight reads that the earlier files do not hold.

-- A representative's link to a customer is live until someone removes it.
ALTER TABLE MORVA_FIN.CLIENTE_REPRESENTANTE ADD (DATA_EXCLUSAO DATE, USUARIO_EXCLUSAO VARCHAR2(30));

-- Customer: purchase-order number in the invoice XML, own freight modality and whether it pays it.
ALTER TABLE MORVA_FIN.CLIENTE ADD (EXIGE_INF_PEDIDO_COMPRA_XML NUMBER(1), CODIGO_MODALIDADE_FRETE NUMBER(2),
  COBRAR_FRETE_VENDA NUMBER(1));

-- The default species of a customer and the principal conditions of a customer situation.
ALTER TABLE MORVA_FIN.ESPECIE_COBRANCA_CLIENTE ADD (PADRAO NUMBER(1));
ALTER TABLE MORVA_FIN.CONDICAO_SITUACAO ADD (PRINCIPAL NUMBER(1));

-- Categories whose invoices take a number reserved beforehand.
ALTER TABLE MORVA_VEN.CATEGORIA_PEDIDO ADD (UTILIZA_NUMERACAO_NF_RESERVADA NUMBER(1));

-- Entry invoices an order may name as the returned one.
ALTER TABLE MORVA_MAT.NOTA_ENTRADA ADD (SITUACAO VARCHAR2(1), CODIGO_CLIENTE NUMBER(10),
  SEQUENCIAL_CATEGORIA_ENTRADA NUMBER(10), ESPECIE VARCHAR2(5), DATA_EMISSAO DATE);
ALTER TABLE MORVA_MAT.CATEGORIA_NOTA_ENTRADA ADD (SOLICITAR_BOLETIM_OCORRENCIA NUMBER(1));

-- Outgoing electronic invoices by the invoice they stand for.
ALTER TABLE MORVA_NFE.NOTA_FISCAL ADD (SEQUENCIAL_NOTA NUMBER(10), TIPO_DOCUMENTO NUMBER(1));

-- A customer's commercial section carries the price table of its orders.
ALTER TABLE MORVA_VEN.SECAO_COMERCIAL_CLIENTE ADD (SEQUENCIAL_TABELA_PRECO NUMBER(10));

-- Ports of origin by state, and what the delivery-place lookup shows of a place.
ALTER TABLE MORVA_VEN.PORTO ADD (UF VARCHAR2(2));
ALTER TABLE MORVA_FIN.LOCAL_ENTREGA ADD (NUMERO_MATRICULA VARCHAR2(20), CNPJ_COBRANCA VARCHAR2(20),
  RAZAO_SOCIAL VARCHAR2(100));

-- Transfer orders of production and the sales order each one generated.
CREATE TABLE MORVA_PCP.ORDEM_TRANSFERENCIA (
  ID_ORDEM_TRANSFERENCIA    NUMBER(10) PRIMARY KEY,
  TRANSF_SEQUENCIAL_PEDIDO  NUMBER(10)
);

-- What the libraries' users may do here, through the application role.
GRANT SELECT, INSERT, UPDATE, DELETE ON MORVA_PCP.ORDEM_TRANSFERENCIA TO MORVA_USER;
