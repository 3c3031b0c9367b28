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

mode_t modeForNewFile(const QByteArray& target) {
    struct stat st;
    if (::stat(target.constData(), &st) == 0) return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes all of `bytes` to `fd`; 0, or the reason the system gave.
int writeAll(int fd, const QByteArray& bytes) {
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += n;
    }
    return 0;
}

// A temporary file beside `target` holding `bytes`, flushed to the disk; its name, or nothing
// with the reason in `error`.
std::optional<QByteArray> writeTemporaryBeside(const QByteArray& target, const QByteArray& bytes,
                                               QString* error) {
    const int slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : target.left(slash + 1);
    QByteArray name = folder + (slash < 0 ? "/" : "") + ".quorvel-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        if (error) *error = systemError(errno);
        return std::nullopt;
    }
    int failure = writeAll(fd, bytes);
    if (failure == 0 && (::fchmod(fd, modeForNewFile(target)) != 0 || ::fsync(fd) != 0))
        failure = errno;
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure != 0) {
        ::unlink(name.constData());
        if (error) *error = systemError(failure);
        return std::nullopt;
    }
    return name;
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

bool writeDirectly(const QByteArray& path, const QByteArray& bytes, QString* error) {
    const int fd = ::open(path.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = systemError(errno);
        return false;
    }
    int failure = writeAll(fd, bytes);
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure != 0 && error) *error = systemError(failure);
    return failure == 0;
}

#endif

} // namespace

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
        if (candidate == name) return candidate;
        if (candidate.compare(name, Qt::CaseInsensitive) == 0 && (!found || candidate < *found))
            found = candidate;
    }
    return found;
}

FileRead readRegularFile(const QString& path, qint64 maxBytes) {
    FileRead result;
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
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(FileRead::Problem::NotRegular, "not a regular file");
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        return fail(FileRead::Problem::TooLarge,
                    "larger than " + QString::number(maxBytes) + " bytes");
    }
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

bool FileSetWriter::commit(QString* error) {
    failedPath_.clear();
#ifdef Q_OS_UNIX
    std::vector<WriteTarget> targets;
    std::vector<QByteArray> temporaries; // one per target; empty for a target written directly
    const auto fail = [&](const QString& path, const QString& reason) {
        for (const QByteArray& t : temporaries)
            if (!t.isEmpty()) ::unlink(t.constData());
        failedPath_ = path;
        if (error) *error = reason;
        files_.clear();
        return false;
    };
    for (const Pending& f : files_) {
        QString reason;
        const auto target = writeTargetOf(localBytesOfPath(f.path), &reason);
        if (!target) return fail(f.path, reason);
        targets.push_back(*target);
        if (target->direct) {
            temporaries.emplace_back();
            continue;
        }
        const auto temporary = writeTemporaryBeside(target->path, f.bytes, &reason);
        if (!temporary) return fail(f.path, reason);
        temporaries.push_back(*temporary);
    }
    // What goes to a device or a pipe cannot be taken back, so it goes out only once every file
    // is ready beside its target, and before any of them replaces its old one.
    for (size_t i = 0; i < files_.size(); ++i) {
        QString reason;
        if (targets[i].direct && !writeDirectly(targets[i].path, files_[i].bytes, &reason))
            return fail(files_[i].path, reason);
    }
    for (size_t i = 0; i < files_.size(); ++i) {
        if (targets[i].direct) continue;
        if (::rename(temporaries[i].constData(), targets[i].path.constData()) != 0) {
            const QString reason = systemError(errno);
            // The files renamed already stay; the temporaries not yet renamed are removed.
            for (size_t k = 0; k < i; ++k)
                temporaries[k].clear();
            return fail(files_[i].path, reason);
        }
    }
    files_.clear();
    return true;
#else
    std::vector<std::unique_ptr<QSaveFile>> saves;
    for (const Pending& f : files_) {
        auto save = std::make_unique<QSaveFile>(f.path);
        if (!save->open(QIODevice::WriteOnly) || save->write(f.bytes) != f.bytes.size()) {
            failedPath_ = f.path;
            if (error) *error = save->errorString();
            files_.clear();
            return false;
        }
        saves.push_back(std::move(save));
    }
    for (auto& save : saves)
        if (!save->commit()) {
            failedPath_ = save->fileName();
            if (error) *error = save->errorString();
            files_.clear();
            return false;
        }
    files_.clear();
    return true;
#endif
}

} // namespace quorvel
