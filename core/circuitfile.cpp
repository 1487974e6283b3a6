// placeholder, replaced by the implementation
#include "circuitfile.h"
