#include "preview/ui/LightView.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// A moment of segment `segment` with the red channel lit at `amplitude`.
PlayState redAt(int segment, double amplitude) {
    PlayState s;
    s.play.segment = segment;
    s.channels[0].active = true;
    s.channels[0].frequency = 10;
    s.channels[0].amplitude = amplitude;
    return s;
}

} // namespace

// Photosensitive users: however often the player reports, what the view shows changes less than
// three times a second, and the last state told is the one left on screen.
TEST(LightView, ChangesLessThanThreeTimesASecondAndEndsOnTheLastState) {
    LightView view;
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> shownAt;
    QObject::connect(&view, &LightView::refreshed, &view,
                     [&] { shownAt.push_back(clock.elapsed()); });

    // A dark and a bright state, swapped every 10 ms for over a second: a 50 Hz flash if shown.
    int told = 0;
    while (clock.elapsed() < 1200) {
        view.setState(redAt(1 + told % 2, told % 2 ? 255 : 0));
        ++told;
        QTest::qWait(10);
    }
    const PlayState last = redAt(3, 128);
    view.setState(last);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.shown().play.segment == 3; }, 2000));

    ASSERT_GE(shownAt.size(), 3u);
    for (size_t i = 1; i < shownAt.size(); ++i)
        EXPECT_GE(shownAt[i] - shownAt[i - 1], 1000 / 3) << "refresh " << i;
    EXPECT_EQ(last.channels, view.shown().channels);
    const size_t refreshes = shownAt.size();
    QTest::qWait(LightView::RefreshMilliseconds + 100);
    EXPECT_EQ(refreshes, shownAt.size()); // nothing more once it is quiet
}
