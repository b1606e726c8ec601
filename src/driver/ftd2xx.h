// Our own declarations of the part of the FTDI D2XX driver library that the
// station uses: two records, the status and type constants, and seven calls.
// The program imports the calls by name at load time (see ftd2xx.def).
#pragma once

// NOLINTBEGIN(readability-identifier-naming): the driver library's own names, kept as the library spells them
#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define FT_API __stdcall  // the library's 32-bit calls are stdcall, exported undecorated
#else
#define FT_API
#endif

using FT_STATUS = std::uint32_t;
using FT_HANDLE = void*;

enum : FT_STATUS {
    FT_OK = 0,
    FT_INVALID_HANDLE = 1,
    FT_DEVICE_NOT_FOUND = 2,
    FT_DEVICE_NOT_OPENED = 3,
    FT_IO_ERROR = 4,
    FT_INSUFFICIENT_RESOURCES = 5,
    FT_INVALID_PARAMETER = 6,
    FT_INVALID_BAUD_RATE = 7,
    FT_DEVICE_NOT_OPENED_FOR_ERASE = 8,
    FT_DEVICE_NOT_OPENED_FOR_WRITE = 9,
    FT_FAILED_TO_WRITE_DEVICE = 10,
    FT_EEPROM_READ_FAILED = 11,
    FT_EEPROM_WRITE_FAILED = 12,
    FT_EEPROM_ERASE_FAILED = 13,
    FT_EEPROM_NOT_PRESENT = 14,
    FT_EEPROM_NOT_PROGRAMMED = 15,
    FT_INVALID_ARGS = 16,
    FT_OTHER_ERROR = 17,
};

constexpr std::uint32_t FT_DEVICE_X_SERIES = 9;
constexpr std::uint32_t FT_OPEN_BY_LOCATION = 4;
constexpr std::uint8_t FT_DRIVER_TYPE_D2XX = 0;

// One entry of the library's device list, laid out as the library writes it.
struct FT_Device_Info_Node {
    std::uint32_t Flags;
    std::uint32_t Type;
    std::uint32_t ID;
    std::uint32_t LocId;
    char SerialNumber[16];
    char Description[64];
    FT_HANDLE ftHandle;
};

static_assert(offsetof(FT_Device_Info_Node, Flags) == 0);
static_assert(offsetof(FT_Device_Info_Node, Type) == 4);
static_assert(offsetof(FT_Device_Info_Node, ID) == 8);
static_assert(offsetof(FT_Device_Info_Node, LocId) == 12);
static_assert(offsetof(FT_Device_Info_Node, SerialNumber) == 16);
static_assert(offsetof(FT_Device_Info_Node, Description) == 32);
static_assert(offsetof(FT_Device_Info_Node, ftHandle) == 96);
static_assert(sizeof(FT_Device_Info_Node) == 96 + sizeof(void*));

// The EEPROM record of an FT-X chip. Padding is spelled out so that the
// layout is the same on every compiler and both targets.
struct FT_EEPROM_X_SERIES {
    std::uint32_t deviceType;
    std::uint16_t VendorId;
    std::uint16_t ProductId;
    std::uint8_t SerNumEnable;
    std::uint8_t padding9;
    std::uint16_t MaxPower;
    std::uint8_t SelfPowered;
    std::uint8_t RemoteWakeup;
    std::uint8_t PullDownEnable;
    std::uint8_t padding15;
    std::uint8_t ACSlowSlew;
    std::uint8_t ACSchmittInput;
    std::uint8_t ACDriveCurrent;
    std::uint8_t ADSlowSlew;
    std::uint8_t ADSchmittInput;
    std::uint8_t ADDriveCurrent;
    std::uint8_t Cbus0;
    std::uint8_t Cbus1;
    std::uint8_t Cbus2;
    std::uint8_t Cbus3;
    std::uint8_t Cbus4;
    std::uint8_t Cbus5;
    std::uint8_t Cbus6;
    std::uint8_t InvertTXD;
    std::uint8_t InvertRXD;
    std::uint8_t InvertRTS;
    std::uint8_t InvertCTS;
    std::uint8_t InvertDTR;
    std::uint8_t InvertDSR;
    std::uint8_t InvertDCD;
    std::uint8_t InvertRI;
    std::uint8_t BCDEnable;
    std::uint8_t BCDForceCbusPWREN;
    std::uint8_t BCDDisableSleep;
    std::uint16_t I2CSlaveAddress;
    std::uint16_t padding42;
    std::uint32_t I2CDeviceId;
    std::uint8_t I2CDisableSchmitt;
    std::uint8_t FT1248Cpol;
    std::uint8_t FT1248Lsb;
    std::uint8_t FT1248FlowControl;
    std::uint8_t RS485EchoSuppress;
    std::uint8_t PowerSaveEnable;
    std::uint8_t DriverType;
    std::uint8_t padding55;
};

