-- The route planner's state of each order it was handed: "P" pending (also when no row exists),
-- "E" exported, "R" routed. A load list with an exported or routed order is integrated, and only
-- users with the right may change its load.

CREATE TABLE MORVA_VEN.PEDIDO_INTEGRACAO (
  SEQUENCIAL_PEDIDO    NUMBER(10) NOT NULL,
  SITUACAO_INTEGRACAO  VARCHAR2(1) DEFAULT 'P'
);

CREATE INDEX MORVA_VEN.IX_PEDIDO_INTEGRACAO_PEDIDO ON MORVA_VEN.PEDIDO_INTEGRACAO (SEQUENCIAL_PEDIDO);

GRANT SELECT, INSERT, UPDATE, DELETE ON MORVA_VEN.PEDIDO_INTEGRACAO TO MORVA_USER;
