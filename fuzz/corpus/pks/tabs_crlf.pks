run 17: THERE WERE 2 peaks
Peak list
col1 col2 col3 col4
-----
units: a b Hz

0.5	0.25	7	100000 x
1	2	3	1e5
