// FT_CreateDeviceInfoList and FT_GetDeviceInfoList.
#include "engine.h"

#include "call_names.h"
#include "trace_format.h"

#include <algorithm>
#include <cstring>

namespace sim {
namespace {

constexpr std::uint32_t kFlagOpened = 1;

// Used before the pointer is checked, hence the text for null.
std::string count_text(const std::uint32_t* count) {
    return count ? std::to_string(*count) : std::string("null");
}

// An injected list failure may leave the count at a chosen value.
std::string apply_injected(const Failure& failure, std::uint32_t* count) {
    std::string line = arrow(failure.status) + " injected";
    // Without a chosen value, or with a null pointer, the caller's count is left as it was.
    if (failure.count && count) {
        *count = *failure.count;
        line += " count=" + std::to_string(*count);
    }
    return line;
}

// The result is always terminated, unlike the EEPROM buffers: a capacity of 16 keeps at most 15
// characters. Capacity must be at least 1, or the subtraction wraps.
void copy_text(char* to, std::size_t capacity, const std::string& text) {
    const std::size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(to, text.data(), length);
    to[length] = '\0';
}

}  // namespace

FT_STATUS Engine::create_device_info_list(std::uint32_t* count) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Adapters whose time is over must be back before counting, or the count would miss them.
    return_to_bus();
    const std::string line = call_name(Call::CreateDeviceInfoList);
    if (const Failure* failure = injected_failure(Call::CreateDeviceInfoList))
        return finish(line + apply_injected(*failure, count), failure->status);
    if (!count) return finish(line + " count=null" + arrow(FT_INVALID_PARAMETER), FT_INVALID_PARAMETER);

    *count = static_cast<std::uint32_t>(
        std::count_if(devices_.begin(), devices_.end(), [](const Device& d) { return d.state.attached; }));
    // Hot-plug right after counting, so the list call that follows disagrees.
    for (auto& device : devices_) {
        // The count is already stored: two attached devices and one appearing report 2, though
        // three are now listed. With both flags set, vanishing wins because it comes second.
        if (device.appears_after_count) device.state.attached = true;
        if (device.vanishes_after_count) device.state.attached = false;
        // Each change happens once, at the first count that succeeds.
        device.appears_after_count = device.vanishes_after_count = false;
    }
    return finish(line + arrow(FT_OK) + " count=" + std::to_string(*count), FT_OK);
}

FT_STATUS Engine::get_device_info_list(FT_Device_Info_Node* list, std::uint32_t* count) {
    std::lock_guard<std::mutex> lock(mutex_);
    return_to_bus();
    std::string line = std::string(call_name(Call::GetDeviceInfoList)) + " count=" + count_text(count);
    if (const Failure* failure = injected_failure(Call::GetDeviceInfoList))
        return finish(line + apply_injected(*failure, count), failure->status);
    // A null list is accepted with a count of zero, since nothing is written then.
    if (!count || (*count > 0 && !list)) return finish(line + arrow(FT_INVALID_PARAMETER), FT_INVALID_PARAMETER);

    // The count passed in is the caller's array size: never write beyond it.
    const std::uint32_t capacity = *count;
    std::uint32_t written = 0;
    std::string locations;
    for (const auto& device : devices_) {
        // A full array isn't an error: room for one with two attached devices yields the first and
        // FT_OK.
        if (written == capacity) break;
        if (!device.state.attached) continue;
        FT_Device_Info_Node& node = list[written++];
        // Clears what the caller's array held before.
        node = FT_Device_Info_Node{};
        node.Flags = device.state.open ? kFlagOpened : 0;
        node.Type = device.state.type;
        node.ID = device.id;
        node.LocId = device.state.location;
        copy_text(node.SerialNumber, sizeof node.SerialNumber, device.state.serial);
        copy_text(node.Description, sizeof node.Description, device.state.description);
        // Null for a free device and for a busy one, which has no handle. A cycled handle shows
        // until it is closed.
        node.ftHandle = reinterpret_cast<FT_HANDLE>(device.open_handle);
        locations += (locations.empty() ? "" : ",") + hex32(device.state.location);
    }
    *count = written + list_over_report_;
    // The reported count can exceed the nodes filled: two written with an over-report of 3 gives
    // 5, while locs names just the two.
    line += arrow(FT_OK) + " count=" + std::to_string(*count);
    if (!locations.empty()) line += " locs=" + locations;
    return finish(line, FT_OK);
}

}  // namespace sim
