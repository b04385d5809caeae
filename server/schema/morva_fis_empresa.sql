-- Internet connection settings of each company, read with the company list of the order windows.

ALTER TABLE MORVA_FIS.EMPRESA ADD (
  UTILIZA_PROXY   NUMBER(1) DEFAULT 0,
  PROXY           VARCHAR2(100),
  PORTA_INTERNET  NUMBER(5),
  HOST            VARCHAR2(100)
);
