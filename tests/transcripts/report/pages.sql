--! filter: s/\x0c/<FF>/
set feedback off linesize 24 numwidth 3
create table step (n integer);
insert into step values (1), (2), (3), (4), (5);
prompt the blank line and the headings count against the page
set pagesize 6
select n from step order by n;
prompt form feeds, a header page, and a bottom title at the foot
set newpage 0 pagesize 7
define _date = today
set define off
define _page = 'p. &P2!'
ttitle Steps
btitle left 'foot' ''
repheader page 'header'
repfooter 'footer'
select n from step where n < 4 order by n;
ttitle off
btitle off
repheader off
repfooter off
prompt no pages at all
set pagesize 0
select n from step where n < 3 order by n;
prompt EMBEDDED goes on with the page
set pagesize 7 newpage none
select n from step where n = 1;
set embedded on
select n as m from step where n < 4 order by n;
set embedded off heading off newpage 2 pagesize 4
prompt no headings
select n from step where n < 4 order by n;
