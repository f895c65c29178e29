--! on: sqlite
--! status: 185
startup
archive log list
recover database
show sga
kvndebug trace
-- The status is the error number, 3001, in eight bits.
whenever sqlerror exit sql.sqlcode
shutdown immediate
prompt not reached
