/*
 * Runs SoundExportJob in a temporary folder. It compares the written file byte for byte with a WAV
 * built here from a single synth render, and checks the progress and finish signals. It also
 * checks that a cancel keeps an existing file unchanged and leaves nothing else, and that an
 * unwritable path fails with a reason.
 */
#include "preview/SoundExportJob.h"

#include "PreviewTestSupport.h"
#include "preview/WavFile.h"
#include "support/TempAppFolder.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace quorvel;
using test::soundSegment;

namespace {

// Two segments, 2 s at 200 Hz and 1.5 s at 400 Hz at volume 128, for 3.5 s in all.
std::shared_ptr<const PreviewSession> session() {
    return test::previewOf({soundSegment(1, 20, 200), soundSegment(2, 15, 400, 128)});
}

// The whole sound in one piece, as a file of it holds it.
QByteArray wholeSound(const std::shared_ptr<const PreviewSession>& s) {
    // One render of every frame, which the job's sliced output must match exactly.
    SessionSynth synth(s);
    const auto frames = static_cast<int>(synth.totalFrames());
    const test::Stereo sound = test::renderFrames(synth, frames);
    QByteArray bytes = wavHeader(DefaultSampleRate, frames);
    appendWavFrames(bytes, sound.left.data(), sound.right.data(), frames);
    return bytes;
}

} // namespace

TEST(SoundExportJob, WritesTheWholeSoundInSlicesAndSaysWhere) {
    test::TempAppFolder dir;
    SoundExportJob job(session(), DefaultSampleRate, dir.file("out.wav"));
    QSignalSpy progress(&job, &Job::progressed);
    QSignalSpy finished(&job, &Job::finished);
    job.start();
    // start returns before the job finishes, so the finished signal only comes later from the
    // event loop.
    EXPECT_TRUE(finished.isEmpty()); // the window gets its turn before the first slice
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(Job::Result::Done, job.result());
    EXPECT_EQ("Sound exported to " + dir.file("out.wav"), job.text());
    EXPECT_EQ(wholeSound(session()), dir.read("out.wav"));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(ExportSoundCaption, progress.last()[0].toString());
    EXPECT_EQ(100, progress.last()[1].toInt());
}

TEST(SoundExportJob, CancelledItLeavesNoFileAndAnOldOneAsItWas) {
    test::TempAppFolder dir;
    dir.write("out.wav", "old sound");
    SoundExportJob job(session(), DefaultSampleRate, dir.file("out.wav"));
    job.start();
    // The cancel comes straight after start, before the first slice has run.
    job.cancel();
    EXPECT_EQ(Job::Result::Cancelled, job.result());
    EXPECT_EQ(QByteArray("old sound"), dir.read("out.wav"));
    // The folder listing includes hidden files, so no partial output may be left beside the old
    // file.
    EXPECT_EQ(QStringList{"out.wav"}, QDir(dir.path()).entryList(QDir::Files | QDir::Hidden));
}

TEST(SoundExportJob, AFileThatCannotBeWrittenFailsSayingWhy) {
    test::TempAppFolder dir;
    // The folder does not exist, so the job fails inside start, and its result is read without
    // waiting.
    const QString path = dir.file("no such folder/out.wav");
    SoundExportJob job(session(), DefaultSampleRate, path);
    job.start();
    EXPECT_EQ(Job::Result::Failed, job.result());
    EXPECT_TRUE(job.text().startsWith("The sound could not be written to " + path + ".\n"))
        << job.text().toStdString();
}
