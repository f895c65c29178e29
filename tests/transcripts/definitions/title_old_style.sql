set linesize 30 pagesize 10 feedback off newpage none
column n format 9
define _date = Today
set define ^
define _page = "Sheet &P2"
define shop = Süd
ttitle 'Stock||^shop|'
btitle 'end'
select 1 as n;
btitle off
prompt A title without text shows the query on one line
ttitle erase
select 1
as n;
