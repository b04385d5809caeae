-- A price table's type is a two-letter code ("CA" per condition, "CO" per condition item, "UN" one
-- price for every condition); earlier databases stored "UN" as 'U' in the one-letter column.
ALTER TABLE MORVA_VEN.TABELA_PRECO MODIFY (TIPO_PRECO VARCHAR2(2));
UPDATE MORVA_VEN.TABELA_PRECO SET TIPO_PRECO = 'UN' WHERE TIPO_PRECO = 'U';

-- The sales sector of a region, copied onto each order of that region when it is saved.
ALTER TABLE MORVA_FIN.REGIAO_VENDA ADD (SEQUENCIAL_SETOR_VENDA NUMBER(10));
ALTER TABLE MORVA_VEN.PEDIDO ADD (SEQUENCIAL_SETOR_VENDA NUMBER(10));

-- What the libraries' users may do here, through the application role.
GRANT EXECUTE ON MORVA_FIN.PKG_FINANCEIRO TO MORVA_USER;
