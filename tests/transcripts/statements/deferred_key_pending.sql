--! on: postgres
--! status: 1
--! filter: s/^(KVN-[0-9]+):.*/\1/; /^Key /d
set feedback off pagesize 0 numwidth 2 linesize 200
create table parent (id integer primary key);
create table child (parent integer references parent deferrable initially deferred);
commit;
prompt a key that fails at the commit undoes the work before it too, whatever the server output
set autocommit off serveroutput off
insert into parent values (1);
set autocommit on
insert into child values (2);
set autocommit off serveroutput on size unlimited
insert into parent values (3);
set autocommit on
insert into child values (4);
set autocommit off serveroutput on size 2000
insert into parent values (5);
set autocommit on
insert into child values (6);
set autocommit off
rollback;
select count(*) n from parent;
