set pagesize 0 numwidth 2 autocommit on
create table parts (id integer);
insert into parts values (1);
rollback;
set autocommit 2
insert into parts values (2);
prompt a rollback starts the count again
rollback;
insert into parts values (3);
insert into parts values (4);
insert into parts values (5);
rollback;
select id from parts order by id;
