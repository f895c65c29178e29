--! on: postgres
set feedback off
create table kept (n integer);
do $$ begin insert into kept values (1); end $$;
table kept;
clear buffer
input do $$ begin insert into kept values (2); end $$
/
clear buffer
input table kept
/
declare c cursor for select 1;
.
list
