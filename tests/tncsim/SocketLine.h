#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>

namespace krx::test {

// Reads from the socket until `count` bytes have come or the wait is over. The server runs
// in this thread's event loop, so waiting means processing events.
inline QByteArray readSocket(QTcpSocket &socket, int count, int waitMs = 5000) {
    QByteArray data;
    QElapsedTimer waited;
    waited.start();
    while (data.size() < count && waited.elapsed() < waitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        data += socket.readAll();
    }
    return data;
}

inline QByteArray exchange(QTcpSocket &socket, const QByteArray &request, int answerSize) {
    socket.write(request);
    socket.flush();
    return readSocket(socket, answerSize);
}

} // namespace krx::test
