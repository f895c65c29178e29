create table parts (id integer, name varchar(10));
create index parts_id on parts (id);
create view bolts as select id from parts;
alter table parts add weight integer;
insert into parts (id) values (1);
insert into parts (id) values (2), (3);
update parts set name = 'bolt' where id > 1;
delete from parts where id = 9;
with more as (select 4 as id) insert into parts (id) select id from more;
savepoint half;
rollback to savepoint half;
commit;
set pagesize 0 numwidth 2
prompt fewer rows than FEEDBACK, as many, one, and none
select id from parts where id < 3 order by id;
set feedback 2
select /* a comment first */ id from parts where id < 3 order by id;
set feedback 1
0 -- a comment above the query
2 select id from parts where id = 4
/
select id from parts where id = 9;
prompt rows of a statement that is no query
delete from parts where id = 4 returning id;
drop view bolts;
rollback;
set feedback off
delete from parts;
select id from parts;
prompt done
