// placeholder, replaced by the implementation
#include "tracktables.h"
