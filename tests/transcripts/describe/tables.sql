set feedback off linesize 50 tab off
create table crate (id integer primary key, label varchar(12) not null, grade char(2), price numeric(7,2),
    packed date, note text, sealed boolean, weighed_at_the_orchard_gate_in_the_morning_and_once_more numeric);
create view cheap as select label, price from crate;
create table "Odd 箱" ("語語語語語語語語語語語語語" integer);
desc crate
desc nowhere
prompt The work before the failure is still there:
set linesize 20
describe CHEAP;
set linesize 80 describe linenum on
desc "Odd 箱"
set linesize 50 describe linenum off
desc "Odd 箱"
desc
desc crate extra
desc a.b.c
desc .crate
desc crate@
desc cra-te
desc "crate
desc crate.
