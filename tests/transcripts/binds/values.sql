--! status: 42
variable n number
execute :n := 41 + 1
set feedback off
select :n + :N as twice;
print :n
-- Every type that the databases have a counterpart for.
set pagesize 0 null ~
variable big number
variable f binary_float
variable d binary_double
variable c char(5)
variable nc nchar(2)
variable v varchar2(40)
variable nv nvarchar2(3)
variable lob clob
variable nlob nclob
variable raw blob
variable unset varchar2(4)
begin
  :big := 12345678901234567890123456789012345678;
  :f := 0.5;
  :d := 1.0 / 4;
  select 'ab', 'é', 'x''); drop table crates; --', 'äöü' into :c, :nc, :v, :nv;
  :lob := 'long ' || :nv;
  :nlob := '';
  :raw := 'ab';
end;
/
column big format 99999999999999999999999999999999999999
column f format 0.00
column d format 0.00
print big f d c nc v nv lob nlob raw unset
-- A value never becomes part of the statement, and a placeholder inside a literal is none.
create table crates(note varchar(40));
insert into crates values (:v);
select note || ' :v' from crates where note = :v;
-- A reserved word is a good name; a name that was never declared is not sent at all.
variable from number
execute :from := 7
print nosuch||note/**/from/**/crates--x from
print :
select :nosuch;
execute
exit :n
