#pragma once

#include "car.h"
#include "coastfloor.h"
#include "trackprofile.h"

#include <vector>

namespace korlan {

// Speeds that no car with its engine on exceeds, cell by cell, so that a search can tell how
// far a burst of the engine must at least run. Above lowest() a step under power gives a
// faster car a new speed at least as high as a slower one's (the power over the speed no
// longer outweighs the speed), and no climb takes a car there below lowest(): a car that
// enters a burst with a speed in [lowest(), Cap(cell)] keeps to the envelope for the whole
// burst. Cars slower than lowest() get the power's large kick; the envelope says nothing of
// them.
class EngineEnvelope {
public:
    static constexpr double Spacing = CoastFloor::Spacing; // the floor's cells

    EngineEnvelope() = default;

    // The envelope of every car that starts the lap with `startSpeed`, under any strategy.
    static EngineEnvelope Build(const TrackProfile& track, const StepModel& model, int lapLimit,
                                double startSpeed);

    // False when the car or the track gives no envelope: Cap() and settling() then mean nothing.
    [[nodiscard]] bool usable() const { return usable_; }

    // The speeds for which a step under power keeps the order of speeds.
    [[nodiscard]] double lowest() const { return lowest_; }
    [[nodiscard]] double highest() const { return highest_; }

    // Above this speed a step under power slows the car on every slope of the lap (up to
    // highest()); +infinity when none is known.
    [[nodiscard]] double settling() const { return settling_; }

    // The highest speed any car under power has in cell k, [k Spacing, (k + 1) Spacing).
    [[nodiscard]] double Cap(int k) const { return caps_[static_cast<std::size_t>(k)]; }

    [[nodiscard]] int cells() const { return static_cast<int>(caps_.size()); }

private:
    friend class EnvelopeBuilder;

    bool usable_ = false;
    double lowest_ = 0.0;
    double highest_ = 0.0;
    double settling_ = 0.0;
    std::vector<double> caps_;
};

} // namespace korlan
