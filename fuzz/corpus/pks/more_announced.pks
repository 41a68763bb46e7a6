There were 5
Peak list
col1 col2 col3 col4
-----
units: a b Hz

1 2 3 100
1 2 3 200