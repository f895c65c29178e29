set feedback off pagesize 50
create table tool (id integer, label varchar(8), price numeric(6,2), bought date, note varchar(30));
insert into tool values (1, 'awl', 4.50, '2021-03-04', 'sharp'), (22, 'drawknif', null, null, ''),
  (-333, null, 1234.25, '1999-12-31', null);
prompt widths come from the types, numbers stand right, and the empty text is not null
set null ~
select id, label, price, bought, note from tool order by id desc;
prompt a heading widens a number column and is cut in a text column
set numwidth 4
select id as identifier, label as description_of_it, price from tool where id < 5 order by id;
set numwidth 10
prompt headings of several lines stand at the bottom, each line justified and cut
column id heading 'Tool|no' format 0999
column label heading 'What|it is|known as' format a6 justify center truncated
column price format $9,990.00 null '-' justify left
set colsep ' | ' underline =
select id, label, price from tool order by id;
clear columns
set colsep ' ' underline off null ''
prompt a hidden column leaves no gap, an alias names its column, and OFF is ignored
column label noprint
column price alias cost
column cost format 99
column id off heading never
select id, label, price from tool where id <> 22 order by id;
clear columns
set underline on
prompt temporary settings last for one query, whatever their name
column 'a"b' heading first temporary
column id heading second temporary
select id as "a""b", id from tool where id = 1;
select id as "a""b", id from tool where id = 1;
