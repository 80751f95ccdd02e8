# A bolt with its nut, as one assembly
component set_bolt.prt
component set_nut.prt
