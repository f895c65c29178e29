--! on: nothing
prompt before
host echo one two | tr a-z A-Z > shouted; cat shouted
prompt rc &_rc
host  $ exit 3
prompt rc &_rc
$kill -TERM $$
prompt rc &_rc
spool open
prompt already in the file
host cat open.LST; ls -l /proc/$$/fd | grep -c open.LST
