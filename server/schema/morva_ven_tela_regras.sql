-- The save rules of the sales parameters and their scheduled jobs: the customers' Safe Trace flag,
-- the calls the job stand-ins record, and the tables the rules read.

-- A customer takes part in the Safe Trace integration while this is 1.
ALTER TABLE MORVA_FIN.CLIENTE ADD ATIVO_SAFE_TRACE NUMBER(1) DEFAULT 0;
