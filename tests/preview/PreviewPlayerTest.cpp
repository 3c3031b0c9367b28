#include "preview/PreviewPlayer.h"

#include "PreviewTestSupport.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvel;
using test::pullLeft;
using test::soundSegment;
using test::toneAmplitude;

namespace {

constexpr int Rate = DefaultSampleRate;

// An output that takes the player's source and has played as much as the test says.
class FakeOutput : public AudioOutput {
  public:
    bool available() override { return true; }
    int sampleRate() const override { return Rate; }
    bool start(QIODevice* s) override {
        source = s;
        ++starts;
        played = 0;
        return true;
    }
    void stop() override { source = nullptr; }
    bool running() const override { return source && !unplugged; }
    qint64 playedMicroseconds() const override { return played; }

    QIODevice* source = nullptr;
    int starts = 0;
    qint64 played = 0;
    bool unplugged = false;
};

// Three segments of 2 s: 200 Hz, 400 Hz, 600 Hz on both sides.
std::shared_ptr<const PreviewSession> threeTones(float firstPitch = 200) {
    return test::previewOf(
        {soundSegment(1, 20, firstPitch), soundSegment(2, 20, 400), soundSegment(3, 20, 600)});
}

double loudestOf(const std::vector<float>& x, double hz) {
    return toneAmplitude(x, 0, int(x.size()), hz, Rate);
}

} // namespace

TEST(PreviewPlayer, AtX1TheOutputPlaysAndTheCursorFollowsWhatItHasPlayed) {
    FakeOutput output;
    PreviewPlayer player(output);
    player.setSession(threeTones());
    player.play();
    ASSERT_TRUE(player.sounding());
    ASSERT_EQ(&player.source(), output.source);
    EXPECT_GT(loudestOf(pullLeft(*output.source, Rate / 10), 200), 0.9);
    output.played = 1500000;
    EXPECT_DOUBLE_EQ(1.5, player.position());

    // A seek starts the output again from the new place.
    QSignalSpy moved(&player, &PreviewPlayer::moved);
    player.seek(2.5);
    EXPECT_EQ(2, output.starts);
    EXPECT_DOUBLE_EQ(2.5, player.position());
    ASSERT_FALSE(moved.isEmpty());
    EXPECT_DOUBLE_EQ(2.5, moved.last()[0].toDouble());
    EXPECT_GT(loudestOf(pullLeft(*output.source, Rate / 10), 400), 0.9);
}

TEST(PreviewPlayer, AnEditWhilePlayingIsHeardFromTheNextBlock) {
    FakeOutput output;
    PreviewPlayer player(output);
    player.setSession(threeTones(200));
    player.play();
    const std::vector<float> before = pullLeft(*output.source, 4800);
    player.setSession(threeTones(300));
    const std::vector<float> after = pullLeft(*output.source, 4800);
    EXPECT_GT(loudestOf(before, 200), 0.9);
    EXPECT_LT(loudestOf(after, 200), 0.05);
    EXPECT_GT(loudestOf(after, 300), 0.9);
    // The edit neither moved the player nor started the output again.
    EXPECT_EQ(1, output.starts);
    EXPECT_EQ(PreviewPlayer::State::Playing, player.state());
}

TEST(PreviewPlayer, SkimmingSpeedsAreSilentAndRunOnTheClockToTheEnd) {
    FakeOutput output;
    PreviewPlayer player(output);
    player.setSession(threeTones());
    player.play();
    player.setSpeed(10);
    EXPECT_FALSE(player.sounding());
    EXPECT_EQ(nullptr, output.source);
    QTest::qWait(150);
    EXPECT_GE(player.position(), 1.5); // at least 150 ms x 10
    player.setSpeed(7);                // not a speed of the player
    EXPECT_EQ(10, player.speed());

    // Back at x1 the sound goes on from the place reached.
    const double reached = player.position();
    player.setSpeed(1);
    EXPECT_TRUE(player.sounding());
    EXPECT_EQ(2, output.starts);
    EXPECT_GE(player.position(), reached);

    // x60 plays the 6 s in a tenth of a second and stops at the end, back at the start.
    player.setSpeed(60);
    QSignalSpy stopped(&player, &PreviewPlayer::stateChanged);
    ASSERT_TRUE(stopped.wait(3000));
    EXPECT_EQ(PreviewPlayer::State::Stopped, player.state());
    EXPECT_DOUBLE_EQ(0, player.position());
}

TEST(PreviewPlayer, PauseHoldsThePlaceAndStopGoesBackToTheStart) {
    SilentOutput output;
    PreviewPlayer player(output);
    player.setSession(threeTones());
    EXPECT_FALSE(player.hasOutput());
    player.play();
    EXPECT_FALSE(player.sounding()); // no device: the clock runs the player
    player.seek(3.0);
    QTest::qWait(50);
    player.pause();
    const double paused = player.position();
    EXPECT_GE(paused, 3.05);
    QTest::qWait(50);
    EXPECT_DOUBLE_EQ(paused, player.position());
    player.play();
    EXPECT_GE(player.position(), paused);
    player.stop();
    EXPECT_EQ(PreviewPlayer::State::Stopped, player.state());
    EXPECT_DOUBLE_EQ(0, player.position());
    // Stopped, a seek chooses where Play starts.
    player.seek(4.0);
    EXPECT_EQ(PreviewPlayer::State::Stopped, player.state());
    player.play();
    EXPECT_GE(player.position(), 4.0);
}

TEST(PreviewPlayer, ASessionThatCannotBePlayedStopsThePlayer) {
    FakeOutput output;
    PreviewPlayer player(output);
    player.setSession(threeTones());
    player.play();
    player.setSession(test::previewOf({}));
    EXPECT_EQ(PreviewPlayer::State::Stopped, player.state());
    EXPECT_EQ(nullptr, output.source);
    player.play();
    EXPECT_EQ(PreviewPlayer::State::Stopped, player.state());
}

TEST(PreviewPlayer, AnOutputThatStopsByItselfLeavesThePlayerRunningOnTheClock) {
    FakeOutput output;
    PreviewPlayer player(output);
    player.setSession(threeTones());
    player.play();
    output.played = 1000000;
    output.unplugged = true; // the device's count of played sound stands still from now on
    QSignalSpy changed(&player, &PreviewPlayer::stateChanged);
    ASSERT_TRUE(changed.wait(1000));
    EXPECT_TRUE(player.outputLost());
    EXPECT_FALSE(player.sounding());
    EXPECT_EQ(PreviewPlayer::State::Playing, player.state());
    QTest::qWait(150);
    EXPECT_GE(player.position(), 1.1);
}
