set linesize 20 pagesize 50 feedback off newpage none
column n format 9
define who = Zoë
prompt Parts stand by display columns, and a later text never halves a character
ttitle left 'é' center '日本' right who skip 2 '日本語' col 2 'x' tab 3 'y' skip format a5 who '|' format 99 sql.pno
select 1 as n;
prompt BOLD and UNDERLINE hold from where they stand
ttitle 'a' bold 'b' underline 'c'
select 1 as n;
prompt A refused title leaves the old one
ttitle left 'kept'
ttitle col 0 'lost'
ttitle left 'open
ttitle col 300 'far'
select 1 as n;
ttitle off
prompt PAGE is a whole word, and a bottom title stands at the foot however it counts its lines
repheader page_title
btitle left 'one' line 1 'two'
set pagesize 7
select 1 as n;
