set termout off
spool quiet
prompt only in the file
spool off
