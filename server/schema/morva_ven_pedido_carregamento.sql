-- The unit type of an order item ('P' a weight unit), which the load lists' weight reads.

ALTER TABLE MORVA_VEN.ITEM_PEDIDO ADD (
  TIPO_UNIDADE_MEDIDA  VARCHAR2(1)
);
