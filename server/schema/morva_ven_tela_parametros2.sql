-- The sales-parameters detail window, second part: the returns-blocking note of a company's row
-- and the cost objects an accounting account may take under the unified chart of accounts.

-- The note of the automatic blocking of labels received back, edited beside the row.
ALTER TABLE MORVA_VEN.PARAMETROS ADD OBSERVACAO VARCHAR2(400);

-- The cost objects linked to an account: with exactly one it is the account's, with several the
-- lookups offer only those.
CREATE TABLE MORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (
  CODIGO_CONTA_CONTABIL  NUMBER(10) NOT NULL,
  CODIGO_OBJETO_CUSTO    NUMBER(10) NOT NULL,
  CONSTRAINT PK_CONTA_CONTABIL_OBJETO_CUSTO PRIMARY KEY (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO)
);

-- What the libraries' users may do here, through the application role.
GRANT SELECT, INSERT, UPDATE, DELETE ON MORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO TO MORVA_USER;
