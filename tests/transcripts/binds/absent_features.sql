--! filter: s/SQLite|PostgreSQL/the database/
show errors
show errors procedure restock
xquery for $i in (1, 2) return $i
/
