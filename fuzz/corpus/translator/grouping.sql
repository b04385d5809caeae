select t.v, count(*) c, sum(n) from morva.t t where 2 >= rownum group by t.v having count(*) > 1 order by 1
