--! filter: s/^(KVN-[0-9]+):.*/\1/
set feedback off linesize 200 verify off
create table parts (id integer);
select id
  from parts
 where colour = 1
 order by id;
prompt the line at fault is now the current one
list *
show sqlcode
select id from
	nowhere;
select '表é', missing from parts;
variable wanted number
select id from parts where id = :wanted and id = :wanted and missing = 2;
define place = "a_rather_long_name"
select 1 as &place, missing from parts;
select id from parts where;
select id from parts;
show sqlcode
