--! on: postgres
--! status: 5
set feedback off pagesize 0 numwidth 2
create table kept (n integer);
@timed_out
prompt typed
insert into kept values (3);
select n from kept order by n;
whenever sqlerror exit 5
select pg_sleep(2);
prompt not reached
