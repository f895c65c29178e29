insert into kept values (1);
execute set statement_timeout = 200
select pg_sleep(2);
insert into kept values (2);
prompt after the time-out
