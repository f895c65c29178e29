--! on: sqlite
set feedback off numwidth 6
create table loose (n integer, word varchar(3));
insert into loose values (1, 'a' || char(0) || 'b'), ('many', cast(x'ff41c3' as text) || 'zz');
break on report
compute sum of n on report
prompt a text among numbers is shown as it is and spoils the total; stray bytes take a column each
--! filter: s/[\x80-\xff]/?/g
select word, n from loose;
