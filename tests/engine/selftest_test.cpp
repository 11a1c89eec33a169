/*
 * Checks that the sentence-boundary self-test passes and leaves only its one-line report.
 */
#include <gtest/gtest.h>

#include "engine/modTextSplitUtils.h"

TEST(SentenceBoundarySelfTest, PassesAllFiveCasesWithItsExactReport) {
    // A non-empty start shows the report is replaced, not appended to.
    std::string report = "left over from before";
    EXPECT_TRUE(modTextSplitUtils::RunSentenceBoundaryRegressionTests(report));
    EXPECT_EQ(report, "PASS sentence boundary regression tests (5 cases)\n");
}
