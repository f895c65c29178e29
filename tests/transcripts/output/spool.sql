--! on: nothing
spool
spool off
prompt -- the default extension, and the three ways to open
spool first
spool
prompt one
spool first.LST create
spool
spool first app
prompt two
spool out
host cat first.LST
spool first
spool appendix cr
spool off
host cat first.LST appendix.LST
prompt -- refusals leave the open file alone
spool "two words.txt"
spool append
spool x append more
spool a*b
spool
spool no/folder
spool no/folder append
prompt -- TERMOUT OFF silences a script, but not its spool file
@quiet
host cat quiet.LST
prompt -- before 10.0 there are no options
set qorbelcompatibility 9.2
spool old append
spool old
spool
