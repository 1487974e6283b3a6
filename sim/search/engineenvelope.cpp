#include "engineenvelope.h"

#include "lapstep.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace korlan {

namespace {

constexpr double InverseSpacing = 1.0 / EngineEnvelope::Spacing;
constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double Fastest = 1e6; // m/s: no search asks about faster cars
constexpr double SpeedSlack = 1e-9;
constexpr double Inward = 1e-6; // keeps the regime's ends off its roots
constexpr int Halvings = 200;

// The new speed of a step under power on a level road.
double Powered(const StepModel& model, double v) {
    return StepSpeed(v, true, model, 0.0);
}

// The root of a function that changes sign between lo and hi, by halving.
template <typename F> double Root(F positive, double lo, double hi) {
    for (int i = 0; i < Halvings && lo < hi; ++i) {
        const double middle = 0.5 * (lo + hi);
        if (middle <= lo || middle >= hi) {
            break;
        }
        (positive(middle) == positive(lo) ? lo : hi) = middle;
    }
    return positive(lo) ? hi : lo;
}

} // namespace

// Works forward from the start line: each cell's cap bounds every car that can be there under
// power, so the fastest of them (or the fastest that can land in the next cells at all, for
// cells within a step's reach) bounds the cells it can land in.
class EnvelopeBuilder {
public:
    EnvelopeBuilder(const TrackProfile& track, const StepModel& model, int lapLimit)
        : track_(track), model_(model), lapLimit_(lapLimit) {}

    EngineEnvelope Build(double startSpeed) {
        EngineEnvelope envelope;
        if (lapLimit_ <= 0 || !track_.usable() || !Sane() || !FindRegime(envelope)) {
            return envelope;
        }
        const double climb = model_.slopeWeight * track_.GreatestSlope() * model_.inverseMass;
        if (!(Powered(model_, envelope.lowest_) - climb - Slack(envelope.lowest_) >=
              envelope.lowest_)) {
            return envelope; // a climb can take a car below the regime: no envelope
        }
        FindSettling(envelope);

        const int cells = static_cast<int>(std::ceil(lapLimit_ * InverseSpacing));
        envelope.caps_.assign(static_cast<std::size_t>(cells), -Infinity);
        std::vector<double> descent(static_cast<std::size_t>(cells));
        for (int j = 0; j < cells; ++j) {
            // From 0: beyond the last point a step keeps the point it came from, which may be
            // any point for a car coming from far back.
            descent[static_cast<std::size_t>(j)] =
                model_.slopeWeight * model_.inverseMass *
                track_.LeastSlope(0.0, 0.0, j * EngineEnvelope::Spacing,
                                  (j + 1) * EngineEnvelope::Spacing);
        }
        Seed(envelope, startSpeed, descent);
        for (int i = 0; i < cells; ++i) {
            const double cap = envelope.caps_[static_cast<std::size_t>(i)];
            if (cap < envelope.lowest_) {
                continue; // no car under power is known to be here
            }
            if (cap > envelope.highest_) {
                return EngineEnvelope{}; // too fast for the order of speeds to hold
            }
            const double fastest = Powered(model_, cap);
            const int first =
                std::max(i + 1, static_cast<int>((i * EngineEnvelope::Spacing + envelope.lowest_) *
                                                 InverseSpacing));
            const int last =
                std::min(cells - 1, static_cast<int>(((i + 1) * EngineEnvelope::Spacing + cap) *
                                                     InverseSpacing));
            for (int j = first; j <= last; ++j) {
                // Cars of cell i landing in cell j are slower than (j + 1 - i) Spacing.
                const double reach = (j + 1 - i) * EngineEnvelope::Spacing;
                const double top = reach < cap ? PoweredAt(j + 1 - i) : fastest;
                const double speed = top - descent[static_cast<std::size_t>(j)];
                double& slot = envelope.caps_[static_cast<std::size_t>(j)];
                slot = std::max(slot, speed + Slack(speed));
            }
        }
        envelope.usable_ = true;
        return envelope;
    }

private:
    [[nodiscard]] bool Sane() const {
        return std::isfinite(model_.enginePower) && model_.enginePower >= 0.0 &&
               std::isfinite(model_.rollingResistance) && std::isfinite(model_.airDrag) &&
               model_.airDrag >= 0.0 && std::isfinite(model_.slopeWeight) &&
               std::isfinite(model_.inverseMass) && model_.inverseMass > 0.0;
    }

