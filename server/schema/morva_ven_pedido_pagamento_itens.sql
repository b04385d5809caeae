-- The item's packaging, which decides the quantity a payment link describes: a shipped item packed
-- "L" is described by its weighed quantity.

ALTER TABLE MORVA_VEN.ITEM_PEDIDO ADD (
  EMBALAGEM  VARCHAR2(5)
);
