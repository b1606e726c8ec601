// INIT: find the programming port, start a new log file, enable Program.
#include <cstdint>

#include "d2xx.h"
#include "log_format.h"
#include "platform.h"
#include "tform1.h"

namespace {

// The first FT-X entry of the device list, or null.
const FT_Device_Info_Node* first_ftx_device() {
    for (std::uint32_t i = 0; i < usable_device_count(); ++i)
        if (DeviceInfoList[i].Type == FT_DEVICE_X_SERIES) return &DeviceInfoList[i];
    return nullptr;
}

}  // namespace

void TForm1::BitBtn1Click(tk::Control*) {
    LogStream.reset();
    BitBtn2->set_enabled(false);

    // Each reports its own failure; INIT goes on with whatever the list holds.
    ReadDeviceCount(widget_set());
    ReadDeviceInfoList(widget_set());

    const FT_Device_Info_Node* port = first_ftx_device();
    if (!port) {
        Memo1->add_line("");
        Memo1->add_line("FT-X device could not be found. Programming port could not be determined.");
        return;
    }
    const std::uint32_t location = port->LocId;
    Memo1->add_line("Port found at location ID: " + std::to_string(static_cast<std::int32_t>(location)));
    LocEdit->set_text(std::to_string(location));
    LogStream = LogFile::open(log_path(log_stamp(platform::local_now())));
    // Program only once the new log has taken its first line whole.
    if (log(log_started_line(location))) BitBtn2->set_enabled(true);
}
