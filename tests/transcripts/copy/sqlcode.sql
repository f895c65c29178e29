--! filter: s/(KVN-[0-9]+):.*/\1/
set feedback off
select * from nowhere;
copy to $HOST0 create t using select 1 as i
exit sql.sqlcode
