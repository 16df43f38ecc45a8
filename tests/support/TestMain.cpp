// The main function of the test programs without one of their own: gtest's,
// and the leak check once the cases are done (support/LeakCheck.h).
#include "support/LeakCheck.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    kovra_test::checkLeaksNow();
    return result;
}
