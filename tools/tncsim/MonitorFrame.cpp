/*
 * Classifies a frame by its control text and writes its header in the TNC's style or the AGWPE
 * style. Both are built from the same fields, and agwpeHeader relies on frameClass to decide how
 * to split the control text.
 */
#include "tncsim/MonitorFrame.h"

namespace krx::tncsim {

char MonitorFrame::frameClass() const {
    if (control.startsWith("UI"))
        return 'U';
    if (control.size() > 1 && control[0] == 'I' && control[1] >= '0' && control[1] <= '7')
        return 'I';
    return 'S';
}

QByteArray MonitorFrame::header() const {
    QByteArray text = "fm " + from + " to " + to;
    if (!via.isEmpty())
        text += " via " + via.join(' ');
    text += " ctl " + control;
    if (!pid.isEmpty())
        text += " pid " + pid;
    return text;
}

QByteArray MonitorFrame::agwpeHeader() const {
    QByteArray text = "1:Fm " + from + " To " + to;
    if (!via.isEmpty())
        text += " Via " + via.join(',');
    QByteArray type = control;
    const char mark = type.isEmpty() ? '\0' : type.back();
    if (QByteArray("^v+-").contains(mark))
        type.chop(1);
    QByteArrayList parts;
    if (frameClass() == 'I') {
        // With its mark removed, "I03^" becomes "I03", which gives "R0" from the first digit and
        // "S3" from the second.
        parts << "I"
              << "R" + type.mid(1, 1) << "S" + type.mid(2, 1);
    } else {
        // Supervisory frames end in their receive number.
        qsizetype letters = type.size();
        // For "RR1" the scan stops with letters at 2, which gives the parts "RR" and "R1"; "SABM"
        // has no trailing digits and gives only "SABM".
        while (letters > 0 && type[letters - 1] >= '0' && type[letters - 1] <= '9')
            --letters;
        parts << type.left(letters);
        if (letters < type.size())
            parts << "R" + type.mid(letters);
    }
    if (mark == '+')
        parts << "P";
    else if (mark == '-')
        parts << "F";
    if (!pid.isEmpty())
        parts << "pid=" + pid << "Len=" + QByteArray::number(info.size());
    return text + " <" + parts.join(' ') + " >";
}

} // namespace krx::tncsim
