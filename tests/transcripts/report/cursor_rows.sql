--! on: postgres
--! filter: s/\x0c/<FF>/
set feedback off tab off newpage 0
create function ck1(p integer) returns refcursor language plpgsql as $$
declare c refcursor; begin open c for select 'C' || g as ck, g * 10 as v from generate_series(1, p) g; return c; end $$
/
prompt each row's separator follows its cursor's report, also where that report has filled the page
set pagesize 9 linesize 60
set recsep each recsepchar =
break on page on row
compute sum label PS of v on page
compute max label RM of v on row
select 'R1' as k, 1 as v, ck1(2) as kc union all select 'R2', 2, ck1(1);
prompt and so does that of a row that wraps
set pagesize 6 recsep wrapped
column w format a8
select 'R1' as k, 1 as v, ck1(2) as kc, 'two' || chr(10) || 'lines' as w union all select 'R2', 2, ck1(1), 'one';
clear breaks
clear computes
clear columns
set recsep off
prompt the line groups after a cursor's report go on a page where they fit, below the headings due again
set pagesize 12 linesize 20
column w format a4
break on page
compute sum label PS of v on page
select 'R1' as k, 10 as v, ck1(6) as kc, 'aaaa bbbb' as w;
prompt and above the page totals of their row
set pagesize 22
select 'R1' as k, 10 as v, ck1(1) as kc, 'aaaa bbbb' as w;
prompt and take the separator after them along
set pagesize 26 recsep each
select 'R1' as k, 10 as v, ck1(1) as kc, 'aaaa bbbb' as w;
