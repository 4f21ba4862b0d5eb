#include "platform/portal/PortalScreen.h"

#include "text/Failure.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QVariantMap>

#include <cstring>
#include <string>
#include <thread>

namespace platform {

namespace {

constexpr char16_t kNoPortal[] =
    u"Não foi possível capturar a tela: o serviço de captura de tela da sessão (portal do desktop) não está "
    u"disponível.";
constexpr char16_t kNoAnswer[] = u"Não foi possível capturar a tela: o serviço de captura de tela da sessão não respondeu.";
constexpr char16_t kNotDelivered[] =
    u"Não foi possível capturar a tela: o serviço de captura de tela da sessão não entregou a imagem.";
constexpr char16_t kUnreadable[] =
    u"Não foi possível capturar a tela: a imagem entregue pelo serviço de captura de tela não pôde ser lida.";

const QString kDesktop = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kDesktopPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
constexpr int kCallLimitMs = 10000;
constexpr uint kAccepted = 0;

// The portal's answer to one request, which ends the wait for it.
class Answer : public QObject {
    Q_OBJECT
public:
    bool arrived = false;
    uint response = 2;
    QVariantMap results;
    QEventLoop wait;

public slots:
    void Response(uint code, const QVariantMap& values) {
        arrived = true;
        response = code;
        results = values;
        wait.quit();
    }
};

struct Outcome {
    RgbPicture picture;
    std::u16string failure;
    bool refused = false;
};
Outcome Failed(const char16_t* why) { return {{}, why, false}; }
Outcome Refused() { return {{}, {}, true}; }

bool Listen(QDBusConnection& bus, const QString& path, Answer& answer) {
    return bus.connect(kDesktop, path, kRequest, QStringLiteral("Response"), &answer,
                       SLOT(Response(uint, QVariantMap)));
}

RgbPicture RgbOf(QImage image) {
    image = image.convertToFormat(QImage::Format_RGB888);
    RgbPicture picture{image.width(), image.height(), {}};
    const size_t row = static_cast<size_t>(image.width()) * 3;
    picture.pixels.resize(row * static_cast<size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(picture.pixels.data() + row * static_cast<size_t>(y), image.constScanLine(y), row);
    return picture;
}

Outcome Ask(QDBusConnection& bus, std::chrono::milliseconds limit) {
    if (!bus.isConnected()) return Failed(kNoPortal);
    // The request's object is named after our connection and a token of
    // ours, so the answer is listened for before it can come.
    const QString token = QStringLiteral("tarvenix") + QUuid::createUuid().toString(QUuid::Id128);
    const QString sender = bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    QString path = kDesktopPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    Answer answer;
    if (!Listen(bus, path, answer)) return Failed(kNoPortal);

    QDBusMessage call = QDBusMessage::createMethodCall(kDesktop, kDesktopPath,
                                                       QStringLiteral("org.freedesktop.portal.Screenshot"),
                                                       QStringLiteral("Screenshot"));
    call << QString() << QVariantMap{{QStringLiteral("handle_token"), token},
                                     {QStringLiteral("interactive"), false},
                                     {QStringLiteral("modal"), true}};
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallLimitMs);
    if (reply.type() != QDBusMessage::ReplyMessage) return Failed(kNoPortal);
    // Portals older than the token's rule answer on an object of their own.
    const QString handle = reply.arguments().value(0).value<QDBusObjectPath>().path();
    if (!handle.isEmpty() && handle != path && !answer.arrived) {
        path = handle;
        if (!Listen(bus, path, answer)) return Failed(kNoPortal);
    }
    if (!answer.arrived) {
        QTimer::singleShot(limit, &answer.wait, &QEventLoop::quit);
        answer.wait.exec();
    }
    if (!answer.arrived) {
        // Nobody waits for it any more: the desktop may drop its question.
        bus.call(QDBusMessage::createMethodCall(kDesktop, path, kRequest, QStringLiteral("Close")), QDBus::NoBlock);
        return Failed(kNoAnswer);
    }
    // Cancelled by the user, or their dialog ended otherwise: as after a no
    // to our own question.
    if (answer.response != kAccepted) return Refused();
    const QUrl uri(answer.results.value(QStringLiteral("uri")).toString());
    if (!uri.isLocalFile()) return Failed(kNotDelivered);
    const QString file = uri.toLocalFile();
    const QImage image(file);
    if (image.isNull()) return Failed(kUnreadable);
    // The desktop saved it among the user's pictures; it was ours to send,
    // not theirs to keep.
    QFile::remove(file);
    return {RgbOf(image), {}, false};
}

Outcome Request(std::chrono::milliseconds limit) {
    const QString name = QStringLiteral("tarvenix-portal-") + QUuid::createUuid().toString(QUuid::Id128);
    Outcome outcome;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        outcome = Ask(bus, limit);
    }
    QDBusConnection::disconnectFromBus(name);
    return outcome;
}

}  // namespace

RgbPicture PortalScreen::CaptureScreen() {
    Outcome outcome;
    std::thread request([&] {
        try {
            outcome = Request(answerLimit_);
        } catch (const std::exception&) {
            outcome = Failed(kNotDelivered);
        }
    });
    request.join();
    if (outcome.refused) throw CaptureRefused{};
    if (!outcome.failure.empty()) throw Failure(outcome.failure);
    return std::move(outcome.picture);
}

}  // namespace platform

#include "PortalScreen.moc"
