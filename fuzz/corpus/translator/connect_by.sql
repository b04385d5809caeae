select level, nvl(to_char(null), 0.5), decode(level, 1, 'a', 2) from dual where level > 1 connect by level <= 5
