set feedback off pagesize 8 numwidth 3 verify off
create table lap (runner varchar(4), secs integer);
insert into lap values ('Ada', 61), ('Ada', 59), ('Ben', 70), ('Cy', null);
column runner new_value who noprint
column secs old_value last new_value final null none
ttitle left 'for ' who
btitle left 'last ' last
prompt the top title names the row that opens the page, the bottom title the one that ends it
select runner, secs from lap order by runner, secs;
define who
define final
prompt totals stay under the title of their own group
btitle off
break on runner page
compute sum of secs on runner
set pagesize 6
select runner, secs from lap where runner < 'C' order by runner, secs;
define final
prompt a query without rows leaves type and value
define final = text
select runner, secs from lap where secs = 0;
define final
