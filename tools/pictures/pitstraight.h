#pragma once

#include <QPointF>
#include <QPolygonF>

#include <vector>

namespace korlan::pictures {

// The straight through the start line, where the pits stand: the run of nearly straight
// stretches on both sides of the lap's first point, in the plan (metres).
class PitStraight {
public:
    explicit PitStraight(const std::vector<QPointF>& lap);

    [[nodiscard]] double Length() const { return length_; }
    // How far along the straight the start line lies.
    [[nodiscard]] double StartLine() const { return startLine_; }
    // A point so far along the straight and so far across it towards the inside of the lap.
    [[nodiscard]] QPointF At(double along, double inward) const;
    // A rectangle laid along the straight.
    [[nodiscard]] QPolygonF Block(double alongFrom, double alongTo, double inwardFrom,
                                  double inwardTo) const;

private:
    QPointF origin_;
    QPointF direction_{1.0, 0.0};
    QPointF inward_{0.0, 1.0};
    double length_ = 0.0;
    double startLine_ = 0.0;
};

} // namespace korlan::pictures
