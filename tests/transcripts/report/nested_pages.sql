--! on: postgres
--! filter: /^<\/?(table|tr|td|th|p)( [^>]*)?>$/d
set feedback off
create function kids(upto integer) returns refcursor language plpgsql as $$
declare c refcursor; begin open c for select g from generate_series(1, upto) g; return c; end $$
/
prompt a cursor's report goes on the pages of the report around it
set pagesize 10 linesize 40
ttitle left 'T' right 'p ' sql.pno
btitle left 'B ' sql.pno
select n, kids(n) k from generate_series(1, 3) n;
prompt and so it does in HTML
set pagesize 3
set markup html on
select n, kids(n) k from generate_series(1, 2) n;
