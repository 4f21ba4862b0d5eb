#include "browser/qt/Downloads.h"

#include "platform/Platform.h"
#include "support/SafeFileName.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

namespace {

using Request = QWebEngineDownloadRequest;

struct Saving {
    QPointer<Request> request;
    QString part;
    QString target;
    bool abandoned = false;
};

bool asking = false;  // window thread only
bool abandoned = false;  // the window has closed: nothing more is saved

std::vector<std::shared_ptr<Saving>>& UnderWay() {
    static std::vector<std::shared_ptr<Saving>> savings;
    return savings;
}

// While it writes, the engine adds this to the name it is given; a name too
// long for it makes the download stall without a word.
constexpr std::size_t kEngineSuffix = sizeof(".crdownload") - 1;

// Beside the target, so that the last step is a rename on the same disk;
// its name cut to fit the system's limit with our suffix and the engine's.
QString PartFor(const QString& target) {
    const QFileInfo info(target);
    const auto named = [&](const QString& suffix) {
        const auto room = kLongestFileName - kEngineSuffix - static_cast<std::size_t>(suffix.size());
        return QDir(info.absolutePath())
            .filePath(QString::fromStdU16String(FitFileName(info.fileName().toStdU16String(), room)) + suffix);
    };
    QString part = named(QStringLiteral(".part"));
    for (int n = 1; QFileInfo::exists(part); ++n)
        part = named(QLatin1Char('.') + QString::number(n) + QStringLiteral(".part"));
    return part;
}

QString WhyItFailed(const Request& download) {
    switch (download.interruptReason()) {
        case Request::FileAccessDenied: return QStringLiteral("Não há permissão para gravar na pasta escolhida.");
        case Request::FileNoSpace: return QStringLiteral("Não há espaço suficiente no disco.");
        case Request::FileNameTooLong:
            return QStringLiteral("O nome do arquivo é longo demais para a pasta escolhida.");
        case Request::FileTooLarge: return QStringLiteral("O arquivo é grande demais para o disco escolhido.");
        case Request::FileVirusInfected:
        case Request::FileBlocked:
        case Request::FileSecurityCheckFailed: return QStringLiteral("O sistema bloqueou o arquivo.");
        case Request::NetworkFailed:
        case Request::NetworkTimeout:
        case Request::NetworkDisconnected:
        case Request::NetworkServerDown:
        case Request::NetworkInvalidRequest: return QStringLiteral("A conexão com o servidor foi interrompida.");
        case Request::ServerFailed:
        case Request::ServerBadContent:
        case Request::ServerUnauthorized:
        case Request::ServerCertProblem:
        case Request::ServerForbidden:
        case Request::ServerUnreachable: return QStringLiteral("O servidor não entregou o arquivo.");
        case Request::UserCanceled: return QStringLiteral("O download foi cancelado.");
        default: break;
    }
    return download.state() == Request::DownloadCancelled ? QStringLiteral("O download foi cancelado.")
                                                          : QStringLiteral("Ocorreu uma falha durante o download.");
}

// A notice that leaves the chat free to go on.
QMessageBox* Tell(QWidget* window, QMessageBox::Icon icon, const QString& title, const QString& text) {
    auto* box = new QMessageBox(icon, title, text, QMessageBox::NoButton, window);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    return box;
}

void Forget(const std::shared_ptr<Saving>& saving) {
    auto& all = UnderWay();
    all.erase(std::remove(all.begin(), all.end(), saving), all.end());
}

void Finished(const std::shared_ptr<Saving>& saving, Request& download, QPointer<QWidget> window) {
    Forget(saving);
    // Nothing refers to a finished request any more.
    download.deleteLater();
    if (saving->abandoned) return;
    const QString name = QFileInfo(saving->target).fileName();
    std::error_code renameFailure;
    if (download.state() == Request::DownloadCompleted) {
        std::filesystem::rename(std::filesystem::path(saving->part.toStdU16String()),
                                std::filesystem::path(saving->target.toStdU16String()), renameFailure);
        if (!renameFailure) {
            // A file from outside is never made a program.
            QFile::setPermissions(saving->target,
                                  QFile::permissions(saving->target) &
                                      ~(QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther));
            QMessageBox* box =
                Tell(window, QMessageBox::Information, QStringLiteral("Download concluído"),
                     QStringLiteral("O arquivo foi salvo em:\n") + QDir::toNativeSeparators(saving->target));
            QPushButton* openFolder = box->addButton(QStringLiteral("Abrir pasta"), QMessageBox::ActionRole);
            box->setDefaultButton(box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
            const QString folder = QDir::toNativeSeparators(QFileInfo(saving->target).absolutePath());
            QObject::connect(openFolder, &QPushButton::clicked, [folder] {
                platform::Current().shell->OpenFolder(folder.toStdU16String());
            });
            box->show();
            return;
        }
    }
    QFile::remove(saving->part);
    const QString why = download.state() != Request::DownloadCompleted ? WhyItFailed(download)
                        : renameFailure == std::errc::filename_too_long
                            ? QStringLiteral("O nome do arquivo é longo demais para a pasta escolhida.")
                            : QStringLiteral("Não foi possível dar ao arquivo o nome escolhido.");
    QMessageBox* box =
        Tell(window, QMessageBox::Warning, QStringLiteral("Download não concluído"),
             QStringLiteral("Não foi possível salvar o arquivo \"") + name + QStringLiteral("\". ") + why);
    box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box->show();
}

}  // namespace

void SaveDownload(Request& download, QWidget* window) {
    // One question at a time; and a page is never saved as a whole.
    if (asking || download.isSavePageDownload()) {
        download.cancel();
        return;
    }
    const QString offered = QString::fromStdU16String(SafeFileName(download.downloadFileName().toStdU16String()));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QFileDialog dialog(window, QStringLiteral("Salvar arquivo"), QDir(folder).filePath(offered));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Not modal: the window's close goes on working while the user chooses;
    // the loop also ends when the application's loops are told to.
    QEventLoop answered;
    QObject::connect(&dialog, &QDialog::finished, &answered, &QEventLoop::quit);
    dialog.setWindowModality(Qt::NonModal);
    asking = true;
    dialog.show();
    answered.exec();
    asking = false;
    const bool chose = !dialog.isVisible() && dialog.result() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    dialog.hide();
    const QString chosen = chose ? dialog.selectedFiles().front() : QString();
    if (abandoned || chosen.isEmpty() || download.state() != Request::DownloadRequested) {
        download.cancel();
        return;
    }
    auto saving = std::make_shared<Saving>();
    saving->request = &download;
    saving->target = QFileInfo(chosen).absoluteFilePath();
    saving->part = PartFor(saving->target);
    download.setDownloadDirectory(QFileInfo(saving->part).absolutePath());
    download.setDownloadFileName(QFileInfo(saving->part).fileName());
    UnderWay().push_back(saving);
    QObject::connect(&download, &Request::isFinishedChanged, &download,
                     [saving, &download, window = QPointer<QWidget>(window)] {
                         if (download.isFinished()) Finished(saving, download, window);
                     });
    download.accept();
}

void AbandonDownloads() {
    abandoned = true;
    for (const auto& saving : std::vector(UnderWay())) {
        saving->abandoned = true;
        if (saving->request) saving->request->cancel();
        QFile::remove(saving->part);
    }
    UnderWay().clear();
}

}  // namespace engine
