--! on: postgres
set feedback off linesize 60
create type spot as (x numeric(4,1), seen timestamptz(3))
/
create type plot as (corners spot[], name varchar(8))
/
create function spot(integer) returns spot language sql as 'select null::spot'
/
create domain code as char(3) not null;
create table field (id code, place plot, deed xml);
set describe depth 2
desc field
set describe depth all linenum on
desc public.field
set describe linenum off indent off
desc "spot[]"
desc "integer[]"
set qorbelcompatibility 7.3.4
desc plot
