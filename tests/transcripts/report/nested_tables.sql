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
prompt under the page totals of the report around it, a cursor's row goes to the next page with its own totals
set markup html on preformat off
set pagesize 8
break on page on row
compute max of n on page
compute count label RWSCO of amt on row
select n, kin(3) k from generate_series(1, 2) n;
clear breaks
clear computes
prompt a cursor's table follows its caption in a paragraph of its own, unless a title heads the page
set pagesize 20
select 1 as n, kin(1) k;
ttitle left 'T'
select 1 as n, kin(1) k;
