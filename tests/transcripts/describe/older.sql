--! filter: s/supported by (SQLite|PostgreSQL)/supported by this database/
set feedback off
create table crate (id integer primary key, label varchar(12), price numeric(7,2) not null, note text,
    weighed_at_the_orchard_gate_at_dawn date, sealed boolean, checked timestamp(3));
set qorbelcompatibility 7.3.4
desc crate
desc CRATE price
desc nowhere
desc crate.id
desc a.b.c.d
desc a..b
desc crate@a'b
desc abcdefghijklmnopqrstuvwxyzabcde
desc crate@far
