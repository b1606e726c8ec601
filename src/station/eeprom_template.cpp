/*
 * Builds the complete EEPROM record in memory and returns it by value; no device is touched. Each
 * caller gets a fresh copy, so changing one cannot affect the next adapter.
 */
#include "eeprom_template.h"

FT_EEPROM_X_SERIES eeprom_template() {
    FT_EEPROM_X_SERIES e{};  // every field and padding byte zero to start with
    e.deviceType = FT_DEVICE_X_SERIES;
    e.VendorId = 0x0403;
    e.ProductId = 0x6001;
    e.SerNumEnable = 1;
    e.MaxPower = 100;  // mA
    // Zero means the adapter draws its power from the bus, within the limit set above.
    e.SelfPowered = 0;
    e.RemoteWakeup = 0;
    e.PullDownEnable = 0;
    e.ACSlowSlew = 0;
    e.ACSchmittInput = 0;
    e.ACDriveCurrent = 4;  // mA
    e.ADSlowSlew = 0;
    e.ADSchmittInput = 0;
    e.ADDriveCurrent = 4;  // mA
    e.Cbus0 = 0;  // tristate
    e.Cbus1 = 1;  // TX LED
    e.Cbus2 = 2;  // RX LED
    e.Cbus3 = 8;  // I/O mode
    e.Cbus4 = 0;
    e.Cbus5 = 0;
    e.Cbus6 = 0;
    e.InvertTXD = 0;
    e.InvertRXD = 0;
    // The only signal inverted; the other seven keep their normal polarity.
    e.InvertRTS = 1;
    e.InvertCTS = 0;
    e.InvertDTR = 0;
    e.InvertDSR = 0;
    e.InvertDCD = 0;
    e.InvertRI = 0;
    e.BCDEnable = 0;
    e.BCDForceCbusPWREN = 0;
    e.BCDDisableSleep = 0;
    e.I2CSlaveAddress = 0;
    e.I2CDeviceId = 0;
    e.I2CDisableSchmitt = 0;
    e.FT1248Cpol = 0;
    e.FT1248Lsb = 0;
    e.FT1248FlowControl = 0;
    e.RS485EchoSuppress = 0;
    e.PowerSaveEnable = 0;
    // Selects the direct D2XX driver instead of the virtual COM port.
    e.DriverType = FT_DRIVER_TYPE_D2XX;
    return e;
}
