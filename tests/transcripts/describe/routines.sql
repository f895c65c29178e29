--! on: postgres
set feedback off
create schema farm;
create function farm.cost(kilos numeric, rate integer default 2) returns numeric language sql as 'select 1'
/
create function farm.cost() returns setof date language sql as 'select current_date'
/
create procedure ship(inout boxes integer, out sent boolean, text, variadic stops text[] default '{}')
    language sql as 'select 1, true'
/
create function ripe(picked timestamp, real, tags varchar[]) returns boolean language sql as 'select true'
/
create sequence ticket;
desc farm.cost
desc SHIP
desc "SHIP"
desc ticket
desc ripe
set qorbelcompatibility 7.3.4
desc ripe
desc farm.cost
desc ship boxes
desc "SHIP"
