-- Installation settings of order entry: load lists from the order list and order numbering.

ALTER TABLE MORVA.CONFIG_MORVA ADD (
  GERAR_ROMANEIO_PEDIDO      NUMBER(1) DEFAULT 0,
  CONTROLA_NUMERACAO_PEDIDO  NUMBER(1) DEFAULT 0
);

-- What the libraries' users may do here, through the application role.
GRANT EXECUTE ON MORVA.PKG_RPL TO MORVA_USER;
GRANT EXECUTE ON MORVA.SO_NUMERO TO MORVA_USER;
