-- Product cuts of an order item: what of the cut was rescued, who cut it and why, who discarded it.
ALTER TABLE MORVA_VEN.ITEM_PEDIDO ADD (
  QUANTIDADE_RESGATADA  NUMBER(15,3) DEFAULT 0,
  DATA_CORTE            DATE,
  USUARIO_CORTE         VARCHAR2(30),
  JUSTIFICATIVA_CORTE   VARCHAR2(100),
  DATA_DESCARTE         DATE,
  USUARIO_DESCARTE      VARCHAR2(30)
);
