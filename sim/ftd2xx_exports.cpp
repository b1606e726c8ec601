// The seven driver calls, served by the simulator.
#include "engine.h"
#include "ftd2xx.h"
#include "startup.h"

namespace {

// Each export reaches the simulator through here, so the start-up setup is in place before the
// first call is served. Start-up code itself must use Engine::instance() directly: coming through
// here would enter start_once again while it is still running.
sim::Engine& engine() {
    sim::start_once();
    return sim::Engine::instance();
}

}  // namespace

// NOLINTBEGIN(readability-identifier-naming): the driver library's calls and parameters
extern "C" {

FT_STATUS FT_API FT_CreateDeviceInfoList(std::uint32_t* lpdwNumDevs) {
    return engine().create_device_info_list(lpdwNumDevs);
}

FT_STATUS FT_API FT_GetDeviceInfoList(FT_Device_Info_Node* pDest, std::uint32_t* lpdwNumDevs) {
    return engine().get_device_info_list(pDest, lpdwNumDevs);
}

// Flags decides how pArg1 is read: as a pointer to a text, or as a location number carried in the
// pointer itself. It is therefore passed on untouched.
FT_STATUS FT_API FT_OpenEx(void* pArg1, std::uint32_t Flags, FT_HANDLE* pHandle) {
    return engine().open_ex(pArg1, Flags, pHandle);
}

// Only the EEPROM record comes with a size. The four text buffers have none, so their capacity is
// the caller's responsibility.
FT_STATUS FT_API FT_EEPROM_Read(FT_HANDLE ftHandle, void* eepromData, std::uint32_t eepromDataSize,
                                char* Manufacturer, char* ManufacturerId, char* Description, char* SerialNumber) {
    return engine().eeprom_read(ftHandle, eepromData, eepromDataSize, Manufacturer, ManufacturerId, Description,
                                SerialNumber);
}

FT_STATUS FT_API FT_EEPROM_Program(FT_HANDLE ftHandle, void* eepromData, std::uint32_t eepromDataSize,
                                   char* Manufacturer, char* ManufacturerId, char* Description, char* SerialNumber) {
    return engine().eeprom_program(ftHandle, eepromData, eepromDataSize, Manufacturer, ManufacturerId, Description,
                                   SerialNumber);
}

FT_STATUS FT_API FT_CyclePort(FT_HANDLE ftHandle) { return engine().cycle_port(ftHandle); }

FT_STATUS FT_API FT_Close(FT_HANDLE ftHandle) { return engine().close(ftHandle); }

}  // extern "C"
// NOLINTEND(readability-identifier-naming)
