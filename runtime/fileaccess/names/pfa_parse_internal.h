// Internal to runtime/fileaccess/names: the expansions of the parser.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"
