--! filter: s/^(QB2-[0-9]+).*/\1/
set feedback off pagesize 50 linesize 20 recsepchar ~
create table shelf (a varchar(8), b varchar(8), c varchar(8), n integer);
insert into shelf values ('aaaaaaaa', 'bbbbbbbb', 'cdefghij', 7);
prompt a column that does not fit starts a new line
select a, b, c, n from shelf;
prompt folds
column a fold_after
column n fold_before
select a, b, c, n from shelf;
prompt a hidden column still folds
clear columns
column b noprint fold_after
select a, b, c from shelf;
clear columns
prompt WRAP OFF narrows text, and leaves out what has no room
set wrap off
select a, b, c, n from shelf;
select a, b, n, c from shelf;
prompt a fold gives a full line back
column n fold_before
select a, b, c, n from shelf;
set wrap on
prompt before release 9.2 a column that folds may hang over the end of its line
set qorbelcompatibility 9.0
column c fold_after
select a, b, c from shelf;
prompt a number wider than the line is refused
set numwidth 21
select a, n from shelf;
prompt a separator after each row
set recsep each
select a from shelf;
prompt untrimmed lines are as wide as LINESIZE
--! filter: s/ $/$/
set trimout off recsepchar ' '
select 'é' as e;
