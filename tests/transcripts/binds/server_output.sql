--! filter: s/^(KVN-[0-9]+):.*/\1/
set feedback off linesize 12
execute dbms_output.put_line('dropped while off')
set serveroutput on
execute dbms_output.put_line('  ripe pears and late plums')
set serveroutput on format wrapped
execute dbms_output.put_line('  ripe pears and late plums')
set serveroutput on format truncated
execute dbms_output.put_line('  ripe pears and late plums')
-- The lines come before FEEDBACK, and before the error of a block that fails.
set linesize 200 feedback on
execute dbms_output.put_line('one'); dbms_output.put_line(1 + 1)
variable short char(1)
execute dbms_output.put_line('so far'); :short := 'ab'
set serveroutput off feedback off
execute dbms_output.put_line('dropped again')
set serveroutput on
execute null
