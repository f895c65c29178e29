--! on: postgres
set feedback off
create type mood as enum ('low', 'high')
/
create domain pos as integer check (value > 0);
create domain tags as varchar(10)[];
create schema farm;
create type farm.spot as (street varchar(30))
/
create type spot as (zip char(5))
/
create table kinds (stamp timestamp, zoned timestamptz(3), flag boolean not null, id uuid, span interval,
    short interval day to second(2), long interval year to month, at time(2), doc json, n pos, names varchar(20)[],
    sums numeric(5,2)[], stamps timestamp[], counts int[][], labels tags, feels mood[], spots spot[]);
create table places (here spot, there farm.spot, feel mood);
create sequence ticket;
desc kinds
desc places
desc mood
desc pos
select set_config('search_path', 'farm, public', false) as path;
desc places
select set_config('search_path', 'public', false) as path;
set qorbelcompatibility 7.3.4
desc kinds
desc places
desc ticket
