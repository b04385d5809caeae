-- The representatives by entity: the load lists count the day's orders of the representatives of the
-- customer's own entity, and with the server's fixed planner figure for this index SQLite reads those
-- representatives first.

CREATE INDEX MORVA_FIN.IX_REPRESENTANTE_ENTIDADE ON MORVA_FIN.REPRESENTANTE (ID_ENTIDADE);
