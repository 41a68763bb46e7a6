There were 3 peaks found
Peak list
col1 col2 col3 col4
-----
units: a b Hz

1.0 2.0 3 812.5
1 2 3 1500
1 2 3 20