    static double Slack(double speed) { return SpeedSlack * (1.0 + std::abs(speed)); }

    // Where a step under power keeps the order of speeds: 1 - (P / v² + 2 c v) / m > 0.
    bool FindRegime(EngineEnvelope& envelope) const {
        const double power = model_.enginePower;
        const double drag = model_.airDrag;
        const double mass = 1.0 / model_.inverseMass;
        // For v > 0 only.
        const auto outside = [&](double v) { return power / (v * v) + 2.0 * drag * v >= mass; };
        double lower = 0.0;
        double turn = Fastest; // where P / v² + 2 c v is least
        if (power > 0.0) {
            if (drag > 0.0) {
                turn = std::min(std::cbrt(power / drag), Fastest);
            }
            if (outside(turn)) {
                return false;
            }
            lower = Root(outside, std::sqrt(power * model_.inverseMass) * 1e-3, turn);
        } else if (drag > 0.0) {
            turn = std::min(0.25 * mass / drag, Fastest); // inside: 2 c v is below the mass
        }
        double upper = Fastest;
        if (drag > 0.0 && outside(Fastest)) {
            upper = Root(outside, turn, Fastest);
        }
        // A slower car never lands in its own cell: the cells are proven one after another.
        envelope.lowest_ = std::max(lower * (1.0 + Inward), 2.0 * EngineEnvelope::Spacing);
        envelope.highest_ = upper * (1.0 - Inward);
        return envelope.lowest_ < envelope.highest_;
    }

    // The speed above which power no longer speeds a car up, even on the steepest descent.
    void FindSettling(EngineEnvelope& envelope) const {
        const double descent =
            model_.slopeWeight * track_.LeastSlope(0.0, 0.0, 0.0, Infinity) * model_.inverseMass;
        const auto gains = [&](double v) { return Powered(model_, v) - descent > v; };
        if (gains(envelope.highest_)) {
            envelope.settling_ = Infinity;
            return;
        }
        const double root = gains(envelope.lowest_)
                                ? Root(gains, envelope.lowest_, envelope.highest_)
                                : envelope.lowest_;
        envelope.settling_ = root * (1.0 + Inward);
    }

    void Seed(EngineEnvelope& envelope, double startSpeed, const std::vector<double>& descent) {
        if (!(startSpeed > 0.0)) {
            return;
        }
        if (startSpeed >= envelope.lowest_) {
            if (startSpeed <= envelope.highest_) {
                envelope.caps_.front() = startSpeed;
            }
            return;
        }
        // A slower start: the first step under power lands it at its start speed, maybe too
        // fast for the regime; cars that coast first get the kick later and are not covered.
        const auto k = static_cast<std::size_t>(startSpeed * InverseSpacing);
        const double speed = Powered(model_, startSpeed);
        if (k < envelope.caps_.size() && speed <= envelope.highest_) {
            envelope.caps_[k] = speed - descent[k] + Slack(speed);
        }
    }

    double PoweredAt(int spacings) {
        while (static_cast<int>(powered_.size()) <= spacings) {
            powered_.push_back(
                Powered(model_, static_cast<double>(powered_.size()) * EngineEnvelope::Spacing));
        }
        return powered_[static_cast<std::size_t>(spacings)];
    }

    const TrackProfile& track_;
    const StepModel& model_;
    int lapLimit_;
    std::vector<double> powered_{0.0}; // Powered(k Spacing) for k >= 1; 0 is never asked for
};

EngineEnvelope EngineEnvelope::Build(const TrackProfile& track, const StepModel& model,
                                     int lapLimit, double startSpeed) {
    return EnvelopeBuilder(track, model, lapLimit).Build(startSpeed);
}

} // namespace korlan
