#pragma once

#include "HostFrames.h"
#include "tncsim/Tnc.h"

#include <QByteArrayList>

namespace krx::test {

// Drives a simulated TNC as a well-behaved host: one request, then its answer.
class HostLine {
public:
    explicit HostLine(tncsim::Tnc &tnc) : tnc_(tnc) {}

    QByteArray send(const QByteArray &bytes) {
        tnc_.write(bytes);
        return tnc_.takeOutput();
    }
    QByteArray enterHostMode() { return send(QByteArray("\x18\x1bjhost1\r")); }
    QByteArray command(int channel, const QByteArray &text) {
        return send(commandFrame(channel, text));
    }
    QByteArray information(int channel, const QByteArray &data) {
        return send(informationFrame(channel, data));
    }
    // G polls until the channel has nothing more (code 0); every answer before that.
    QByteArrayList pollAll(int channel) {
        QByteArrayList answers;
        for (int polls = 0; polls < 1000; ++polls) {
            const QByteArray answer = command(channel, "G");
            if (answer == okAnswer(channel))
                break;
            answers << answer;
        }
        return answers;
    }

private:
    tncsim::Tnc &tnc_;
};

} // namespace krx::test
