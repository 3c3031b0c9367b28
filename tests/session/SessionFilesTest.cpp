// The header file that goes with a segment file is found by its name, compared letter by letter.

#include "session/SessionFiles.h"

#include "support/TempAppFolder.h"

#include <QtGlobal>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Any warning Qt prints while a test runs fails the test: a name the user gave is no pattern and
// no message for Qt's log.
class NoQtWarnings {
  public:
    NoQtWarnings() { previous_ = qInstallMessageHandler(&NoQtWarnings::handle); }
    ~NoQtWarnings() { qInstallMessageHandler(previous_); }

  private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            ADD_FAILURE() << "Qt said: " << text.toStdString();
    }
    QtMessageHandler previous_ = nullptr;
};

} // namespace

TEST(SessionFiles, TheHeaderFileIsFoundByItsNameNotAsAPattern) {
    struct Case {
        QString session;
        QString present;  // a header file in the folder
        QString expected; // what the lookup gives
    };
    const Case cases[] = {
        {"walk.QVw", "walk.QVh", "walk.QVh"},
        {"Walk.QVw", "WALK.qvh", "WALK.qvh"}, // case is ignored, as the other systems do
        {"ses[1].QVw", "ses1.QVh", "ses[1].QVh"},
        {"a*.QVw", "abc.QVh", "a*.QVh"},
        {"a?c.QVw", "abc.QVh", "a?c.QVh"},
        {"x[.QVw", "x[.qvh", "x[.qvh"},
        {"x[.QVw", "x.QVh", "x[.QVh"},
        {"\x1b[31m.QVw", "red.QVh", "\x1b[31m.QVh"},
    };
    NoQtWarnings strict;
    for (const Case& c : cases) {
        test::TempAppFolder dir;
        dir.write(c.present, encodeHeader({"ID", "Title", "", "", "", ""}));
        dir.write(c.session, encodeSegmentFile({defaultSegment('.', true)}));
        EXPECT_EQ(headerPathFor(dir.file(c.session)).toStdString(),
                  dir.file(c.expected).toStdString());
        QString error;
        const auto session = loadSessionFiles(dir.file(c.session), &error);
        ASSERT_TRUE(session) << error.toStdString();
        EXPECT_EQ(session->header[1].toStdString(), c.expected == c.present ? "Title" : "")
            << c.session.toStdString();
    }
}
