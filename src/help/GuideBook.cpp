/*
 * Lists, reads and searches the Markdown pages of one folder by file name. contents() takes its
 * order from the links on the index page, and pagesInOrder() adds the folder's other pages after
 * them. search() walks that order and matches every query word against each page's plainTextOf().
 * Each call reads the files again, so nothing is cached between calls.
 */
#include "help/GuideBook.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace quorvel {

namespace {

// "[Title](page.md)" and "[Title](page.md#part)": a link to another page of the guide.
const QRegularExpression PageLink(QStringLiteral(R"(\[([^\]]+)\]\(([\w.-]+\.md)(?:#[^)]*)?\))"));

// Only a line that begins with "# " counts as the heading, so "## Part" is skipped. An empty
// result makes titleOf() fall back to the file name.
QString firstHeading(const QString& markdown) {
    for (const QString& line : markdown.split('\n'))
        if (line.startsWith(QLatin1String("# "))) return line.mid(2).trimmed();
    return {};
}

} // namespace

// Images go first: otherwise the link pattern would match the "[alt](x)" inside "![alt](x)" and
// leave "!alt". For example, "See [Levels](levels.md) **now**" becomes "See Levels now". A table
// rule line such as "|---|---|" is emptied, but its newline stays.
QString plainTextOf(const QString& markdown) {
    static const QRegularExpression image(QStringLiteral(R"(!\[[^\]]*\]\([^)]*\))"));
    static const QRegularExpression link(QStringLiteral(R"(\[([^\]]*)\]\([^)]*\))"));
    static const QRegularExpression markup(QStringLiteral(R"([`*]|^#+ |^\s*[-|]+\s*$)"),
                                           QRegularExpression::MultilineOption);
    QString text = markdown;
    text.remove(image);
    text.replace(link, QStringLiteral("\\1"));
    text.remove(markup);
    return text;
}

GuideBook::GuideBook(QString folder) : folder_(std::move(folder)) {}

QString GuideBook::read(const QString& fileName) const {
    // A missing or unreadable file gives an empty string, so titleOf() falls back to the file name
    // and search() finds nothing in it.
    QFile file(folder_ + '/' + fileName);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

bool GuideBook::has(const QString& fileName) const {
    // Any name with a '/' is refused, so only files directly in the folder count.
    return !fileName.contains('/') && QFile::exists(folder_ + '/' + fileName);
}

QList<GuidePage> GuideBook::contents() const {
    // The index is always first, even when it is missing; it then carries its file name as its
    // title.
    QList<GuidePage> pages{{GuideIndexPage, titleOf(GuideIndexPage)}};
    auto listed = [&pages](const QString& fileName) {
        for (const GuidePage& p : pages)
            if (p.fileName == fileName) return true;
        return false;
    };
    // The link pattern drops any "#part", so "a.md#x" and "a.md" are the same page. Only the first
    // link to a page adds it, and a link back to the index is skipped.
    auto links = PageLink.globalMatch(read(GuideIndexPage));
    while (links.hasNext()) {
        const auto link = links.next();
        const QString fileName = link.captured(2);
        if (listed(fileName)) continue;
        pages.append({fileName, has(fileName) ? titleOf(fileName) : link.captured(1)});
    }
    return pages;
}

QString GuideBook::titleOf(const QString& fileName) const {
    const QString heading = firstHeading(read(fileName));
    return heading.isEmpty() ? fileName : heading;
}

QString GuideBook::pageText(const QString& fileName) const {
    if (has(fileName)) return read(fileName);
    QString title = fileName;
    for (const GuidePage& p : contents())
        if (p.fileName == fileName) title = p.title;
    return "# " + title + "\n\nThis page is not part of the guide that came with this version of " +
           "Quorvel (the file " + fileName + " is missing).\n\n[Back to the contents](" +
           GuideIndexPage + ")\n";
}

QStringList GuideBook::pagesInOrder() const {
    QStringList files;
    for (const GuidePage& p : contents())
        if (has(p.fileName)) files << p.fileName;
    // Pages the index does not link to come after the contents, sorted by file name.
    const QStringList all = QDir(folder_).entryList({"*.md"}, QDir::Files, QDir::Name);
    for (const QString& f : all)
        if (!files.contains(f)) files << f;
    return files;
}

QStringList GuideBook::searchWords(const QString& query) {
    // Runs of whitespace collapse, so "  port   open " gives the two words "port" and "open".
    return query.simplified().split(' ', Qt::SkipEmptyParts);
}

QList<GuideHit> GuideBook::search(const QString& query) const {
    const QStringList words = searchWords(query);
    QList<GuideHit> hits;
    // A query without words finds nothing, rather than every page.
    if (words.isEmpty()) return hits;
    for (const QString& fileName : pagesInOrder()) {
        const QString text = plainTextOf(read(fileName));
        bool all = true;
        for (const QString& w : words)
            all = all && text.contains(w, Qt::CaseInsensitive);
        if (!all) continue;
        GuideHit hit{
            fileName, titleOf(fileName), int(text.count(words[0], Qt::CaseInsensitive)), {}};
        for (const QString& line : text.split('\n'))
            if (line.contains(words[0], Qt::CaseInsensitive)) {
                hit.excerpt = line.simplified();
                break;
            }
        hits.append(hit);
    }
    return hits;
}

} // namespace quorvel
