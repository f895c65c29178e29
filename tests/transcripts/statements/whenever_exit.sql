--! status: 174
--! filter: s/^(KVN-[0-9]+):.*/\1/
whenever sqlerror exit sql.sqlcode
select 1 from nowhere;
prompt not reached