static_assert(sizeof(FT_EEPROM_X_SERIES) == 56);
static_assert(offsetof(FT_EEPROM_X_SERIES, VendorId) == 4);
static_assert(offsetof(FT_EEPROM_X_SERIES, ProductId) == 6);
static_assert(offsetof(FT_EEPROM_X_SERIES, SerNumEnable) == 8);
static_assert(offsetof(FT_EEPROM_X_SERIES, MaxPower) == 10);
static_assert(offsetof(FT_EEPROM_X_SERIES, SelfPowered) == 12);
static_assert(offsetof(FT_EEPROM_X_SERIES, PullDownEnable) == 14);
static_assert(offsetof(FT_EEPROM_X_SERIES, ACSlowSlew) == 16);
static_assert(offsetof(FT_EEPROM_X_SERIES, ADDriveCurrent) == 21);
static_assert(offsetof(FT_EEPROM_X_SERIES, Cbus0) == 22);
static_assert(offsetof(FT_EEPROM_X_SERIES, Cbus6) == 28);
static_assert(offsetof(FT_EEPROM_X_SERIES, InvertTXD) == 29);
static_assert(offsetof(FT_EEPROM_X_SERIES, InvertRI) == 36);
static_assert(offsetof(FT_EEPROM_X_SERIES, BCDEnable) == 37);
static_assert(offsetof(FT_EEPROM_X_SERIES, BCDDisableSleep) == 39);
static_assert(offsetof(FT_EEPROM_X_SERIES, I2CSlaveAddress) == 40);
static_assert(offsetof(FT_EEPROM_X_SERIES, I2CDeviceId) == 44);
static_assert(offsetof(FT_EEPROM_X_SERIES, I2CDisableSchmitt) == 48);
static_assert(offsetof(FT_EEPROM_X_SERIES, PowerSaveEnable) == 53);
static_assert(offsetof(FT_EEPROM_X_SERIES, DriverType) == 54);

// Length of each text buffer that FT_EEPROM_Read fills.
constexpr std::size_t FT_EEPROM_TEXT_BUFFER = 64;

extern "C" {
FT_STATUS FT_API FT_CreateDeviceInfoList(std::uint32_t* lpdwNumDevs);
FT_STATUS FT_API FT_GetDeviceInfoList(FT_Device_Info_Node* pDest, std::uint32_t* lpdwNumDevs);
FT_STATUS FT_API FT_OpenEx(void* pArg1, std::uint32_t Flags, FT_HANDLE* pHandle);
FT_STATUS FT_API FT_EEPROM_Read(FT_HANDLE ftHandle, void* eepromData, std::uint32_t eepromDataSize,
                                char* Manufacturer, char* ManufacturerId, char* Description,
                                char* SerialNumber);
FT_STATUS FT_API FT_EEPROM_Program(FT_HANDLE ftHandle, void* eepromData, std::uint32_t eepromDataSize,
                                   char* Manufacturer, char* ManufacturerId, char* Description,
                                   char* SerialNumber);
FT_STATUS FT_API FT_CyclePort(FT_HANDLE ftHandle);
FT_STATUS FT_API FT_Close(FT_HANDLE ftHandle);
}
// NOLINTEND(readability-identifier-naming)
