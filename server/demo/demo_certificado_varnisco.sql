-- What the Varnisco certificate reads of the demo beyond the shipment: the billing date of company 1,
-- today's, which dates its certificate. Guarded, so a database that already has the row keeps it.
INSERT INTO MORVA_VEN.DATA_FATURAMENTO_EMPRESA (CODIGO_EMPRESA, DATA_FATURAMENTO)
SELECT 1, TRUNC(SYSDATE) FROM DUAL
 WHERE NOT EXISTS (SELECT 1 FROM MORVA_VEN.DATA_FATURAMENTO_EMPRESA WHERE CODIGO_EMPRESA = 1);
