--! on: nothing
--! options: -X
@echoed
prompt typed
