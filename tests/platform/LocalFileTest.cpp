/*
 * Checks the local file helpers. File names must go from local bytes to QString and back unchanged
 * even when they are not UTF-8, and FileSetWriter must commit all its files or none.
 * StreamingFileWriter must keep the old file until commit, and sameFile must match names through
 * links and ./ even for files not yet made. writeFileAtomically must write through a symbolic link
 * to its target.
 */
#include "platform/LocalFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorvel;

TEST(LocalFile, EveryByteOfANameSurvivesTheTripThroughText) {
    const QByteArray names[] = {
        "plain.QVw",
        "caf\xc3\xa9.QVw",        // UTF-8: read as the letter
        "caf\xe9.QVw",            // Latin-1: no UTF-8, kept as its byte
        "\xc3(\xff\xfe\x80.QVw",  // broken sequences
        "\xf0\x9f\x8e\xa7 beats", // outside the basic plane
        "\xed\xa0\x80 surrogate", // an encoded surrogate is no UTF-8 either
    };
    // Each name must come back byte for byte, and the hex dump in the failure message shows which
    // one did not.
    for (const QByteArray& name : names)
        EXPECT_EQ(name, localBytesOfPath(pathFromLocalBytes(name))) << name.toHex().constData();
    // Valid UTF-8 is decoded to real letters rather than kept as raw bytes.
    EXPECT_EQ(QString("café.QVw"), pathFromLocalBytes("caf\xc3\xa9.QVw"));
}

TEST(LocalFile, ASetOfFilesIsWrittenWholeOrNotAtAll) {
    QTemporaryDir dir;
    const QString a = dir.filePath("a.bin");
    const QString b = dir.filePath("b.bin");
    ASSERT_TRUE(writeFileAtomically(a, "old"));

    FileSetWriter failing;
    failing.add(a, "new");
    failing.add(dir.filePath("missing/b.bin"), "new");
    QString error;
    // The second file's folder does not exist, so the whole commit fails and failedPath names that
    // file.
    EXPECT_FALSE(failing.commit(&error));
    EXPECT_EQ(dir.filePath("missing/b.bin"), failing.failedPath());
    EXPECT_EQ("old", readRegularFile(a, 100).bytes);
    // The listing includes hidden files, so any temporary file left over would show up beside
    // a.bin.
    EXPECT_EQ(QStringList{"a.bin"}, QDir(dir.path()).entryList(QDir::Files | QDir::Hidden));

    FileSetWriter both;
    both.add(a, "new a");
    both.add(b, "new b");
    EXPECT_TRUE(both.commit());
    EXPECT_EQ("new a", readRegularFile(a, 100).bytes);
    EXPECT_EQ("new b", readRegularFile(b, 100).bytes);
}

TEST(LocalFile, AFileWrittenPieceByPieceReplacesTheOldOneOnlyWhenComplete) {
    QTemporaryDir dir;
    const QString a = dir.filePath("a.wav");
    ASSERT_TRUE(writeFileAtomically(a, "old"));
    const auto files = [&] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); };
    {
        StreamingFileWriter dropped(a);
        ASSERT_TRUE(dropped.open());
        ASSERT_TRUE(dropped.write("half of a"));
        EXPECT_EQ(2, files().size()); // the old file and the temporary one
    }
    // Dropping the writer without commit removes its temporary file and leaves the old contents in
    // place.
    EXPECT_EQ("old", readRegularFile(a, 100).bytes);
    EXPECT_EQ(QStringList{"a.wav"}, files());

    StreamingFileWriter whole(a);
    ASSERT_TRUE(whole.open());
    for (const char* piece : {"new ", "in ", "pieces"})
        ASSERT_TRUE(whole.write(piece));
    // Pieces already written stay invisible under the final name until commit.
    EXPECT_EQ("old", readRegularFile(a, 100).bytes);
    EXPECT_TRUE(whole.commit());
    EXPECT_EQ("new in pieces", readRegularFile(a, 100).bytes);
    EXPECT_EQ(QStringList{"a.wav"}, files());

    StreamingFileWriter nowhere(dir.filePath("missing/a.wav"));
    // Open fails when the folder is missing, and errorString then carries the reason.
    EXPECT_FALSE(nowhere.open());
    EXPECT_FALSE(nowhere.errorString().isEmpty());
}

TEST(LocalFile, TwoNamesOfOneFileAreTheSameFile) {
    QTemporaryDir dir;
    const QString a = dir.filePath("a");
    ASSERT_TRUE(writeFileAtomically(a, "x"));
    ASSERT_TRUE(QFile::link(a, dir.filePath("link")));
    EXPECT_TRUE(sameFile(a, dir.filePath("link")));
    EXPECT_TRUE(sameFile(a, dir.filePath("./a")));
    EXPECT_FALSE(sameFile(a, dir.filePath("b")));
    EXPECT_TRUE(sameFile(dir.filePath("new"), dir.filePath("./new"))); // neither exists yet
}

TEST(LocalFile, ASavedLinkStaysALinkToTheNewFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("sessions"));
    const QString target = dir.filePath("sessions/walk.QVw");
    const QString link = dir.filePath("walk.QVw");
    ASSERT_TRUE(writeFileAtomically(target, "old"));
    // The target's permissions are narrowed first so the check below shows they survive the save.
    // The expected set adds the User flags because Qt reports those too when the current user owns
    // the file.
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(QFile::link("sessions/walk.QVw", link));

    // Writing through the link replaces the target, not the link, and leaves no temporary file in
    // the target's folder.
    ASSERT_TRUE(writeFileAtomically(link, "new"));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    EXPECT_EQ("new", readRegularFile(target, 100).bytes);
    EXPECT_EQ(QFile::permissions(target),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(QStringList{"walk.QVw"},
              QDir(dir.filePath("sessions")).entryList(QDir::Files | QDir::Hidden));

    // A link to a file that is not there yet makes that file.
    const QString dangling = dir.filePath("new.QVw");
    ASSERT_TRUE(QFile::link("sessions/later.QVw", dangling));
    ASSERT_TRUE(writeFileAtomically(dangling, "made"));
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ("made", readRegularFile(dir.filePath("sessions/later.QVw"), 100).bytes);
}
