--! on: sqlite
set feedback off linesize 50
create table "x.y" (kept integer not null);
create temp table "x.y" (shadow text);
desc sqlite_schema
desc sqlite_temp_master
desc "x.y"
desc main."x.y"
