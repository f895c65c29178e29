--! filter: s/^(KVN-[0-9]+):.*/\1/; /^Key /d
set feedback off pagesize 0 numwidth 2 linesize 200
create table parent (id integer primary key);
create table child (parent integer references parent deferrable initially deferred);
commit;
set autocommit on
prompt a key that fails at the commit undoes its statement alone, whatever the server output
set serveroutput off
insert into child values (1);
set serveroutput on size unlimited
insert into child values (2);
set serveroutput on size 2000
insert into child values (3);
prompt so does a block
begin
  insert into child values (5);
end;
/
set serveroutput off
execute insert into child values (6)
insert into parent values (4);
insert into child values (4);
set autocommit off
rollback;
select count(*) n from parent;
select count(*) n from child;
