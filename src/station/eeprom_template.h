// The fixed configuration and USB texts written into every adapter.
#pragma once

#include "ftd2xx.h"

inline constexpr char kManufacturerText[] = "Korvane Systems";
inline constexpr char kManufacturerIdText[] = "";
inline constexpr char kProductDescriptionText[] = "TAMBRIX/PELVOD-USB";

// The whole record the adapters are programmed with; padding is zero so the
// bytes handed to the library are fully defined.
FT_EEPROM_X_SERIES eeprom_template();
