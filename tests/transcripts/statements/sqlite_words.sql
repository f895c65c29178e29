--! on: sqlite
set feedback off
pragma user_version = 7;
clear buffer
input pragma user_version = 7
/
clear buffer
input pragma user_version
/
begin;
select 1;
end;
.
list
