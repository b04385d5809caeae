-- The billing date of the demo company, by which the Varnisco certificate and the Lorvantis and
-- Trelmavok guides date their documents: today's, written once (a database of an earlier version
-- gets it on its next run).
INSERT INTO MORVA_VEN.DATA_FATURAMENTO_EMPRESA (CODIGO_EMPRESA, DATA_FATURAMENTO)
SELECT 1, TRUNC(SYSDATE) FROM DUAL
 WHERE NOT EXISTS (SELECT 1 FROM MORVA_VEN.DATA_FATURAMENTO_EMPRESA WHERE CODIGO_EMPRESA = 1);
