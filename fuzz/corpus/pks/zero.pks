There were 0 peaks
Peak list
col1 col2 col3 col4
-----
units: a b Hz

