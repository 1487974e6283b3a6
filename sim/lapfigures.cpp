// placeholder, replaced by the implementation
#include "lapfigures.h"
