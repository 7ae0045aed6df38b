/*
 * Makes sure only one copy of the program runs per program folder, using a local socket server
 * named from a hash of the folder. claim first tries to connect to that name; if a copy answers,
 * it sends an activate request and reports false. Otherwise this process takes over the name and
 * listens, and every later connection whose data starts with "activate" raises
 * activationRequested.
 */
#include "foundation/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace krx {

namespace {
constexpr int connectTimeoutMs = 500;
constexpr char activateRequest[] = "activate\n";
} // namespace

SingleInstance::SingleInstance(const QString &programDirectory, QObject *parent) : QObject(parent) {
    // The canonical path makes different spellings of the same folder give the same server name.
    const QByteArray folder = QDir(programDirectory).canonicalPath().toUtf8();
    serverName_ = QStringLiteral("krx-") +
                  QString::fromLatin1(
                      QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(16));
}

SingleInstance::~SingleInstance() = default;

// Must be called once, before the caller relies on activationRequested.
bool SingleInstance::claim() {
    QLocalSocket probe;
    probe.connectToServer(serverName_);
    if (probe.waitForConnected(connectTimeoutMs)) {
        probe.write(activateRequest);
        probe.waitForBytesWritten(connectTimeoutMs);
        return false;
    }
    // Nobody answers: a server name left behind by a crashed copy is taken over.
    QLocalServer::removeServer(serverName_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(serverName_))
        return true; // without the server the program still runs; only the check is lost
    connect(server_, &QLocalServer::newConnection, this, [this] {
        // Drains every pending connection, since one newConnection signal can stand for several.
        while (QLocalSocket *peer = server_->nextPendingConnection()) {
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (peer->readAll().startsWith("activate"))
                    emit activationRequested();
                peer->disconnectFromServer();
            });
            // Each peer deletes itself once the connection closes after the reply.
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        }
    });
    return true;
}

} // namespace krx
