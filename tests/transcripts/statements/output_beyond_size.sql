--! on: postgres
set feedback off pagesize 0 numwidth 3 linesize 40
create table plain (n integer);
create table noisy (n integer);
create function shout() returns trigger language plpgsql as $$
begin
  for i in 1..5 loop
    raise notice 'line % %', i, repeat('-', 480);
  end loop;
  return new;
end $$;
/
create trigger shouting before insert on noisy for each row execute function shout();
/
create function sulk() returns integer language plpgsql as $$
begin
  for i in 1..5 loop
    raise notice 'sulk % %', i, repeat('-', 480);
  end loop;
  raise exception 'sulking';
end $$;
/
create function loud(n integer) returns integer language plpgsql as $$
begin
  insert into noisy values (n);
  return n;
end $$;
/
commit;
set feedback on serveroutput on size 3000 format truncated
insert into noisy values (1);
rollback;
set serveroutput on size 2000
-- Four lines of 487 bytes fit, and the fifth is one too many: the statement fails, and it alone is undone.
insert into plain values (1);
insert into noisy values (2);
show sqlcode
commit;
select count(*) from plain;
select count(*) from noisy;
-- Outside a transaction, where the server could have committed it by itself, too.
insert into noisy values (3);
set autocommit on
insert into noisy values (4);
set autocommit off
-- A query whose function changes rows.
select loud(5) from plain;
select count(*) from noisy;
-- A statement that fails by itself reports its own failure alone.
whenever sqlerror continue rollback
insert into plain select sulk();
whenever sqlerror continue none
set serveroutput on size unlimited
insert into noisy values (6);
select count(*) from noisy;
