/*
 * Maps Call values to the library's spellings and back through one table, so both directions
 * agree; a value without a row prints as "?", and a spelling that doesn't match in full, case
 * included, gives nullopt.
 */
#include "call_names.h"

namespace sim {
namespace {

struct NamedCall {
    Call call;
    const char* name;
};

constexpr NamedCall kCalls[] = {
    {Call::CreateDeviceInfoList, "FT_CreateDeviceInfoList"},
    {Call::GetDeviceInfoList, "FT_GetDeviceInfoList"},
    {Call::OpenEx, "FT_OpenEx"},
    {Call::EepromRead, "FT_EEPROM_Read"},
    {Call::EepromProgram, "FT_EEPROM_Program"},
    {Call::CyclePort, "FT_CyclePort"},
    {Call::Close, "FT_Close"},
};

}  // namespace

const char* call_name(Call call) {
    for (const auto& entry : kCalls)
        if (entry.call == call) return entry.name;
    return "?";
}

std::optional<Call> call_from_name(std::string_view name) {
    for (const auto& entry : kCalls)
        if (name == entry.name) return entry.call;
    return std::nullopt;
}

}  // namespace sim
