-- When a customer's credit balance was last brought up to date.
ALTER TABLE MORVA_FIN.LIMITE_CREDITO_CLIENTE ADD (DATA_ATUALIZACAO DATE);
