--! filter: s/^(KVN-[0-9]+):.*/\1/; /^Key /d
set feedback off pagesize 0 numwidth 2 linesize 200
create table parts (id integer primary key);
commit;
prompt a failed statement undoes only itself
insert into parts values (1);
insert into parts values (2), (1);
commit;
rollback;
select id from parts;
prompt savepoints outlive a failure
insert into parts values (3);
savepoint three;
insert into parts values (4);
insert into parts values (4);
roll to savepoint three
rollback to savepoint three;
select id from parts order by id;
prompt the short form undoes everything
set feedback 6
roll
set feedback off
select id from parts;
prompt so does the action of WHENEVER
whenever sqlerror continue rollback
insert into parts values (5);
insert into parts values (5);
select id from parts;
