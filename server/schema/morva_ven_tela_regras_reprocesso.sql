-- The customer recomputations of the credit jobs record how many customers a call covered: the
-- customer 0 stands for every customer.
ALTER TABLE MORVA.ROTINA_AGENDADA_CHAMADA ADD (
  CLIENTES_CALCULADOS  NUMBER(10)
);
