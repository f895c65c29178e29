--! on: postgres
set feedback off
create function kin(upto integer) returns refcursor language plpgsql as $$
declare c refcursor; begin open c for select g % 2 as par, g as kid, g * 1.25 as amt from generate_series(1, upto) g;
return c; end $$
/
prompt in HTML each report's rows and page totals stand in tables of its own columns, also where a cursor's report
prompt goes on after the page totals of the report around it
set markup html on
set pagesize 10
break on page
compute sum label PS of n amt on page
select n, kin(n) k from generate_series(1, 2) n;
prompt with PREFORMAT a cursor's report opens its element after its caption
clear breaks
clear computes
set markup html on preformat on
set pagesize 20
select n, kin(1) k from generate_series(1, 2) n;
