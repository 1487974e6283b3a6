// placeholder, replaced by the implementation
#include "numbertext.h"
