set feedback off pagesize 50 numwidth 4
create table haul (port varchar(6), boat varchar(6), kg numeric);
insert into haul values ('Aber', 'Gull', 1.5), ('Aber', 'Gull', 1.50), ('Aber', 'Tern', 4), ('Brae', 'Tern', 10),
  (null, 'Wren', 20), (null, 'Wren', null);
create view hauls as select port, boat, kg from haul order by coalesce(port, 'Z'), boat, coalesce(kg, 99);
prompt repeated values are left out until an outer level breaks; a number repeats however it is spelt
break on port on boat duplicates on kg
select * from hauls;
prompt totals come from the inside out, and a last group of nulls has its own
break on report on port skip 1 on boat
compute sum label total of kg on port report
select * from hauls;
prompt a SKIP that does not fit goes on under the next headings, but begins no page after the last group
clear computes
break on port skip 2
set pagesize 7
select * from hauls where boat <> 'Wren';
select * from hauls where port = 'Aber';
prompt each page shows the repeated values again
set pagesize 5
break on port
select * from hauls where port = 'Aber';
prompt after the last group a page begins only for totals
set pagesize 50
break on port page
select * from hauls where boat = 'Tern';
break on port page on report
compute sum of kg on report
select * from hauls where port = 'Brae';
prompt totals of a row, and of an outer break column
clear computes
break on port on boat
compute count of port on boat
select * from hauls where port = 'Aber';
clear computes
break on row skip 1
compute number of kg on row
select * from hauls where boat = 'Wren';
prompt page totals have room kept for them
break on page
compute sum of kg on page
set pagesize 8
select * from hauls;
clear breaks
select * from hauls where port = 'Brae';
prompt a SKIP owes what the page's room leaves out, and no more than it asks: before the first page that room is none
clear computes
set pagesize 14
break on report on port skip 1
compute sum of kg on report
select * from hauls where boat = 'none';
prompt nor on a page that the owed lines have run over, however often that happens
clear computes
set pagesize 5
btitle left 'B' sql.pno
break on boat skip 2
select * from hauls where port = 'Aber' or kg = 20;
set pagesize 4
break on row skip 1
select * from hauls where port = 'Aber';
set pagesize 5
btitle off
prompt a row after a RECSEP line that began its page shows the repeated values again
set recsep each
column boat format a3
break on port
select * from hauls where port = 'Aber';
set recsep wrapped
clear columns
prompt and so does a row after one whose own lines, or its RECSEP WRAPPED line, ran onto that page
set recsep off pagesize 6
column boat format a1
select * from hauls where port = 'Aber';
set recsep wrapped recsepchar = pagesize 5
column boat format a2
select * from hauls where port = 'Aber';
