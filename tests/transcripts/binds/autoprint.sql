--! filter: s/^(KVN-[0-9]+):.*/\1/
set feedback off pagesize 0 autoprint on
variable a number
variable b number
variable short varchar2(2)
execute :a := 1; :b := :a + 1
-- Only blocks are followed by their variables.
select :a + 10;
-- A block that fails assigns nothing, and printing its variables keeps its code.
execute :a := 5; :short := 'abc'
show sqlcode
