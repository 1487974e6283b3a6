#include "modglobal.h"

namespace korlan {

ModGlobal modGlobal;

} // namespace korlan
