-- A grouped, totalled, titled report:  scripts/run -S / @examples/harvest
set feedback off linesize 56 pagesize 25 tab off
@@harvest_data

ttitle left 'Valley Growers' center 'Harvest' right 'Page' format 99 sql.pno skip 2
btitle center 'Payments are due within 30 days'
column orchard format a14       heading 'Orchard'
column fruit   format a8        heading 'Fruit'
column picked                   heading 'Picked'
column crates  format 9,990     heading 'Crates'
column payment format $99,990.00 heading 'Payment'
break on orchard skip 1 on report
compute sum label 'subtotal' of crates payment on orchard
compute sum label 'All orchards' of crates payment on report

select orchard, fruit, picked, crates, payment
  from harvest
 order by orchard, fruit;
exit
