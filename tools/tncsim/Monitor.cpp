/*
 * Turns frames heard on the air into host responses on channel 0, filtered by the monitor
 * settings, with a header in either the TNC's style or the AGWPE style. inject is the checked way
 * in for frames whose contents come from outside; report itself does not check the size.
 */
#include "tncsim/Monitor.h"

#include "tncsim/Channel.h"
#include "tncsim/HostResponse.h"
#include "tncsim/TimeStamp.h"
#include "tncsim/TncParameters.h"

namespace krx::tncsim {

Monitor::Monitor(Channel &channel0, const TncParameters &parameters, const TimeStamp &stamp,
                 std::function<bool()> anyLinkUp)
    : channel0_(channel0), parameters_(parameters), stamp_(stamp),
      anyLinkUp_(std::move(anyLinkUp)) {}

bool Monitor::report(const MonitorFrame &frame) {
    if (!parameters_.monitors(frame.frameClass()))
        return false;
    // While anyLinkUp_ reports a link, a frame is shown only if the settings monitor 'C' as well
    // as the frame's own class.
    if (anyLinkUp_() && !parameters_.monitors('C'))
        return false;
    const QByteArray header = style_ == MonitorStyle::Tnc
                                  ? frame.header() + stamp_.suffix()
                                  : frame.agwpeHeader() + '[' + stamp_.now().right(8) + ']';
    if (frame.info.isEmpty()) {
        channel0_.queue(HostResponse::MonitorHeader, header);
        return true;
    }
    channel0_.queue(HostResponse::MonitorHeaderWithInfo, header);
    channel0_.queue(HostResponse::MonitorInfo, frame.info);
    return true;
}

bool Monitor::inject(const MonitorFrame &frame) {
    if (frame.info.size() > HostResponse::maxData)
        return false;
    return report(frame);
}

} // namespace krx::tncsim
