set feedback off pagesize 0
define colour = Red
select 'plain'
  || '&colour';
prompt the buffer keeps the reference
list
set verify off sqlcase upper
/
set sqlcase mixed
define big = "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
define big = "&big&big&big"
select 1,
'&big&big&big&big&big&big&big&big&big&big&big&big&big';
