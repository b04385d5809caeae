// NUMBER values that binary doubles get wrong and decimals get right, each with the statements
// that set it up and the value a query gives: run through a session, the console and TQuery.
#pragma once

#include <string>
#include <vector>

namespace decimalcases {

struct Case {
    const char* name;
    std::vector<std::string> setup; // statements run first, on a fresh database
    const char* query;              // one row, one column
    double value;                   // the value as read, exactly
    const char* shown;              // the value as the console prints it
};

inline std::vector<std::string> TenTenths() {
    std::vector<std::string> s{"create table morva.dec_item (valor number(12,2))"};
    for (int i = 0; i < 10; ++i)
        s.push_back("insert into morva.dec_item values (0.10)");
    return s;
}

inline const std::vector<Case>& Cases() {
    static const std::vector<Case> cases{
        {"tenth_plus_two_tenths", {}, "select 0.1 + 0.2 from dual", 0.3, "0.3"},
        {"tenth_plus_two_tenths_equals",
         {},
         "select case when 0.1 + 0.2 = 0.3 then 1 else 0 end from dual",
         1,
         "1"},
        {"one_minus_nine_tenths", {}, "select 1 - 0.9 from dual", 0.1, "0.1"},
        {"one_minus_nine_tenths_equals",
         {},
         "select case when 1 - 0.9 = 0.1 then 1 else 0 end from dual",
         1,
         "1"},
        {"price_times_hundred", {}, "select 1.15 * 100 from dual", 115, "115"},
        {"price_times_hundred_truncated", {}, "select trunc(1.15 * 100) from dual", 115, "115"},
        {"typed_price_times_hundred", {}, "select to_number('1,15') * 100 from dual", 115, "115"},
        {"quotient_that_ends", {}, "select case when 0.3 / 0.1 = 3 then 1 else 0 end from dual", 1, "1"},
        {"third_times_three", {}, "select 1 / 3 * 3 from dual", 1, "1"},
        {"ten_tenths_summed", TenTenths(), "select sum(valor) from morva.dec_item", 1, "1"},
        {"ten_tenths_summed_equal_one", TenTenths(),
         "select case when sum(valor) = 1 then 1 else 0 end from morva.dec_item", 1, "1"},
        {"ten_tenths_running_sum", TenTenths(),
         "select max(s) from (select sum(valor) over (order by rowid) s from morva.dec_item)", 1, "1"},
        {"ten_tenths_averaged", TenTenths(), "select avg(valor) * 10 from morva.dec_item", 1, "1"},
        {"stored_and_read_back",
         {"create table morva.dec_n (v number(12,3))", "insert into morva.dec_n values (2.675)"},
         "select v from morva.dec_n",
         2.675,
         "2.675"},
        {"stored_from_text",
         {"create table morva.dec_n (v number)", "insert into morva.dec_n values (to_number('2,675'))"},
         "select v from morva.dec_n",
         2.675,
         "2.675"},
        {"stored_sum_found_by_value",
         {"create table morva.dec_n (v number)", "insert into morva.dec_n select 0.1 + 0.2 from dual"},
         "select count(*) from morva.dec_n where v = 0.3",
         1,
         "1"},
        {"rounded_half_up_on_the_decimal", {}, "select round(2.675, 2) from dual", 2.68, "2.68"},
        {"fifteen_digits_kept",
         {},
         "select 1234567890.12345 + 0.00001 from dual",
         1234567890.12346,
         "1234567890.12346"},
    };
    return cases;
}

} // namespace decimalcases
