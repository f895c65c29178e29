--! on: postgres
set feedback off linesize 100 underline off
create type spot as (x numeric, tag text)
/
create type plot as (corners spot[], sown date, wet boolean, seal bytea, deed xml)
/
create table field (id integer, place plot);
insert into field values
    (1, (array[(12.5, 'it''s "a,b\ {'), (null, ''), null]::spot[], '2031-04-09', true, '\x01ff', '<a/>')),
    (2, ('{}', null, null, '', null)), (3, null), (4, (null, null, null, null, null));
select place from field order by id;
attribute spot.x format 990.00
attribute spot.tag format a3
alter session set nls_date_format = 'DD.MM.YY';
set null ~ pagesize 0
select place from field order by id;
attribute spot.tag off
select (1, 'abcdef')::spot;
select '[0:1][1:2]={{1,NULL},{3,4}}'::integer[];
select array['NULL', null, '{"k": 1}'];
select array['{"k": [1, 2]}'::jsonb];
select '{"k": 1}'::json, (1, 2) as anonymous;
set long 8
select '<a>1234é</a>'::xml;
set long 200 xmlformat on
select '<a k="1>2"><b>x</b><c><d/><!-- e --></c>tail</a>'::xml;
select row(null, null, null, null, 'some <p><q/></p>')::plot, '<one/><two>2</two>'::xml;
