--! on: nothing
select 1;
roll
disconnect
connect keeper/a@b@c d
connect /nolog
show user
