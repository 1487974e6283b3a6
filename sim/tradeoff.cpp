#include "tradeoff.h"

namespace korlan {

// Placeholder until the front search lands: proves nothing.
TradeOffFront ComputeFront(const ModGlobal& /*track*/, int /*lapLimit*/,
                           const FrontRequest& /*request*/, const SearchControl& /*control*/) {
    TradeOffFront front;
    front.cancelled = true;
    return front;
}

} // namespace korlan
