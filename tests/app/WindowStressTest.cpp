// A short run of the window stress (the long one is in bench/app): every unit command, Cancel,
// Stop, menus and panels at random moments against the simulated unit, under the sanitizers.

#include "WindowStress.h"

#include "MainWindowFixture.h"

using namespace quorvel;

namespace {

class WindowStressTest : public test::MainWindowFixtureWith<test::StressHost> {
  protected:
    test::TempAppFolder files;
};

} // namespace

TEST_F(WindowStressTest, EveryCommandEndsWhateverElseHappens) {
    window = test::startStressWindow(ctx, host, dir);
    for (const unsigned seed : {1u, 2u}) {
        test::WindowStress stress(*window, host, files, seed);
        for (int i = 0; i < 100; ++i)
            stress.step();
        // The run reached the unit, not only the refusals.
        EXPECT_GT(stress.jobsStarted(), 5) << "seed " << seed;
        EXPECT_TRUE(stress.settle()) << "seed " << seed << ": " << stress.recent().toStdString();
        EXPECT_TRUE(stress.overruns().isEmpty())
            << "seed " << seed << ": " << stress.overruns().join(" | ").toStdString();
    }
}
