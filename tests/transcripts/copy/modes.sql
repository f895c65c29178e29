--! status: 6
--! filter: s/(KVN-[0-9]+):.*/\1/
set feedback off pagesize 0 tab off
create table jar (id integer, label varchar(8));
insert into jar values (1, 'plum'), (2, 'quince');
set feedback on copycommit 3
copy to ann/pw@shelf.db replace "Jar" using select * from jar
set feedback off
copy to ann/pw@shelf.db replace "Jar" using select * from jar
copy to ann/pw@shelf.db append "Jar" (label, id) using select label, id + 2 from jar
copy from ann/pw@shelf.db append back using select * from "Jar";
copy from /@shelf.db to /@shelf.db create jar2 using select id from "Jar"
select * from back order by id;
copy to $HOST0 create back using select * from jar
copy to $HOST0 insert missing using select * from jar
copy to $HOST0 replace back using select * from nowhere
copy to $HOST0 replace back using delete from jar returning id
copy to $HOST0 insert back (id) using select * from jar
copy to $HOST0 insert back (a, b, c) using select * from jar
copy to $HOST0 insert back using select id from jar
copy to $HOST0 insert back using select id, label as "Label" from jar
copy to $HOST0 insert back using select id, id from jar
copy to $HOST0 insert back (id, label) using select id, id from jar
set copytypecheck off
copy to $HOST0 insert back (id, label) using select id, id from jar
select count(*) from jar, back;
whenever sqlerror exit sql.sqlcode
copy to $HOST0 insert back using select id, label, 0 from jar
prompt not reached
