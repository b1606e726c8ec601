/*
 * Wraps the driver's two list calls and turns failed statuses into error dialogs. DeviceCount and
 * DeviceInfoList are shared: ReadDeviceCount sets the count, then ReadDeviceInfoList sizes the
 * list by it and fills it. Both return the status after reporting it.
 */
#include "d2xx.h"

#include <iterator>

#include "widget_set.h"

std::uint32_t DeviceCount = 0;
std::vector<FT_Device_Info_Node> DeviceInfoList;

FT_STATUS ReadDeviceCount(tk::WidgetSet& dialogs) {
    FT_STATUS status = FT_CreateDeviceInfoList(&DeviceCount);
    if (status != FT_OK) ReportDriverError(dialogs, "FT_CreateDeviceInfoList", status);
    return status;
}

FT_STATUS ReadDeviceInfoList(tk::WidgetSet& dialogs) {
    // Kept entries keep their contents, added ones start all zero.
    DeviceInfoList.resize(DeviceCount, FT_Device_Info_Node{});
    // The driver may change DeviceCount here, after the list was sized, so the two can disagree;
    // usable_device_count covers that.
    FT_STATUS status = FT_GetDeviceInfoList(DeviceInfoList.empty() ? nullptr : DeviceInfoList.data(), &DeviceCount);
    if (status != FT_OK) ReportDriverError(dialogs, "FT_GetDeviceInfoList", status);
    return status;
}

// The table is indexed by status - 1, so status 3 picks " - Device not opened...". Its order must
// follow the status numbers.
std::string driver_error_message(const std::string& operation, FT_STATUS status) {
    static const char* const kTexts[] = {
        " - Invalid handle...",
        " - Device not found...",
        " - Device not opened...",
        " - General IO error...",
        " - Insufficient resources...",
        " - Invalid parameter...",
        " - Invalid baud rate...",
        " Device not opened for erase...",
        " Device not opened for write...",
        " - Failed to write...",
        " - EEPROM read failed...",
        " - EEPROM write failed...",
        " - EEPROM erase failed...",
        " - EEPROM not present...",
        " - EEPROM not programmed...",
        " - Invalid arguments...",
        " - Other error ...",
    };
    // Statuses 1 up to the last text have one; any other has none.
    if (status >= 1 && status <= std::size(kTexts)) return operation + kTexts[status - 1];
    // The dialog still appears for such a status, with an empty text.
    return std::string();
}

void ReportDriverError(tk::WidgetSet& dialogs, const std::string& operation, FT_STATUS status) {
    if (status == FT_OK) return;
    dialogs.error_box("Error", driver_error_message(operation, status), tk::DialogButtons::OK);
}

// Gives the smaller of both numbers, so indexes below it stay inside the list: a count of 5 with 3
// entries gives 3.
std::uint32_t usable_device_count() {
    return DeviceCount < DeviceInfoList.size() ? DeviceCount : static_cast<std::uint32_t>(DeviceInfoList.size());
}
