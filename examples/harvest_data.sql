-- A season's deliveries to a fruit growers' cooperative. A temporary table leaves the database as it was.
create temporary table harvest (
  orchard   varchar(20),
  fruit     varchar(12),
  picked    date,
  crates    integer,
  payment   numeric(10,2)
);

insert into harvest values
  ('Lindenhöhe',  'apple',  '2026-09-14', 120, 2154.00),
  ('Lindenhöhe',  'pear',   '2026-09-02',  45, 1012.50),
  ('Lindenhöhe',  'quince', '2026-10-11',   8,  251.60),
  ('Mill Brook',  'cherry', '2026-06-27',  64, 3078.40),
  ('Mill Brook',  'plum',   '2026-08-19',  37,  749.25),
  ('Stony Acres', 'apple',  '2026-09-21', 210, 3727.50),
  ('Stony Acres', 'pear',   '2026-09-08',  72, 1584.00);
