--! filter: s/transcript_[0-9_]+/transcript/
set pagesize 0 feedback off
column type format a8
show parameters recursive_trig
show parameters standard_conforming
show parameters no_such_setting
show con_name
show recyclebin
