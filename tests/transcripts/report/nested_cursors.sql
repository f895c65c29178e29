--! on: postgres
set feedback off pagesize 20 numwidth 3
create table crate (n integer);
insert into crate values (1), (2);
create function parts(upto integer) returns refcursor language plpgsql as $$
declare c refcursor; begin open c for select n from crate where n <= upto order by n; return c; end $$
/
prompt each cursor has a report and totals of its own on the pages of the outer report, whose totals go on
column n heading no temporary
break on report
compute sum of n on report
select n, parts(n) as inside from crate order by n;
