set feedback off
create table crates(id integer, fruit varchar(6));
insert into crates values (1, 'quince'), (2, 'medlar');
variable picked refcursor
variable low number
print picked
execute :low := 1; open :picked for select id, fruit from crates where id >= :low order by id
-- The cursor outlives its block, other statements and a commit. Printing uses it up.
execute :low := 9
commit;
set feedback 1
print picked
print picked
-- Queries in a block are implicit results.
begin
  select fruit from crates where id = 2;
  select id from crates where id = 3;
end;
/
