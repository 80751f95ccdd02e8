// Declarations shared by the sources of the port table only.
#pragma once
#include <stdio.h>

// Stores the layer's standard streams.
void btk_port_set_standard_streams(FILE* in, FILE* out, FILE* err);
// Puts the six standard-stream getters and setters into slots 44-49.
void btk_port_install_stream_slots(void);
