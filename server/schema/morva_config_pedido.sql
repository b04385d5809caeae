-- Installation settings of order entry: load lists from the order list and order numbering.

ALTER TABLE MORVA.CONFIG_MORVA ADD (
  GERAR_ROMANEIO_PEDIDO      NUMBER(1) DEFAULT 0,
  CONTROLA_NUMERACAO_PEDIDO  NUMBER(1) DEFAULT 0
);
