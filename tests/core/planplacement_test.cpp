/*
 * Tests PlanPlacement, which scales plan points by one factor to fit a picture box and centres
 * them along the spare axis. Its methods map coordinates both ways between plan and picture.
 * Picture y runs downward, so the largest plan y lands at the top of the box. Each case gives the
 * expected scale and point pairs, and the test checks both mappings. A last test checks that
 * CircuitPlanPoints takes x and y from each row of a circuit table.
 */
#include "planplacement.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace korlan {
namespace {

struct Where {
    PlanPoint plan;
    // x and y are where the plan point is expected to land in the picture.
    double x; // in the picture
    double y;
};

struct PlacementCase {
    const char* name;
    std::vector<PlanPoint> plan;
    PictureBox box;
    PlanFitRules rules;
    double scale;
    std::vector<Where> places;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class PlanPlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(PlanPlacementTest, FitsAndCentresThePlan) {
    const PlacementCase& c = GetParam();
    const PlanPlacement placement(c.plan, c.box, c.rules);
    EXPECT_DOUBLE_EQ(placement.scale(), c.scale);
    for (const Where& where : c.places) {
        EXPECT_DOUBLE_EQ(placement.pictureX(where.plan.x), where.x);
        EXPECT_DOUBLE_EQ(placement.pictureY(where.plan.y), where.y);
        EXPECT_DOUBLE_EQ(placement.planX(where.x), where.plan.x);
        EXPECT_DOUBLE_EQ(placement.planY(where.y), where.plan.y);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Plans, PlanPlacementTest,
    testing::Values(PlacementCase{"wide plan: fills the width, centred up and down",
                                  {{0, 0}, {100, 50}},
                                  {10, 10, 200, 200},
                                  {},
                                  2.0,
                                  {{{0, 0}, 10, 160}, {{100, 50}, 210, 60}}},
                    PlacementCase{"tall plan: fills the height, centred across",
                                  {{0, 0}, {10, 40}},
                                  {0, 0, 100, 100},
                                  {},
                                  2.5,
                                  {{{0, 0}, 37.5, 100}, {{10, 40}, 62.5, 0}}},
                    PlacementCase{"plan away from the origin",
                                  {{-100, -100}, {-50, -80}},
                                  {0, 0, 100, 100},
                                  {},
                                  2.0,
                                  {{{-100, -100}, 0, 70}, {{-50, -80}, 100, 30}}},
                    PlacementCase{"a line leaves the scale to its length",
                                  {{0, 5}, {20, 5}},
                                  {0, 0, 40, 1},
                                  {},
                                  2.0,
                                  {{{0, 5}, 0, 0.5}, {{20, 5}, 40, 0.5}}},
                    PlacementCase{"a least extent limits the scale of a line, which stays centred",
                                  {{0, 5}, {20, 5}},
                                  {0, 0, 40, 1},
                                  {.leastExtent = 1.0},
                                  1.0,
                                  {{{0, 5}, 10, 0.5}, {{20, 5}, 30, 0.5}}},
                    PlacementCase{"a single point takes the point scale, in the middle",
                                  {{3, 4}},
                                  {0, 0, 10, 10},
                                  {.pointScale = 7.0},
                                  7.0,
                                  {{{3, 4}, 5, 5}, {{4, 4}, 12, 5}}}),
    [](const testing::TestParamInfo<PlacementCase>& info) {
        // The case names are prose with spaces and colons, which test names may not contain, so
        // the index names each case.
        return "case" + std::to_string(info.index);
    });

TEST(CircuitPlanPoints, TakesXAndYOfEveryPoint) {
    // The table is filled by 1-based row and column. Column 3 gets a value unlike either
    // coordinate, so a column mix-up would show.
    Table2<PointCount, 3> circuit{};
    for (int point = 1; point <= PointCount; ++point) {
        circuit(point, 1) = point;
        circuit(point, 2) = -point;
        circuit(point, 3) = 1000.0;
    }
    const auto plan = CircuitPlanPoints(circuit);
    // front comes from row 1 and back from row PointCount.
    EXPECT_DOUBLE_EQ(plan.front().x, 1.0);
    EXPECT_DOUBLE_EQ(plan.front().y, -1.0);
    EXPECT_DOUBLE_EQ(plan.back().x, PointCount);
    EXPECT_DOUBLE_EQ(plan.back().y, -PointCount);
}

} // namespace
} // namespace korlan
