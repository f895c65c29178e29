set pagesize 0 feedback off numwidth 4
define x = abc ignored
define quoted = 'it''s so'
define quoted
define nothing
define x y
define x =
define =
prompt '&x' & X &x.y &x..y a&(b) &&(
prompt trailing &
prompt -- questions
prompt &once &&kept &kept &once
1
&x
2
define kept
prompt -- statements keep their references
select '&x' as x,
1 as y
;
define x = new
set verify off
/
prompt -- numbers
column n new_value n
select 42 as n;
prompt [&n]
define n
prompt -- settings
set escape \ concat !
prompt \&x \\ &x!y &x.y end\
set define ^
prompt &x ^x
set scan off
prompt ^x \a
undefine x unknown quoted
define x
