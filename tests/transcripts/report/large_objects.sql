--! on: sqlite
set feedback off pagesize 50 linesize 30 recsep off
create table doc (body clob, raw blob, note varchar(9));
insert into doc values ('añb0123456789xyz', x'00ff10203040', 'one two');
prompt LONG counts characters or bytes from LOBOFFSET, whatever LONGCHUNKSIZE is
set long 10 longchunksize 4 loboffset 2
select body, raw from doc;
prompt a truncated value stays cut while its neighbour wraps
column body truncated
column note format a3 word_wrapped
select body, note from doc;
prompt past the end there is nothing, and that is no null
set loboffset 40 null ~
select body, raw, note from doc;
prompt HTML shows all of a BLOB
set loboffset 1 heading off markup html on table ''
select raw from doc;
