#include "browser/qt/ScreenReader.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QString>
#include <QVariant>

namespace engine {

namespace {

constexpr int kAnswerWithinMs = 500;
const QString kBusService = QStringLiteral("org.a11y.Bus");

// The call's first answer, or nothing when the call failed.
QVariant Ask(const QDBusConnection& bus, const QDBusMessage& call) {
    const QDBusMessage reply = bus.call(call, QDBus::Block, kAnswerWithinMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().constFirst();
}

bool StatusSays(const QDBusConnection& bus, const QString& property) {
    QDBusMessage get = QDBusMessage::createMethodCall(kBusService, QStringLiteral("/org/a11y/bus"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QStringLiteral("org.a11y.Status") << property;
    return Ask(bus, get).value<QDBusVariant>().variant().toBool();
}

}  // namespace

bool AssistiveTechnologyAnnounced() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    // Asked while absent, the bus would be started for nothing.
    QDBusMessage running = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    running << kBusService;
    if (!Ask(bus, running).toBool()) return false;
    return StatusSays(bus, QStringLiteral("ScreenReaderEnabled")) || StatusSays(bus, QStringLiteral("IsEnabled"));
}

}  // namespace engine
