-- Columns the sales parameters read from reference tables that order entry creates: the
-- warehouse's name and the price table's code.

ALTER TABLE MORVA_MAT.ALMOXARIFADO ADD (
  NOME  VARCHAR2(200)
);

ALTER TABLE MORVA_VEN.TABELA_PRECO ADD (
  CODIGO_TABELA_PRECO  VARCHAR2(30)
);
