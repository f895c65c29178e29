set pagesize 0 feedback off numwidth 4
list
del
change /a/b/
/
select 1 as one,
  2 as two,
  3 as three
.
list
prompt -- CHANGE
2
c /TWO/second/
c ;2...as;20 as
c / as second
c //--/
c /--/
c /...20/ 21
c /,.../ +
c /absent/x/
c /
prompt -- APPEND and numbered lines
append  100 as b,
append
0 -- top
9 where 1 = 1
4 30 as c
run
prompt -- a terminator ends an INPUT in the middle
3
input
7 as d,;
;
prompt -- DEL and ranges
del 3 4
list * last
del
del last
list
list 2 1
list 0
list 1 9
list x
list 1 x
prompt -- other buffers
set buffer notes
input first
c /.../only
list
/* a statement goes back to the SQL buffer */ select 5 as e;
set buffer notes
list
