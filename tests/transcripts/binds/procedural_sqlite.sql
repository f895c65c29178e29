--! on: sqlite
set feedback off pagesize 0 linesize 200
create table crates(id integer);
create table arrivals(id integer);
set feedback on
create trigger note_arrival after insert on crates
begin
  insert into arrivals values (new.id);
end;
/
set feedback off
insert into crates values (1);
begin
  insert into crates values (2);
  if 1 = 1 then null; end if;
end;
/
select id from arrivals;
