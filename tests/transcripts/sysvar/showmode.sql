--! on: nothing
set showmode both
set heading off autocommit 3
set truncate on
set linesize 0
set colsep | describe depth 2
set showmode before
set pagesize 20
set showmode off
set echo on
show echo
repheader page center 'Stock'
btitle x
show repheader btitle
set markup html on
show linesize cmdsep define
set showmode on
set pagesize 15
