--! on: nothing
set feedback off
copy
copy insert t using select 1
copy to $HOST0 from $HOST0 insert t using select 1
copy to $HOST0 to $HOST0 insert t using select 1
copy from $host1 insert t using select 1
copy from ann/pw insert t using select 1
copy to ann/pw insert t using select 1
copy from "ann/pw@a.db as sysdba" insert t using select 1
copy to "ann/pw@a.db nonsense" insert t using select 1
copy to ann/0123456789012345678901234567890123456789012345678901234567@a.db insert t using select 1
copy to /@a.db insert t select 1
copy to /@a.db insert t (a b) using select 1
copy to /@a.db insert t (a, b) select 1
copy to /@a.db insert t using select 1
copy from /@a.db to $HOST2 insert t using select 1
