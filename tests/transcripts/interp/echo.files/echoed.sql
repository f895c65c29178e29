set echo on
prompt a	b
select 1,
	2
.
set echo off
prompt quiet
document
  shown, since DOCUMENT is on
#
set qorbelcompatibility 9.2
/* also shown
	in the old way */ prompt closed
set qorbelcompatibility 12.1
/* and here
  not */ prompt closed again
