--! on: postgres
set feedback off pagesize 0 serveroutput on
variable limit number
variable total number
variable outcome varchar2(20)
execute :limit := 4
declare
  running integer := 0;
begin
  for i in 1 .. :limit loop
    running := running + i;
    raise notice 'after %: %', i, running;
  end loop;
  :total := running;
  perform 1 / (running - 10);
  :outcome := 'divided';
exception when division_by_zero then
  :outcome := 'caught';
end;
/
print total outcome
set feedback on
create function doubled(n integer) returns integer language plpgsql as $$
begin
  raise notice 'doubling %', n;
  return 2 * n;
end $$;
/
create procedure split(whole integer, out half integer) language plpgsql as $$
begin
  half := whole / 2;
end $$
/
set feedback off
execute split(30, :total)
print total
execute :total := doubled(8)
print total
-- A result that no variable takes is shown.
execute doubled(1)
-- The lines that a query writes follow its report.
select doubled(3);
