#pragma once
// Session files for the transfer tests, made to the image size a case needs: a session of n
// plain segments with a header whose length tops the stream up to the size asked for.

#include "compiler/CompileSegment.h"
#include "platform/ScriptedHost.h"
#include "support/TempAppFolder.h"
#include "transfer/UploadBuilder.h"

#include <QByteArray>
#include <QString>

namespace quorvel::test {

// The compile settings of the upload as the tests use them (white channel on, 7812 Hz).
CompileSettings testUploadSettings();

// A header file holding `characters` letters in its first line.
QByteArray headerFileWith(int characters);

// Writes NAME.QVw and NAME.QVh into the folder so that the session's stream is exactly
// `streamSize` bytes; returns the segment file's path.
QString writeSessionOfSize(const TempAppFolder& dir, const QString& name, int size);

// The stream size of a session of `segments` plain segments with an empty header.
int plainStreamSize(int segments);

// The upload builder with a scripted host, over session files in a folder of its own.
struct UploadBuilderRig {
    TempAppFolder app;
    TempAppFolder elsewhere; // the "current folder"
    ScriptedHost host;
    CompileBuffer buffer;

    UploadBuildResult build(const QStringList& lines, UploadTarget target = {}) {
        UploadBuildContext context{host,   diskFileReader(),    app.path(), elsewhere.path(),
                                   buffer, testUploadSettings()};
        return buildUploadImage(lines, target, context);
    }
};

} // namespace quorvel::test
