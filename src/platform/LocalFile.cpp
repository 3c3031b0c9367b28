/*
 * Gives the rest of the program a path form that keeps every byte of a file name, with file access
 * built on it. Bytes that are not valid UTF-8 become the characters U+DC80..U+DCFF and turn back
 * into the same bytes, so pathFromLocalBytes and localBytesOfPath round-trip any name. On Unix,
 * reads and writes use system calls on these bytes; elsewhere they use QFile, QDir and QSaveFile.
 * A regular file is replaced by renaming a temporary file from its folder over it, and
 * FileSetWriter writes every file before it replaces any.
 */
#include "platform/LocalFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quorvel {

namespace {

// Only bytes 0x80..0xFF are ever escaped, since a byte below 0x80 is valid UTF-8 on its own; the
// results are lone low surrogates, which the decoder below never yields for valid input.
constexpr char16_t EscapeBase = 0xDC00; // byte b >= 0x80 that is no part of UTF-8: U+DC00 + b

// The length of the valid UTF-8 sequence at `i`, 0 when the bytes there are not one.
int utf8SequenceLength(const QByteArray& bytes, int i, char32_t* codePoint) {
    const auto at = [&](int k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = at(i);
    int length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + length > bytes.size()) return 0;
    for (int k = 1; k < length; ++k) {
        if ((at(i + k) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (at(i + k) & 0x3F);
    }
    // Overlong forms, values past U+10FFFF and surrogate values are refused: C0 80 decodes to 0,
    // under the minimum 0x80, so both bytes get escaped one by one, while C3 A9 passes as U+00E9
    // with length 2.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *codePoint = value;
    return length;
}

void appendUtf8(QByteArray& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

QString absoluteCleanPath(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

#ifdef Q_OS_UNIX

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// An existing target keeps its permission bits, and a new file gets 0666 less the umask (0644
// under umask 022). The umask can only be read by setting it, so it is set to 0 and put straight
// back.
mode_t modeForNewFile(const QByteArray& target) {
    struct stat st;
    if (::stat(target.constData(), &st) == 0) return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Where a write to `path` goes. A regular file (or a new one) is replaced through a temporary
// file; anything else that exists there (a device such as /dev/null, a pipe, a terminal) is
// written into as it is, since replacing it would put a plain file where the system keeps its
// device. A symbolic link is followed, so the link stays and the file it names is written.
struct WriteTarget {
    QByteArray path;
    bool direct = false;
};

std::optional<WriteTarget> writeTargetOf(const QByteArray& path, QString* error) {
    struct stat st;
    if (::stat(path.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return WriteTarget{path, true};
        // stat followed any link, so the resolved path is kept: the temporary file is made beside
        // the real file and the rename replaces that file, not the link.
        char* real = ::realpath(path.constData(), nullptr);
        if (!real) {
            if (error) *error = systemError(errno);
            return std::nullopt;
        }
        WriteTarget target{QByteArray(real), false};
        std::free(real);
        return target;
    }
    // Nothing there yet, or a link to a file that is not there yet: the file the link names is
    // the one to create.
    QByteArray current = path;
    // Each hop resolves one dangling link, and a relative target is taken from the link's own
    // folder, so link /a/b/l pointing to x names /a/b/x. After 40 hops the chain counts as a loop
    // (ELOOP).
    for (int hops = 0; hops < 40; ++hops) {
        if (::lstat(current.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return WriteTarget{current, false};
        QByteArray link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.constData(), link.data(), size_t(link.size()));
        if (n < 0 || n >= link.size()) {
            if (error) *error = systemError(n < 0 ? errno : ENAMETOOLONG);
            return std::nullopt;
        }
        link.truncate(n);
        const int slash = current.lastIndexOf('/');
        current = link.startsWith('/') || slash < 0 ? link : current.left(slash + 1) + link;
    }
    if (error) *error = systemError(ELOOP);
    return std::nullopt;
}

#endif

} // namespace

// Invalid bytes are escaped one at a time and decoding resumes at the next byte, so bytes 66 FF 6F
// give "f", U+DCFF and "o".
QString pathFromLocalBytes(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (int i = 0; i < bytes.size();) {
        char32_t c = 0;
        const int length = utf8SequenceLength(bytes, i, &c);
        if (length == 0) {
            text += QChar(char16_t(EscapeBase + static_cast<unsigned char>(bytes[i])));
            ++i;
            continue;
        }
        text += QString::fromUcs4(&c, 1);
        i += length;
    }
    return text;
}

QByteArray localBytesOfPath(const QString& path) {
    QByteArray out;
    out.reserve(path.size());
    for (int i = 0; i < path.size(); ++i) {
        const char16_t u = path[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < path.size() && path[i + 1].isLowSurrogate()) {
            appendUtf8(out, QChar::surrogateToUcs4(u, path[i + 1].unicode()));
            ++i;
        } else if (u >= EscapeBase + 0x80 && u <= EscapeBase + 0xFF) {
            out += char(u - EscapeBase);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

// On Unix a file is known by device and inode, so hard links and different spellings of one path
// give equal identities; elsewhere only the hash of the canonical path is compared, with device 0.
std::optional<FileIdentity> fileIdentity(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(localBytesOfPath(path).constData(), &st) != 0) return std::nullopt;
    return FileIdentity{quint64(st.st_dev), quint64(st.st_ino)};
#else
    const QFileInfo info(path);
    if (!info.exists()) return std::nullopt;
    return FileIdentity{0, quint64(qHash(info.canonicalFilePath()))};
#endif
}

bool sameFile(const QString& a, const QString& b) {
    const auto first = fileIdentity(a);
    const auto second = fileIdentity(b);
    if (first && second) return *first == *second;
    // A file that exists is never the same as one that does not; when neither exists, the cleaned
    // absolute paths decide, so "a/../b" and "b" match.
    if (first || second) return false;
    return absoluteCleanPath(a) == absoluteCleanPath(b);
}

std::optional<QString> findNameIgnoringCase(const QString& folder, const QString& name) {
    QStringList names;
#ifdef Q_OS_UNIX
    // Listed through the system so that names that are not UTF-8 keep their bytes.
    const QByteArray where = localBytesOfPath(folder.isEmpty() ? QStringLiteral(".") : folder);
    DIR* dir = ::opendir(where.constData());
    if (!dir) return std::nullopt;
    while (const dirent* entry = ::readdir(dir))
        names << pathFromLocalBytes(QByteArray(entry->d_name));
    ::closedir(dir);
#else
    names = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden);
#endif
    std::optional<QString> found;
    for (const QString& candidate : names) {
        // An exact match wins at once; otherwise the smallest case-insensitive match in QString
        // order is kept, so the answer does not depend on the order in which the folder lists its
        // names.
        if (candidate == name) return candidate;
        if (candidate.compare(name, Qt::CaseInsensitive) == 0 && (!found || candidate < *found))
            found = candidate;
    }
    return found;
}

FileRead readRegularFile(const QString& path, qint64 maxBytes) {
    FileRead result;
    // Every failure goes through fail, which clears bytes, so a result with a problem never
    // carries partial content.
    const auto fail = [&](FileRead::Problem problem, const QString& reason) {
        result.problem = problem;
        result.reason = reason;
        result.bytes.clear();
        return result;
    };
#ifdef Q_OS_UNIX
    // Opened without waiting, so a pipe without a writer cannot block the open itself.
    const int fd = ::open(localBytesOfPath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        return fail(e == ENOENT || e == ENOTDIR ? FileRead::Problem::Missing
                                                : FileRead::Problem::Unreadable,
                    e == ENOENT || e == ENOTDIR ? "no such file" : systemError(e));
    }
    struct stat st;
    // fstat checks the file that was actually opened rather than looking the path up again; a
    // directory, pipe or device ends here as NotRegular.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(FileRead::Problem::NotRegular, "not a regular file");
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        return fail(FileRead::Problem::TooLarge,
                    "larger than " + QString::number(maxBytes) + " bytes");
    }
    // The buffer starts at the size stat reported and grows by 4096 bytes whenever it fills while
    // the limit is not yet passed. With maxBytes 10000, a 9000-byte file grows the buffer to
    // 13096, the next read returns 0 and the result is truncated to 9000; a file that grew to
    // 20000 stops at 13096 and ends TooLarge.
    result.bytes.resize(qsizetype(st.st_size));
    qint64 done = 0;
    for (;;) {
        if (done == result.bytes.size()) {
            // A file that grew while it was read is read only up to the limit.
            if (done > maxBytes) break;
            result.bytes.resize(result.bytes.size() + 4096);
        }
        const ssize_t n =
            ::read(fd, result.bytes.data() + done, size_t(result.bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            return fail(FileRead::Problem::Unreadable, systemError(e));
        }
        if (n == 0) break;
        done += n;
    }
    ::close(fd);
    result.bytes.truncate(qsizetype(done));
    if (done > maxBytes)
        return fail(FileRead::Problem::TooLarge,
                    "larger than " + QString::number(maxBytes) + " bytes");
    return result;
#else
    const QFileInfo info(path);
    if (!info.exists()) return fail(FileRead::Problem::Missing, "no such file");
    if (!info.isFile()) return fail(FileRead::Problem::NotRegular, "not a regular file");
    if (info.size() > maxBytes)
        return fail(FileRead::Problem::TooLarge,
                    "larger than " + QString::number(maxBytes) + " bytes");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return fail(FileRead::Problem::Unreadable, f.errorString());
    // Reading one byte past the limit shows a file that grew after its size was checked.
    result.bytes = f.read(maxBytes + 1);
    if (result.bytes.size() > maxBytes)
        return fail(FileRead::Problem::TooLarge,
                    "larger than " + QString::number(maxBytes) + " bytes");
    return result;
#endif
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    FileSetWriter writer;
    writer.add(path, bytes);
    return writer.commit(error);
}

// The pending list is moved out first, so the writer is empty afterwards whether the commit
// succeeds or fails, and it can be filled again.
bool FileSetWriter::commit(QString* error) {
    failedPath_.clear();
    const std::vector<Pending> files = std::move(files_);
    files_.clear();
    std::vector<std::unique_ptr<StreamingFileWriter>> writers;
    // Records which path failed; the writers' destructors then discard every temporary file that
    // has not been renamed.
    auto fail = [&](size_t i) {
        failedPath_ = files[i].path;
        if (error) *error = writers[i]->errorString();
        return false;
    };
    for (const Pending& f : files)
        writers.push_back(std::make_unique<StreamingFileWriter>(f.path));
    // Every file is written in full before the first one replaces its old file; what goes to a
    // device or a pipe cannot be taken back, so it goes out only once all the others are ready.
    for (bool direct : {false, true}) {
        for (size_t i = 0; i < files.size(); ++i) {
            if (writers[i]->writesDirectly() != direct) continue;
            if (!writers[i]->open() || !writers[i]->write(files[i].bytes) || !writers[i]->finish())
                return fail(i);
        }
    }
    for (size_t i = 0; i < writers.size(); ++i)
        if (!writers[i]->replace()) return fail(i);
    return true;
}

StreamingFileWriter::StreamingFileWriter(const QString& path) : path_(path) {}

StreamingFileWriter::~StreamingFileWriter() {
    discard();
}

// A failure also closes the descriptor and unlinks the temporary file.
bool StreamingFileWriter::failWith(const QString& reason) {
    error_ = reason;
    discard();
    return false;
}

#ifdef Q_OS_UNIX

// Resolves the target again without keeping it; a path that cannot be resolved counts as not
// direct, and open() then reports its error.
bool StreamingFileWriter::writesDirectly() const {
    QString ignored;
    const auto target = writeTargetOf(localBytesOfPath(path_), &ignored);
    return target && target->direct;
}

bool StreamingFileWriter::open() {
    discard();
    const auto target = writeTargetOf(localBytesOfPath(path_), &error_);
    if (!target) return failWith(error_);
    target_ = target->path;
    direct_ = target->direct;
    if (direct_) {
        // A direct target already exists, so it is opened as it is, without being created or
        // truncated.
        fd_ = ::open(target_.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) return failWith(systemError(errno));
        return true;
    }
    const int slash = target_.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : target_.left(slash + 1);
    // The temporary file lies in the target's own folder, so the rename stays on one file system;
    // a bare name gives "./.quorvel-XXXXXX".
    temporary_ = folder + (slash < 0 ? "/" : "") + ".quorvel-XXXXXX";
    // mkstemp fills in the six X's inside temporary_'s own buffer and creates the file readable by
    // this user only.
    fd_ = ::mkstemp(temporary_.data());
    if (fd_ < 0) {
        temporary_.clear();
        return failWith(systemError(errno));
    }
    return true;
}

bool StreamingFileWriter::write(const QByteArray& bytes) {
    if (fd_ < 0) return false;
    qint64 done = 0;
    // Partial writes continue where they stopped, and a write of 0 bytes is reported as EIO so the
    // loop cannot spin.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return failWith(systemError(n < 0 ? errno : EIO));
        done += n;
    }
    return true;
}

bool StreamingFileWriter::finish() {
    if (fd_ < 0) return false;
    // The temporary file gets the target's mode in place of mkstemp's private one, and is synced
    // so its bytes are on disk before the rename makes it the file.
    if (!direct_ && (::fchmod(fd_, modeForNewFile(target_)) != 0 || ::fsync(fd_) != 0))
        return failWith(systemError(errno));
    const int fd = fd_;
    // fd_ is cleared before close, so a failing close does not make discard close the descriptor a
    // second time.
    fd_ = -1;
    if (::close(fd) != 0) return failWith(systemError(errno));
    finished_ = true;
    return true;
}

bool StreamingFileWriter::replace() {
    if (!finished_) return false;
    finished_ = false;
    // A device or a pipe was written into; there is nothing to put in its place.
    if (direct_) return true;
    if (::rename(temporary_.constData(), target_.constData()) != 0)
        return failWith(systemError(errno));
    // Cleared so that discard does not unlink what is now the target.
    temporary_.clear();
    return true;
}

void StreamingFileWriter::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.isEmpty()) ::unlink(temporary_.constData());
    temporary_.clear();
    finished_ = false;
}

#else

bool StreamingFileWriter::writesDirectly() const {
    return false;
}

bool StreamingFileWriter::open() {
    save_ = std::make_unique<QSaveFile>(path_);
    if (!save_->open(QIODevice::WriteOnly)) return failWith(save_->errorString());
    return true;
}

bool StreamingFileWriter::write(const QByteArray& bytes) {
    if (!save_) return false;
    if (save_->write(bytes) != bytes.size()) return failWith(save_->errorString());
    return true;
}

bool StreamingFileWriter::finish() {
    return save_ != nullptr;
}

bool StreamingFileWriter::replace() {
    if (!save_) return false;
    if (!save_->commit()) return failWith(save_->errorString());
    save_.reset();
    return true;
}

void StreamingFileWriter::discard() {
    if (save_) save_->cancelWriting();
    save_.reset();
}

#endif

} // namespace quorvel
