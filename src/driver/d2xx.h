// Module d2xx: the station's picture of the attached devices, as the driver
// library last reported them, and the error dialog for a failed list call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ftd2xx.h"

namespace tk {
class WidgetSet;
}

extern std::uint32_t DeviceCount;
extern std::vector<FT_Device_Info_Node> DeviceInfoList;

// Refreshes DeviceCount through FT_CreateDeviceInfoList; reports a failure
// in an error dialog on `dialogs`.
FT_STATUS ReadDeviceCount(tk::WidgetSet& dialogs);
// Resizes DeviceInfoList to DeviceCount and fills it through
// FT_GetDeviceInfoList; reports a failure.
FT_STATUS ReadDeviceInfoList(tk::WidgetSet& dialogs);
// Shows a failed call in the toolkit's error dialog; nothing for status 0.
void ReportDriverError(tk::WidgetSet& dialogs, const std::string& operation, FT_STATUS status);

// The dialog's message: the operation's name and the status text, or empty
// for a status without one.
std::string driver_error_message(const std::string& operation, FT_STATUS status);

// How many entries of DeviceInfoList may be looked at: the count the library
// reported, but never more than the list holds.
std::uint32_t usable_device_count();
