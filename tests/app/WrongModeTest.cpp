// A unit in the wrong mode for the command it was sent: the window closes what waited on it.

#include "UnitWindowFixture.h"
#include "link/Frame.h"
#include "link/MessageRunJob.h"
#include "link/UnitJobSlot.h"

#include <QGroupBox>

using namespace quorvel;

namespace {

class WrongModeTest : public test::UnitWindowFixture {};

} // namespace

TEST_F(WrongModeTest, TheReplyClosesTheModeAndProgressPanelsAndSaysWhichModeIsNeeded) {
    startOn(PortMap::SimulatedUnitPath);
    link().setBaud("115200");
    ASSERT_TRUE(openPort());
    window->action("mnuSetMode")->trigger();
    ASSERT_TRUE(shown("fraSlctMod"));

    // A segment adjustment while the unit is in its "Sessions" mode: it answers "wrong mode".
    MessageRecord adjust;
    buildFrame(adjust, CommandCode::Adjust, QByteArray::fromHex("010203"));
    auto* job = new MessageRunJob(link(), host, {adjust});
    ASSERT_TRUE(window->linkPart().slot().run(job));
    window->linkPart().showProgressOf(job);
    emit job->progressed("Sending data to the Quorvel unit", 0); // as a transfer's first step
    ASSERT_TRUE(shown("fraUpload"));

    ASSERT_TRUE(runUntil([&] { return !window->linkPart().slot().busy(); }));
    EXPECT_FALSE(shown("fraSlctMod"));
    EXPECT_FALSE(shown("fraUpload"));
    EXPECT_TRUE(host.messageTexts().contains("The Quorvel unit is not set to the proper mode.\n"
                                             "Use the PC or dAS modes to adjust segment data."))
        << host.messageTexts().join("|").toStdString();
}
