set define off
set null 'R&D; "quoted"' pause 'Next; page' pause on space 3
set appinfo 'nightly run' serveroutput on size 5000 format wrapped
set define ^ cmdsep on
store set saved
store set saved
set null '' pause off space 1 define on cmdsep off appinfo Qorbel serveroutput off
@saved
show null pause space define cmdsep appinfo serveroutput
store set saved rep
store set saved.sql app
store set saved create.
