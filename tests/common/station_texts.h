// What the station window says before anyone touches it, as the native and the
// end-to-end tests both expect it.
#pragma once

#include <string>
#include <vector>

namespace station_texts {

inline const std::vector<std::string> kInitialLines = {
    "Insert ONLY ONE FT-X device to programming port and click INIT.",
    "The port of first found device wille be used for programming. ",
    "Only devices connected to this port will be programmed.",
    "",
    "Programming next device by pressing <ENTER> or clicking Program.",
    "",
};

}  // namespace station_texts
