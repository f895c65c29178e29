--! on: nothing
--! filter: s/<style type=.*;-$/<style ... -/
--! filter: s/^\} h2 .*<\/style>/... <\/style>/
show all
show buffer closecursor document endbuftoken maxdata scan space time
show _kvxclientversion _restrict _so_10_1 _vfstype somewhere lin
show
show lin nonsense truncate pages
