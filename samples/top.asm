# Top assembly of the scenarios: one plate already placed
component base_plate.prt
