// INIT: find the programming port, start a new log file, enable Program.
#include <cstdint>

#include "d2xx.h"
#include "platform.h"
#include "tform1.h"

namespace {

// The first FT-X entry of the device list, or null.
const FT_Device_Info_Node* firstFtxDevice() {
    for (std::uint32_t i = 0; i < UsableDeviceCount(); ++i)
        if (DeviceInfoList[i].Type == FT_DEVICE_X_SERIES) return &DeviceInfoList[i];
    return nullptr;
}

}  // namespace

void TForm1::BitBtn1Click(tk::Control*) {
    LogStream.reset();
    BitBtn2->setEnabled(false);

    // Each reports its own failure; INIT goes on with whatever the list holds.
    ReadDeviceCount(widgetSet());
    ReadDeviceInfoList(widgetSet());

    const FT_Device_Info_Node* port = firstFtxDevice();
    if (!port) {
        Memo1->addLine("");
        Memo1->addLine("FT-X device could not be found. Programming port could not be determined.");
        return;
    }
    const std::uint32_t location = port->LocId;
    Memo1->addLine("Port found at location ID: " + std::to_string(static_cast<std::int32_t>(location)));
    LocEdit->setText(std::to_string(location));
    LogStream = LogFile::Open(LogPath(LogStamp(platform::localNow())));
    // Program only once the new log has taken its first line whole.
    if (log("Log started. Location ID:" + std::to_string(location))) BitBtn2->setEnabled(true);
}
