--! filter: s/ +/ /g
--! filter: s/^-[- ]+$/---/
--! filter: s/^transcript_[0-9_]+$/(the database)/
--! filter: s/^(KVN-)[0-9]+: .*not supported.*/\1...: not supported/
show parameters Foreign_Keys
show parameters Integer_Datetimes
show con_name
show recyclebin
show edition
set xmloptimizationcheck on
show xmloptimizationcheck
set errorlogging on
show errorlogging
select count(*) as logged from qberrorlog;
