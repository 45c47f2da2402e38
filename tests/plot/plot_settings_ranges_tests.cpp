// SPDX-License-Identifier: GPL-3.0-or-later
// A hand-edited or damaged settings file: every value the display window reads is kept to the range the
// plot setup offers before it sizes a pen, a margin or a loop (found by the settings fuzz target).
#include "plot/PlotSettings.h"

#include "../support/TempHome.h"

#include <gtest/gtest.h>

using namespace k2d::plot;

// Writes settings text into a temporary home, reads it back with readPlotSettings and checks the
// resulting fields. One test feeds values beyond the limits, the other values within them, so
// limiting must not alter a legal setting. The TempHome has to exist before the read, because
// readPlotSettings takes no path.
TEST(PlotSettingsRanges, ValuesOutsideTheirRangesAreKeptToTheNearestBoundOrTheDefault)
{
    k2d::testing::TempHome home;
    k2d::testing::writeFile(home.settingsFile(),
                            "[Axis Settings]\nXTics=2000000000\nYTics=-3\nXDigits=-7\nYDigits=99\nFrameWidth=99999\n"
                            "GridWidth=0\nXGridType=9\nYGridType=-1\nShowTopAxis=7\nShowLeftAxis=0\n"
                            "[Plot Attributes]\nOpenLineWidth=-5\nElasticLineWidth=400\nAEScaler=1E30\n"
                            "WaterShadeScale=-2\nStressDispScale=0\n"
                            "[Other Options]\nAccuracyFactor=40\n");
    const PlotSettings s = readPlotSettings();
    EXPECT_EQ(s.paras.XTics, kMaxAxisMinorTicks);
    // The text has no key for the top axis; its tick count is expected to match the limited XTics.
    EXPECT_EQ(s.paras.TopXTics, kMaxAxisMinorTicks);
    EXPECT_EQ(s.paras.YTics, 0);
    EXPECT_EQ(s.paras.XDigits, 0);
    EXPECT_EQ(s.paras.YDigits, kMaxAxisDigits);
    EXPECT_EQ(s.paras.FrameWidth, kMaxLineWidth);
    // Line widths stop at 1, unlike tick and digit counts, which may be 0.
    EXPECT_EQ(s.paras.GridWidth, 1);
    // Grid types are not moved to the nearest bound: both 9 and -1 give 5, although 0 is a legal
    // type.
    EXPECT_EQ(s.paras.XGridType, 5); // the default: no grid
    EXPECT_EQ(s.paras.YGridType, 5);
    EXPECT_EQ(s.paras.ShowTopAxis, 1);
    EXPECT_EQ(s.paras.ShowLeftAxis, 0);
    EXPECT_EQ(s.attributes.OpenLineWidth, 1);
    EXPECT_EQ(s.attributes.ElasticLineWidth, kMaxLineWidth);
    EXPECT_EQ(s.attributes.AEScaler, kMaxPlotScale);
    // A scale of zero or less becomes 1, while one that is too large, such as AEScaler, stops at
    // the maximum.
    EXPECT_EQ(s.attributes.WaterShadeScale, 1.0f);
    EXPECT_EQ(s.attributes.StressDispScale, 1.0f);
    // 40 does not stop at an upper bound: the next test accepts 0.05, which is larger than this
    // 0.001.
    EXPECT_EQ(s.accuracyFactor, 0.001f);
}

TEST(PlotSettingsRanges, ValuesInsideTheirRangesReadAsWritten)
{
    k2d::testing::TempHome home;
    k2d::testing::writeFile(home.settingsFile(),
                            "[Axis Settings]\nXTics=100\nXDigits=20\nFrameWidth=5\nXGridType=0\nYGridType=4\n"
                            "[Plot Attributes]\nOpenLineWidth=12\nAEScaler=0.01\nStressDispScale=250\n"
                            "[Other Options]\nAccuracyFactor=0.05\n");
    const PlotSettings s = readPlotSettings();
    EXPECT_EQ(s.paras.XTics, 100);
    EXPECT_EQ(s.paras.XDigits, 20);
    EXPECT_EQ(s.paras.FrameWidth, 5);
    EXPECT_EQ(s.paras.XGridType, 0);
    EXPECT_EQ(s.paras.YGridType, 4);
    EXPECT_EQ(s.attributes.OpenLineWidth, 12);
    EXPECT_FLOAT_EQ(s.attributes.AEScaler, 0.01f);
    EXPECT_EQ(s.attributes.StressDispScale, 250.0f);
    EXPECT_FLOAT_EQ(s.accuracyFactor, 0.05f);
}
