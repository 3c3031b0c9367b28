#include "app/QtHost.h"

#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QStatusBar>
#include <QTime>

namespace quorvel {

QString qtFilterFrom(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList out;
    for (int i = 0; i < parts.size(); i += 2)
        out << parts[i];
    return out.join(";;");
}

Answer QtHost::message(const QString& text, Buttons buttons, Icon icon, const QString& title) {
    QMessageBox box(window_);
    box.setWindowTitle(title.isEmpty() ? QStringLiteral("Quorvel") : title);
    box.setText(text);
    switch (icon) {
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::None:
        break;
    }
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Ok:
        return Answer::Ok;
    default:
        return Answer::Cancel;
    }
}

std::optional<QString> QtHost::fileDialog(const FileDialogRequest& r) {
    QFileDialog dialog(window_, r.title, r.initialFolder, qtFilterFrom(r.filter));
    dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QString ext = r.defaultExtension;
    ext.remove("*.");
    if (!ext.isEmpty()) dialog.setDefaultSuffix(ext);
    if (r.save && !r.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        status("Cancelled", 0.2);
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

void QtHost::status(const QString& text, double seconds) {
    window_->statusBar()->showMessage(text, static_cast<int>(seconds * 1000));
}

void QtHost::yield() {
    QApplication::processEvents();
}

float QtHost::timeOfDay() {
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0f;
}

QDate QtHost::today() {
    return QDate::currentDate();
}

std::optional<QString> QtHost::environment(const QString& name) {
    const auto env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(name)) return std::nullopt;
    return env.value(name);
}

} // namespace quorvel
