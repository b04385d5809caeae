update morva.t set n = n + 1 where n >= 2
