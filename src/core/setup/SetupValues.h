#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

namespace krx {

// Every value the setup wizard shows on its pages, with the values it starts from. Texts are
// 8-bit ANSI, as the settings file keeps them.
struct SetupValues {
    // The numbers of a spin field: its start value and its limits.
    struct Limits {
        int initial;
        int lowest;
        int highest;
        int clamp(int value) const {
            return value < lowest ? lowest : value > highest ? highest : value;
        }
    };
    static constexpr Limits comPortLimits{1, 1, 8};
    static constexpr Limits channelLimits{5, 1, 10};
    static constexpr Limits scrollBackLimits{200, 25, 300};
    static constexpr Limits idleLimits{5, 0, 9999};
    static constexpr Limits headerFetchLimits{15, 0, 9999};
    static constexpr Limits messageFetchLimits{30, 0, 9999};
    static constexpr Limits paclenLimits{230, 50, 255};
    static constexpr Limits blockLimits{500, 50, 500};
    static constexpr Limits gridColumnLimits{0, -1, 99};
    static constexpr Limits listColumnLimits{0, 0, 999};
    static constexpr Limits agwPortLimits{8000, 1, 65535};
    static constexpr int baudRates[] = {9600, 19200, 38400};

    // The columns of the header grid, [otsakelista]: -1 hides one.
    struct GridColumns {
        int number = 0;
        int type = 1;
        int status = 2;
        int size = 3;
        int to = 4;
        int via = 5;
        int from = 6;
        int time = -1;
        int title = 7;
    };
    // The 1-based columns of the mailbox's list output, [lista]: 0 detects them.
    struct ListColumns {
        int type = 0;
        int size = 0;
        int to = 0;
        int via = 0;
        int from = 0;
        int time = 0;
        int title = 0;
    };

    // "T4 tiedot": the folder of the older program; empty when there is none to take over.
    QString t4Folder;
    bool english = false; // the program's language, `kieli`

    // "Tnc asetukset"
    int transportCode = 0;
    int comPort = comPortLimits.initial;
    int baudRate = 9600;
    QByteArray serialDevice; // overrides the port number when set
    QByteArray agwAddress = "127.0.0.1";
    int agwPort = agwPortLimits.initial;
    // The TNC's host-mode commands; without a T4 folder, the ones the settings file recommends
    // (the own call is sent by the program itself).
    QByteArrayList tncLines{"MUISC", "@T2 10", "F 1",   "K 2", "O 7", "Y 5",
                            "N 10",  "T 5",    "P 128", "W 4", "X 1", "Z 0"};

    // "Ohjelman tiedot"
    QByteArray ownCall;
    QByteArray bbsCall;
    int channels = channelLimits.initial;
    int scrollBack = scrollBackLimits.initial;
    QByteArray greeting = "<KRX> Hyv\xe4\xe4 vuorokauden aikaa..";
    int idleMinutes = idleLimits.initial;
    int headerFetchMinutes = headerFetchLimits.initial;
    int messageFetchMinutes = messageFetchLimits.initial;
    bool rxCompressed = true;
    bool txCompressed = true;
    int paclen = paclenLimits.initial;

    // "Listan tiedot"
    int headersPerBlock = blockLimits.initial;
    GridColumns grid;
    bool unprotoAccepted = true;
    QByteArray unprotoCall;
    bool unprotoListing = true;

    // "Boksin asetukset"
    QByteArray listCommand = "lr";
    QByteArray readCommand = "r";
    QByteArray sendCommand = "s";
    ListColumns list;

    // "Autocon": the ".ac" files of the T4 folder, and the one that connects to the DX cluster
    // (empty for none).
    QStringList connectFiles;
    QString dxClusterFile;
    bool noDxCluster = false;
};

} // namespace krx
