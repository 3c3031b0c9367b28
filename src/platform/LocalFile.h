#pragma once
// Files named by the user, read and written under their own names. The system stores a file name
// as bytes; Qt holds it as text and cannot name a file whose bytes are not valid UTF-8. Such a
// name keeps each odd byte as one code point U+DC80..U+DCFF, so the text turns back into the very
// same bytes, and the functions here reach the file through the system's own calls.

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#ifndef Q_OS_UNIX
class QSaveFile;
#endif

namespace quorvel {

// A command-line argument or a name the system gave, as text that keeps every byte.
QString pathFromLocalBytes(const QByteArray& bytes);
// The bytes the system knows the file by.
QByteArray localBytesOfPath(const QString& path);

// The file a path names, after following symbolic links: two paths name one file when their
// identities are equal (hard links included). Nothing when there is no such file.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> fileIdentity(const QString& path);

// Whether two paths name one file: the same file when both exist, else the same absolute path
// (an output that does not exist yet, named twice).
bool sameFile(const QString& a, const QString& b);

// The name of the entry in `folder` that equals `name` when case is ignored, the exact name first
// when both are there. Names are compared letter by letter, never read as patterns, so "[", "*"
// and "?" in a name the user gave stand only for themselves. Nothing when no entry matches.
std::optional<QString> findNameIgnoringCase(const QString& folder, const QString& name);

struct FileRead {
    enum class Problem { None, Missing, NotRegular, TooLarge, Unreadable };
    Problem problem = Problem::None;
    QByteArray bytes;
    QString reason; // what went wrong, in words, without the file's name

    bool ok() const { return problem == Problem::None; }
};

// Reads a regular file of at most `maxBytes`. Anything else (a folder, a device, a pipe) is refused
// before a byte is read, so a file that never ends or never answers cannot hold the program.
FileRead readRegularFile(const QString& path, qint64 maxBytes);

// A file written piece by piece into a temporary file beside it, which takes the file's place
// only when it is complete: until then, and whenever a step fails, the old file stays whole. For
// outputs too long to hold in memory; a writer dropped before it replaced its file leaves no
// temporary file behind.
class StreamingFileWriter {
  public:
    explicit StreamingFileWriter(const QString& path);
    ~StreamingFileWriter();
    StreamingFileWriter(const StreamingFileWriter&) = delete;
    StreamingFileWriter& operator=(const StreamingFileWriter&) = delete;

    // A device, pipe or socket at the path is written into as it is, never replaced (a symbolic
    // link is followed to the file it names).
    bool writesDirectly() const;
    bool open();
    bool write(const QByteArray& bytes);
    // The temporary file complete on the disk, with the old file's permissions.
    bool finish();
    // The finished temporary file renamed into place.
    bool replace();
    bool commit() { return finish() && replace(); }
    // What went wrong, after a step returned false.
    const QString& errorString() const { return error_; }

  private:
    bool failWith(const QString& reason);
    void discard();

    QString path_;
    QString error_;
#ifdef Q_OS_UNIX
    QByteArray target_;    // the file written: the path with its links followed
    bool direct_ = false;  // written into, not replaced
    QByteArray temporary_; // its name while it exists
    int fd_ = -1;
    bool finished_ = false;
#else
    std::unique_ptr<QSaveFile> save_;
#endif
};

// Writes a file through a temporary file beside it that replaces the old one in one step, so an
// interrupted write leaves the old file whole. A symbolic link is followed and the file it names
// is replaced; a device, pipe or socket is written into, never replaced.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Several files written together: each goes to a temporary file first, and the files replace the
// old ones only once every one of them was written in full. Nothing is written when one fails.
class FileSetWriter {
  public:
    void add(const QString& path, const QByteArray& bytes) { files_.push_back({path, bytes}); }
    bool commit(QString* error = nullptr);
    // The file that could not be written, after a failed commit.
    const QString& failedPath() const { return failedPath_; }

  private:
    struct Pending {
        QString path;
        QByteArray bytes;
    };
    std::vector<Pending> files_;
    QString failedPath_;
};

} // namespace quorvel
