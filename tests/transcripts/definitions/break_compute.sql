--! on: nothing
break
break on Fetch on region skip 1 dup on report skip page by item page 3 on page
break
prompt A fault in the first element keeps the breaks; one in a later element leaves none
break region
break on
break on x skip 2x
break on x skip -1
break on x sideways
break
break on a on b skip 2x
break
compute
compute sum label 'All told' avg of amount on_hand on region REPORT
compute count count on Region of amount
compute
compute sum of x
compute sum
compute sum of on y
compute of x on y
compute label x sum of a on b
compute sum label
compute sum of a on b on c
compute total of a on b
clear sideways computes
compute max of 'on' on y
compute
