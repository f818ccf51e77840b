/*
 * Checks a plain Graphic's default fields, and that its x and scrollY can be written and read by
 * name.
 */
#include <gtest/gtest.h>

#include "tessel/Graphic.h"

namespace tessel {
namespace {

TEST(Graphic, DefaultsAndNamedMembers) {
    Graphic g;
    EXPECT_EQ(g.className(), "tessel.Graphic");
    EXPECT_FALSE(g.active);
    EXPECT_TRUE(g.visible);
    EXPECT_TRUE(g.relative);
    EXPECT_DOUBLE_EQ(g.scrollX, 1);
    EXPECT_DOUBLE_EQ(g.scrollY, 1);
    EXPECT_DOUBLE_EQ(g.x, 0);
    // assign stays empty until a caller sets it.
    EXPECT_FALSE(g.assign);
    // Multi-field tweens reach a graphic's offsets by name.
    EXPECT_TRUE(g.setMember("x", Value(4.5)));
    EXPECT_DOUBLE_EQ(g.x, 4.5);
    EXPECT_DOUBLE_EQ(toNumber(g.getMember("scrollY")), 1);
}

}  // namespace
}  // namespace tessel
