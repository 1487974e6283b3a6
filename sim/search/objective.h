#pragma once

namespace korlan {

// What a search minimises: the fuel the engine burns (its engine-on seconds and starts), or the
// classic figure, the engine-on distance.
enum class Objective { Burned, Figure };

} // namespace korlan
