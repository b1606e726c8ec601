// What an adapter carries when it leaves the factory. The EEPROM differs from
// the station's template (product id 0x6015, not 0x6001, among others), so a
// test can tell whether a write took.
#pragma once

#include "simulator.h"

#include <cstdint>
#include <string>

namespace sim {

EepromBytes factory_eeprom(std::uint32_t device_type);
std::uint32_t factory_device_id(std::uint32_t device_type);
std::string factory_manufacturer();
std::string factory_manufacturer_id();
std::string factory_description(std::uint32_t device_type);
// "FT" and the number in 6 digits: 1 -> "FT000001".
std::string factory_serial(std::uint32_t number);
// The number of a serial of that form, or 0 for any other text.
std::uint32_t factory_serial_number(const std::string& serial);

}  // namespace sim
