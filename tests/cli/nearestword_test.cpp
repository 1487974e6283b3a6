/*
 * Checks the edit distance between two words and the choice of the nearest word from a short list.
 * The cases cover empty words, words found after one slip, and words too far off to match.
 */
#include "nearestword.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace korlan::cli {
namespace {

// The swap of two neighbouring letters counts as one edit, not two. So "simualte" is 1 from
// "simulate", like a single insert, delete or replace. "kitten" to "sitting" is two replacements
// and one insert, which gives 3.
TEST(EditDistanceTest, CountsEachKindOfEdit) {
    EXPECT_EQ(EditDistance("", ""), 0U);
    EXPECT_EQ(EditDistance("", "abc"), 3U);
    EXPECT_EQ(EditDistance("abc", ""), 3U);
    EXPECT_EQ(EditDistance("circuit", "circuit"), 0U);
    EXPECT_EQ(EditDistance("circut", "circuit"), 1U);    // insert
    EXPECT_EQ(EditDistance("circuits", "circuit"), 1U);  // delete
    EXPECT_EQ(EditDistance("simulata", "simulate"), 1U); // replace
    EXPECT_EQ(EditDistance("simualte", "simulate"), 1U); // swap neighbours
    EXPECT_EQ(EditDistance("circle", "circuit"), 3U);
    EXPECT_EQ(EditDistance("kitten", "sitting"), 3U);
}

// Every word found here is one edit from its match; "cirquit" needs one replacement. "x" is two
// edits from "ab" and finds nothing, so two edits are too many for so short a word.
TEST(NearestWordTest, OnlyASlipFindsAWord) {
    constexpr std::array<std::string_view, 3> Words{"circuit", "simulate", "optimise"};
    EXPECT_EQ(NearestWord("simulat", Words), "simulate");
    EXPECT_EQ(NearestWord("optimize", Words), "optimise");
    EXPECT_EQ(NearestWord("cirquit", Words), "circuit");
    EXPECT_FALSE(NearestWord("run", Words));
    EXPECT_FALSE(NearestWord("", Words));
    EXPECT_FALSE(NearestWord("simulateoptimise", Words));
    EXPECT_FALSE(NearestWord("x", std::array<std::string_view, 1>{"ab"}));
}

} // namespace
} // namespace korlan::cli
