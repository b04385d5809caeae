-- The acquirer's answer codes of a card authorization and what each means, joined to the card
-- history by its MOTIVO.

CREATE TABLE MORVA_VEN.MOTIVO_AUTORIZACAO_PAGAMENTO (
  CODIGO_RESPOSTA  VARCHAR2(60) NOT NULL,
  SIGNIFICADO      VARCHAR2(4000),
  CONSTRAINT PK_MOTIVO_AUTORIZACAO_PAGAMENTO PRIMARY KEY (CODIGO_RESPOSTA)
);

-- What the libraries' users may do here, through the application role.
GRANT SELECT, INSERT, UPDATE, DELETE ON MORVA_VEN.MOTIVO_AUTORIZACAO_PAGAMENTO TO MORVA_USER;
