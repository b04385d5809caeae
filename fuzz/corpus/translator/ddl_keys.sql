create table morva.k (id number primary key, c char(3) unique, p number references morva.t, constraint k_ck check (id > 0))
