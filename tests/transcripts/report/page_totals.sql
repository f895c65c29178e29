--! filter: s/\x0c/<FF>/
--! filter: s/^<FF><table [^>]*>$/<FF>/
--! filter: /^<\/?(table|td|th|p)( [^>]*)?>$/d
--! filter: /^<\/tr>$/d
--! filter: s/<\/td>$//
set feedback off
create table notes (id integer, note varchar(40));
insert into notes values (1, 'z fairly long note that wraps'), (2, 'short');
prompt a wrapped total takes the lines it needs, and a row stays whole on the page that counts it
set pagesize 10 newpage 0
column note format a10
column id noprint
btitle left 'BOTTOM'
break on page
compute max of note on page
select id, note from notes order by id;
prompt a separator is left out where the page ends
insert into notes values (0, 'short'), (3, 'mid'), (4, 'a note that also wraps');
set pagesize 12
select id, note from notes where id <> 2 order by id;
prompt a row too long for any page with its totals still has them on its own page
clear columns
btitle off
set newpage 1 pagesize 14
create table wide (k varchar(70), n integer, c varchar(70));
insert into wide values ('first', 1, 'c1'), ('second', 2, 'c2');
compute sum count of n on page
select k, n, c from wide order by n;
prompt a break's totals are not split either, and the page's own never stand among them
clear breaks
clear computes
set newpage 0 pagesize 12
btitle on
column note format a10
column id noprint
create table grouped (id integer, g varchar(5), note varchar(40));
insert into grouped values (1, 'a', 'short'), (2, 'a', 'z fairly long note that wraps'), (3, 'b', 'mid');
break on g on page
compute max of note on g page
select id, g, note from grouped order by id;
prompt the totals of the report stay together too, below the totals of the page before
clear breaks
clear computes
clear columns
column tag format a4
btitle left 'BOTTOM'
set pagesize 9
create table tally (id integer, n integer);
insert into tally values (1, 1), (2, 2), (3, 3), (4, 4), (5, 5), (6, 6), (7, 7);
break on page on report
compute sum label psum of n on page
compute sum label rsum of n on report
select 'R' || id tag, n from tally order by id;
prompt a row and its own totals stay on one page, and that page's totals count the row
clear breaks
clear computes
clear columns
btitle left 'BOT'
set pagesize 10
create table rbt (id integer, n integer, note varchar(20));
insert into rbt values (1, 1, 'a'), (2, 2, 'b'), (3, 3, 'c');
break on row on page
compute sum label psum of n on page
compute max label rmax of note on row
select 'R' || id tag, n, note from rbt order by id;
prompt the separator after a wrapped row stands between it and its own totals, and counts with them
column note format a4
update rbt set note = 'wraps' where id = 2;
set pagesize 13
select 'R' || id tag, n, note from rbt order by id;
prompt and so they stay together in HTML
clear columns
update rbt set note = 'b' where id = 2;
set pagesize 7 markup html on
select 'R' || id tag, n, note from rbt order by id;
set markup html off
prompt a row's separator is measured with it: where the two and the page's totals do not fit, the row takes the next page
clear breaks
clear computes
clear columns
btitle off
set pagesize 5 heading off recsep each recsepchar ~ linesize 20
create table seps (k varchar(2), v integer, w varchar(8));
insert into seps values ('R1', 10, 'abcdefgh'), ('R2', 20, 'abcdefgh'), ('R3', 30, 'abcdefgh');
break on page
compute sum label psum of v on page
select k, v from seps order by k;
prompt and so does a wrapped row with the separator that RECSEP WRAPPED gives it
set pagesize 9 heading on recsep wrapped
column w format a5
select k, v, w from seps order by k;
prompt a row's own totals and their SKIP go with it to the next page where they and the page's totals do not fit
insert into seps values ('R4', 40, 'abcdefgh');
break on page on row skip 1
compute sum label rwsum of v on row
compute sum label psum of v on page
set pagesize 11
select k, v from seps order by k;
prompt a SKIP after them that does not fit on the row's page is owed to the next, below its headings, and no more than asked
set pagesize 7
select k, v from seps order by k;
prompt and where they cannot fit any page, they stay on the row's, which alone runs over, and their SKIP is owed
set pagesize 6
select k, v from seps order by k;
prompt blank lines that a SKIP owes to the next page stand before the next row there, though smaller totals leave it room here
clear breaks
clear computes
clear columns
set pagesize 7 recsep off
create table owed (g varchar(1), note varchar(10));
insert into owed values ('x', 'aaaaaaaaaa'), ('y', 'b');
column note format a5
break on g skip 2 on page
compute max of note on page
select g, note from owed order by g;
prompt the separator after a row's own wrapped totals is printed only where it fits above the page's totals
clear breaks
clear computes
clear columns
set pagesize 13 recsep wrapped
column note format a4
break on row on page
compute sum label psum of n on page
compute max label rmax of note on row
update rbt set note = 'wraps' where id = 2;
select 'R' || id tag, n, note from rbt order by id;
prompt lines owed to a page stand before its first row, whose page alone runs over where the two fit none, and never grow
clear breaks
clear computes
clear columns
set pagesize 8
column w format a3
create table runs (k varchar(2), v integer, w varchar(9));
insert into runs values ('R1', 1, 'abcdefghi'), ('R2', 2, 'ab'), ('R3', 3, 'abcdefghi'), ('R4', 4, 'abcdefghi'),
  ('R5', 5, 'abcdefghi');
break on page on k skip 1
compute sum label psum of v on page
select k, v, w from runs order by k;
prompt and so do the totals of a break that follow them there, which stay together below them
break on page on k on row skip 2
compute sum label ksum of v on k
compute sum label rsum of v on row
set pagesize 5
select k, v from runs where k = 'R1';
prompt a query without rows prints the totals that it has on a page it begins, and none for a page without rows
clear breaks
clear computes
clear columns
column tag format a4
set pagesize 12
ttitle left 'page' sql.pno
btitle left 'foot' sql.pno
break on page on report on row
compute sum label psum of n on page
compute sum label rsum of n on row
select 'R' || id tag, n from tally where id = 0;
compute sum label all of n on report
/
ttitle off
btitle off
