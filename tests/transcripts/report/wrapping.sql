set feedback off pagesize 50 linesize 30 numwidth 2 colsep | recsepchar .
create table memo (n integer, body varchar(40));
insert into memo values (1, 'tie the boat up'), (2, 'two
lines'), (3, 'short'), (4, '日本語のabc'), (5, 'éééééé́x');
column hard format a6 wrapped
column soft format a6 word_wrapped
column cut format a6 truncated
select body as hard, body as soft, body as cut, n from memo order by n;
prompt a wide character never straddles the edge, and cannot stall a narrow cell
column odd format a3 heading 名前
column one format a1
select body as odd, body as one, n from memo where n = 4;
prompt text that is measured has room for its line feeds, so none makes an empty line
select 'high
tide' as t;
prompt a long run of characters that take no room stays whole on its line
select 'a​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​​b' as zw, 2 as n;
