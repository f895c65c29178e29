--! filter: s/^<table.*/<table>/
set define off feedback off pagesize 50 numwidth 3
create table tag (kind varchar(6), body varchar(12), n integer);
insert into tag values ('<b>', 'a&b "c" <d>', 1), ('<b>', '  ', null);
column kind heading '<i>|語語語語'
column body format a8 heading '<u>' entmap off
column safe format a8 truncated
break on kind
compute sum label '<s>' of n on kind
set markup html on
select kind, body, body as safe, n from tag order by coalesce(n, 9);
clear breaks
set pagesize 2
define _date = '<day>'
ttitle '<top>'
select n from tag order by coalesce(n, 9);
ttitle off
set markup html on preformat on
set pagesize 50
select body as safe, n from tag where n = 1;
set markup html on preformat off
set heading off
column tiny format a1
select '語a' as tiny;
btitle left 'end'
select 1 as n;
