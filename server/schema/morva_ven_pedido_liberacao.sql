-- Price releases and credit-limit requests: the right to release outside the price bands, the
-- default table of a customer's price tables, and two-letter request origins.

ALTER TABLE MORVA_RH.FUNCIONARIO ADD (PERMITE_PREC_FORA_FX_LIBERACAO NUMBER(1) DEFAULT 0);

ALTER TABLE MORVA_FIN.CLIENTE_TABELA_PRECO ADD (PADRAO NUMBER(1) DEFAULT 0);

ALTER TABLE MORVA_FIN.LIMITE_SOLICITACAO MODIFY (ORIGEM VARCHAR2(2));
