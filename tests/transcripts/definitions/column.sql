--! on: nothing
clear columns
column
column qty format 999 heading 'In|stock' null '-' alias q
col q width 7 fold_after 3 just c word_wrapped noprint entmap off new_value last_qty
column qty
prompt LIKE copies every option, set or not; DEFAULT drops the old ones
column note format a9 temporary
column note like q heading Note default alias n
column qty default heading Stock
attribute spot.x format 99
column
attribute
prompt A bad command changes nothing
column qty format 9x9
column qty heading Other width 1O
column qty entmap print
column qty justify middle
column qty like nosuch
column qty output
column '' format a1
column nosuch clear
column qty
column qty like nosuch possibly off
column 'a"b' format a1
column 'A"B' clear
column qty
clear columns
column
