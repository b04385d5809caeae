-- What the medium certificates and guides read beyond the shipment's first tables: the invoice
-- number, customer and load list of an exit note, the addresses and cities of company and customer,
-- the certificate and billing descriptions and volume kind of a product, the composition's factors,
-- the departure of a load list, and the standalone certificate's item rows of one session.

ALTER TABLE MORVA_FIS.EMPRESA ADD (
  ENDERECO                VARCHAR2(100),
  NUMERO                  VARCHAR2(10),
  ESTABELECIMENTO_ORIGEM  VARCHAR2(100)
);

ALTER TABLE MORVA_FIN.CLIENTE ADD (
  CIDADE  VARCHAR2(60),
  NUMERO  VARCHAR2(10)
);

ALTER TABLE MORVA_VEN.PRODUTO ADD (
  DESCRICAO_CERTIFICADO  VARCHAR2(200),
  DESCRICAO_FATURAMENTO  VARCHAR2(200),
  ESPECIE_VOLUME         VARCHAR2(30),
  SIF                    VARCHAR2(10)
);

ALTER TABLE MORVA_VEN.ROMANEIO ADD (
  DATA_SAIDA  DATE
);

ALTER TABLE MORVA_MAT.NOTA_SAIDA ADD (
  NOTA_SAIDA           NUMBER(10),
  SEQUENCIAL_ROMANEIO  NUMBER(10),
  CODIGO_CLIENTE       NUMBER(10)
);

ALTER TABLE MORVA_VEN.COMPOSICAO_CERTIFICADO ADD (
  DESCRICAO   VARCHAR2(200),
  QUANTIDADE  NUMBER(15,3),
  PERCENTUAL  NUMBER(7,3)
);

-- The standalone certificate's rows: private to the session that types them, as the id list is.
CREATE GLOBAL TEMPORARY TABLE MORVA_VEN.TEMP_CERTIFICADO_AVULSA (
  SEQUENCIAL_PRODUTO  NUMBER(10),
  PESO                NUMBER(15,3),
  VOLUME              NUMBER(15,3),
  NATUREZA            VARCHAR2(60)
) ON COMMIT PRESERVE ROWS;

-- What the libraries' users may do here, through the application role.
GRANT SELECT, INSERT, UPDATE, DELETE ON MORVA_VEN.TEMP_CERTIFICADO_AVULSA TO MORVA_USER;
