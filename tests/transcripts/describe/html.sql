--! filter: s/^<table.*/<table>/
set feedback off linesize 40 define off describe linenum on
create table tag ("<b>" integer not null);
set markup html on
desc tag
set markup html on preformat on
desc tag
