--! on: nothing
variable
variable tally
variable Tally number
variable initial char
variable code char (3)
variable label varchar2(10 CHAR)
variable longest varchar2(32767 byte)
variable wide nvarchar2(8)
variable rows refcursor
variable größe$1 binary_double
variable
-- A new declaration replaces the old one in its place; a refused one changes nothing.
variable TALLY nclob
variable tally char(2001)
variable tally varchar2(8192 char)
variable tally varchar2(99999999999)
variable tally varchar2(0)
variable tally nchar(2 char)
variable tally number(5)
variable tally
variable 1st number
variable a234567890123456789012345678901 number
print tally
execute :tally := 1
