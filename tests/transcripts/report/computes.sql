--! filter: s/^(QB2-[0-9]+).*/\1/
set feedback off pagesize 60 numwidth 6 null ~
create table score (team varchar(8), who varchar(20), pts integer, rate double precision, day date);
insert into score values ('a', null, null, null, null), ('a', 'bo', 1, 0.1, '2020-01-02'), ('a', 'Cy', 2, 0.1, null),
  ('a', 'al', 3, 0.1, null), ('b', null, null, null, null), ('c', 'di', 5, 2.5, null);
prompt functions print in a fixed order, each where it suits the column
column who format a5 word_wrapped
column rate format 90.99
break on team
compute variance std sum number maximum minimum count avg of who pts rate day on team
select * from score order by team, coalesce(pts, 0);
clear computes
prompt totals are exact
create table coin (kind varchar(4), worth numeric(20,2));
insert into coin values ('x', 0.10), ('x', 0.20), ('y', 9007199254740993), ('y', 9007199254740993);
column worth format 99999999999999999.99
break on report
compute sum label 'grand total' of worth on report
select kind, worth from coin order by worth;
prompt no label takes the place of a total
compute count of KIND on report
select kind, worth from coin where kind = 'x' order by worth;
clear computes
break on kind
compute count of worth kind on kind
select kind, worth from coin where kind = 'x' order by worth;
prompt a function that does not suit leaves only the dashes
clear computes
compute sum of who on team
break on team
select team, who from score where team = 'c';
prompt a name of two columns is not computed
compute max of who on team
select team, who, who from score where team = 'c';
prompt without rows only REPORT prints
select team, who from score where team = 'z';
break on report
compute count of pts on report
select team, pts from score where team = 'z';
