-- What the main job's new order needs to pass the save checks with no outside service: the demo
-- customers' state, which the taxpayer-registry check of a saved order asks the gateway with (taken
-- from the customer's city).
UPDATE MORVA_FIN.CLIENTE C SET UF = (SELECT CI.UF FROM MORVA_FIN.CIDADE CI WHERE CI.CODIGO_CIDADE = C.CODIGO_CIDADE)
  WHERE C.UF IS NULL AND C.CODIGO_CIDADE IS NOT NULL AND C.CODIGO_CLIENTE BETWEEN 101 AND 104;
