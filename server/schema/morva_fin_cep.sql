-- The postal-code lookup's cities: the key and code under which it inserts a city it did not know,
-- taken from their own sequence (started above the keys typed by hand).

ALTER TABLE MORVA_FIN.CIDADE ADD (
  ID_CIDADE  NUMBER(10),
  CODIGO     NUMBER(10)
);

CREATE SEQUENCE MORVA_FIN.SQ_CIDADE START WITH 100000 INCREMENT BY 1 NOCACHE;

GRANT SELECT ON MORVA_FIN.SQ_CIDADE TO MORVA_USER;
