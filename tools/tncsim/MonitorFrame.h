#pragma once

#include <QByteArray>
#include <QByteArrayList>

namespace krx::tncsim {

// How the monitor writes a header: as the TNC does ("fm QQ2BBS to FBB ctl UI pid F0") or as
// an AGWPE server delivers it ("1:Fm QQ2BBS To FBB <UI pid=F0 Len=12 >"), the style that other
// transports hand to the program.
enum class MonitorStyle { Tnc, Agwpe };

// A frame as the monitor shows it: "fm FROM to TO via DIGI ctl CONTROL pid F0", and the
// contents that follow the header on the next poll. The control text carries the frame type
// and its command/response mark: "SABM+", "UA-", "I00^", "RR1v", "UI" or "UI^".
struct MonitorFrame {
    QByteArray from;
    QByteArray to;
    QByteArrayList via;
    QByteArray control;
    QByteArray pid;  // empty for frames without a protocol id
    QByteArray info; // empty for frames without contents

    // 'I' information, 'U' unproto (UI), 'S' supervisory and link control: the M flag that
    // makes the monitor show the frame.
    char frameClass() const;
    QByteArray header() const;
    // The AGWPE style, without its time stamp: "1:Fm FROM To TO Via DIGI <I R0 S1 pid=F0
    // Len=48 >", "<RR R1 >", "<SABM P >", "<UA F >".
    QByteArray agwpeHeader() const;
};

} // namespace krx::tncsim
