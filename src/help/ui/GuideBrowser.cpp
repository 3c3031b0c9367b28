#include "help/ui/GuideBrowser.h"

#include <QFileInfo>
#include <QImage>
#include <algorithm>

namespace quorvel {

namespace {

constexpr int PictureMargin = 24;
constexpr int MinPictureWidth = 320;

} // namespace

GuideBrowser::GuideBrowser(const GuideBook& book, QWidget* parent)
    : QTextBrowser(parent), book_(book) {
    setObjectName("txtHelpPage");
    setOpenExternalLinks(true);
    document()->setDocumentMargin(12);
    // source() names the new page only once the page is in the history, after this signal.
    connect(this, &QTextBrowser::sourceChanged, this,
            [this](const QUrl& url) { shown_ = QFileInfo(url.path()).fileName(); });
}

QUrl GuideBrowser::urlOf(const QString& fileName) const {
    const QString path = book_.folder() + '/' + fileName;
    // A resource path (":/guide/...") is reached as "qrc:/guide/...".
    if (path.startsWith(':')) return QUrl("qrc" + path);
    return QUrl::fromLocalFile(path);
}

QVariant GuideBrowser::loadResource(int type, const QUrl& name) {
    // Pages come from the book, which answers for a missing one too; pictures as the browser
    // finds them beside the page.
    if (name.path().endsWith(QLatin1String(".md")))
        return book_.pageText(QFileInfo(name.path()).fileName());
    const QVariant resource = QTextBrowser::loadResource(type, name);
    if (type != QTextDocument::ImageResource) return resource;
    // A picture of the whole main window is wider than the page: it is shown as wide as the page
    // is, so that the text beside it needs no sideways scrolling.
    QImage picture;
    if (!picture.loadFromData(resource.toByteArray())) return resource;
    const int room = std::max(MinPictureWidth, viewport()->width() - 2 * PictureMargin);
    if (picture.width() <= room) return picture;
    return picture.scaledToWidth(room, Qt::SmoothTransformation);
}

} // namespace quorvel
