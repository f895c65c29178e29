--! on: postgres
--! filter: /^<\/?(table|tr|td|th|p)( [^>]*)?>$/d
--! filter: s/\x0c/<FF>/
set feedback off
create function kids(upto integer) returns refcursor language plpgsql as $$
declare c refcursor; begin open c for select g from generate_series(1, upto) g; return c; end $$
/
prompt a cursor's report goes on the pages of the report around it
set pagesize 10 linesize 40
ttitle left 'T' right 'p ' sql.pno
btitle left 'B ' sql.pno
select n, kids(n) k from generate_series(1, 3) n;
prompt the page totals of both reports count the rows on their own pages
create function kin(upto integer) returns refcursor language plpgsql as $$
declare c refcursor; begin open c for select g as n from generate_series(1, upto) g; return c; end $$
/
ttitle off
set pagesize 14
break on page
compute sum of n on page
select n, kin(n) k from generate_series(2, 4) n;
clear breaks
clear computes
ttitle on
btitle on
prompt and so it does in HTML
set pagesize 3
set markup html on
select n, kids(n) k from generate_series(1, 2) n;
set markup html off
prompt the blank lines of a break leave room for the headings that the outer report takes up again
set pagesize 13 newpage 0 tab off
create function kinds(upto integer) returns refcursor language plpgsql as $$
declare c refcursor; begin open c for select g, g % 2 as par from generate_series(1, upto) g order by 2, 1; return c; end $$
/
break on n skip 3 on par skip 2
select n, kinds(n) k from generate_series(3, 4) n;
prompt and owe them all where the headings take the room that is left
set pagesize 11
select n, kinds(n) k from generate_series(3, 4) n;
prompt in HTML too the caption stands on the page of the rows that it names
clear breaks
set pagesize 2 newpage 1
set markup html on
select n, kids(n) k from generate_series(1, 1) n;
prompt and the outer report's page totals stand in a table of its own columns, whichever report ends the page
set pagesize 10
break on page
compute sum of n on page
select n, kids(n) k from generate_series(1, 4) n;
set markup html off
clear breaks
clear computes
ttitle off
btitle off
prompt at PAGESIZE 0 no page has headings, nor a cursor's report on it; EMBEDDED brings them with the first rows
set pagesize 0
select n, kids(n) k from generate_series(1, 2) n;
set embedded on
select n, kids(n) k from generate_series(1, 1) n;
set embedded off
prompt what FEEDBACK says of a cursor's report counts on the page too, and stays with the caption of one without rows
set pagesize 9 newpage 0 feedback 2
ttitle left 'PAGE' sql.pno
btitle left 'FOOT' sql.pno
select n, kids(n) k from generate_series(0, 3) n;
set feedback off
prompt the notes on a cursor's columns that do not fit follow its caption, and count on the page
create function kin3(upto integer) returns refcursor language plpgsql as $$
declare c refcursor; begin open c for select g, g * 10 as ten, g * 100 as hundred from generate_series(1, upto) g;
return c; end $$
/
set pagesize 10 linesize 20 wrap off
select n, kin3(2) k from generate_series(1, 2) n;
prompt under the page totals of the report around it, a cursor's row goes to the next page with its own totals
create function kin4(upto integer) returns refcursor language plpgsql as $$
declare c refcursor; begin open c for select g % 2 as par, g as kid, g * 1.25 as amt from generate_series(1, upto) g;
return c; end $$
/
set pagesize 12 newpage 0 linesize 40 wrap on
ttitle left 'PAGE' sql.pno
btitle off
break on page on row
compute max of n on page
compute count label RWSCO of amt on row
select n, kin4(3) k from generate_series(1, 2) n;
prompt and so does one that is not the cursor's first, with the SKIP after its totals
break on page on row skip 2
select n, kin4(3) k from generate_series(1, 1) n;
clear breaks
clear computes
prompt over no rows a cursor column changes nothing of what a SKIP owes
set pagesize 4 newpage none tab off
ttitle off
btitle left 'FOOT' sql.pno skip 1 left 'END'
break on g skip 1 on report
compute count of v on g
compute count of v on report
select 1 as g, 2 as v, kids(1) as kc from generate_series(1, 1) x where false;
select 1 as g, 2 as v from generate_series(1, 1) x where false;
