/*
 * Keeps the state behind the simulated library: the adapters, the handles opened on them, the
 * failures to inject and the trace. A scenario fills it through load, and devices or failures can
 * be added later. Entry points such as load, device_at and note take mutex_ and then use helpers
 * such as find_device, return_to_bus and record, which expect it to be held already. The mutex is
 * not recursive, so a helper that called an entry point would deadlock. Time passes only when it
 * is looked at: return_to_bus compares the clock with each device's return time.
 */
#include "engine.h"

#include "factory_defaults.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace sim {

Engine& Engine::instance() {
    // Built on first use, which the language makes thread-safe, and shared by the whole process.
    static Engine engine;
    return engine;
}

void Engine::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    reset_locked();
}

// device_at calls this function with the mutex held, so it must not call back into the engine. An
// empty function brings back the steady clock.
void Engine::set_clock(std::function<std::uint64_t()> milliseconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    clock_ = std::move(milliseconds);
}

std::uint64_t Engine::now() const {
    if (clock_) return clock_();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// The clock, the trace sink and the cycle hook are left alone, so they can be set before load and
// stay in force across scenarios.
void Engine::reset_locked() {
    devices_.clear();
    handles_.clear();
    handles_issued_ = 0;
    failures_.clear();
    call_counts_.clear();
    list_over_report_ = 0;
    next_factory_number_ = 1;
    trace_.clear();
    double_closes_ = 0;
    unknown_handles_ = 0;
}

void Engine::load(const Scenario& scenario) {
    std::lock_guard<std::mutex> lock(mutex_);
    reset_locked();
    // Devices named with factory serials push the counter past them first, so
    // a fresh adapter never repeats a serial the scenario already uses.
    for (const auto& spec : scenario.devices)
        if (spec.serial)
            next_factory_number_ = std::max(next_factory_number_, factory_serial_number(*spec.serial) + 1);
    // A location used twice throws from here, before the scenario's failures are taken over.
    for (const auto& spec : scenario.devices) add_device_locked(spec);
    failures_ = scenario.failures;
    list_over_report_ = scenario.list_over_report;
}

void Engine::add_device(const DeviceSpec& spec) {
    std::lock_guard<std::mutex> lock(mutex_);
    add_device_locked(spec);
}

void Engine::add_device_locked(const DeviceSpec& spec) {
    // The location is the key by which handles find their device, so it must be unique, even among
    // devices that are off the bus.
    if (find_device(spec.location))
        throw ScenarioError("a device already sits at location " + std::to_string(spec.location));
    // Needed here as well for devices added after load. If the counter is at 1 and the serial's
    // number is 7, it moves to 8; a lower number never moves it back.
    if (spec.serial)
        next_factory_number_ = std::max(next_factory_number_, factory_serial_number(*spec.serial) + 1);
    Device device;
    DeviceState& state = device.state;
    state.location = spec.location;
    state.type = spec.type;
    // A device that is to appear after some count starts off the bus.
    state.attached = !spec.appears_after_count;
    state.eeprom = spec.eeprom.value_or(factory_eeprom(spec.type));
    state.manufacturer = spec.manufacturer.value_or(factory_manufacturer());
    state.manufacturer_id = spec.manufacturer_id.value_or(factory_manufacturer_id());
    state.description = spec.description.value_or(factory_description(spec.type));
    // Only a device without a serial of its own uses up a factory number.
    state.serial = spec.serial ? *spec.serial : next_factory_serial();
    device.id = spec.id.value_or(factory_device_id(spec.type));
    device.readback_serial = spec.readback_serial;
    device.replace_after_programming = spec.replace_after_programming;
    device.busy = spec.busy;
    device.appears_after_count = spec.appears_after_count;
    device.vanishes_after_count = spec.vanishes_after_count;
    device.off_bus_milliseconds = spec.off_bus_milliseconds;
    device.never_back = spec.never_back;
    device.program_lands_but_answers = spec.program_lands_but_answers;
    device.program_does_not_land = spec.program_does_not_land;
    // A busy device counts as open from the start, with no handle of ours on it.
    state.open = spec.busy;
    devices_.push_back(std::move(device));
}

void Engine::inject_failure(const Failure& failure) {
    std::lock_guard<std::mutex> lock(mutex_);
    failures_.push_back(failure);
}

void Engine::set_list_over_report(std::uint32_t extra) {
    std::lock_guard<std::mutex> lock(mutex_);
    list_over_report_ = extra;
}

// Devices due back are returned first, so the attached flag is current. The result is a copy that
// stays valid after the lock is released, and a device off the bus is still reported.
std::optional<DeviceState> Engine::device_at(std::uint32_t location) {
    std::lock_guard<std::mutex> lock(mutex_);
    return_to_bus();
    if (const Device* device = find_device(location)) return device->state;
    return std::nullopt;
}

std::vector<std::string> Engine::trace() {
    std::lock_guard<std::mutex> lock(mutex_);
    return trace_;
}

std::size_t Engine::open_handle_count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<std::size_t>(std::count_if(handles_.begin(), handles_.end(), [](const auto& entry) {
        // A cycled handle still counts as open, because it has yet to be closed.
        return entry.second.state != HandleState::Closed;
    }));
}

std::size_t Engine::double_close_count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return double_closes_;
}

std::size_t Engine::unknown_handle_count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return unknown_handles_;
}

// The sink runs inside record with the mutex held, so it must not call back into the engine.
void Engine::set_trace_sink(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::mutex> lock(mutex_);
    sink_ = std::move(sink);
}

void Engine::set_cycle_hook(std::function<std::optional<std::string>()> hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    cycle_hook_ = std::move(hook);
}

void Engine::note(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    record("# " + text);
}

// Counts the call even when nothing fails, so it must run exactly once per simulated call or the
// nth numbers shift. An nth of 3 hits only the third call since the last reset, and 0 hits every
// one; the first match in the list wins. The pointer leads into failures_ and must not be kept
// once that list changes.
const Failure* Engine::injected_failure(Call call) {
    const std::uint32_t number = ++call_counts_[call];
    for (const auto& failure : failures_)
        if (failure.call == call && (failure.nth == 0 || failure.nth == number)) return &failure;
    return nullptr;
}

FT_STATUS Engine::check_handle(std::uintptr_t handle, Device*& device) {
    device = nullptr;
    const auto found = handles_.find(handle);
    // Closed handles stay in the map, and using one is counted just like using a handle that was
    // never issued.
    if (found == handles_.end() || found->second.state == HandleState::Closed) {
        ++unknown_handles_;
        return FT_INVALID_HANDLE;
    }
    // The adapter left the bus under this handle; only FT_Close still works.
    if (found->second.state == HandleState::Cycled) return FT_IO_ERROR;
    device = find_device(found->second.location);
    return FT_OK;
}

Engine::Device* Engine::find_device(std::uint32_t location) {
    for (auto& device : devices_)
        if (device.state.location == location) return &device;
    return nullptr;
}

// Location, type and bus state stay, so the new adapter sits in the same place; contents, strings,
// serial and ID start again from factory values.
void Engine::replace_with_fresh_adapter(Device& device) {
    DeviceState& state = device.state;
    state.programmed = false;
    state.eeprom = factory_eeprom(state.type);
    state.manufacturer = factory_manufacturer();
    state.manufacturer_id = factory_manufacturer_id();
    state.description = factory_description(state.type);
    state.serial = next_factory_serial();
    // Quirks of the old adapter, not of the new one; its time off the bus
    // after a cycle is the line PC's and stays.
    device.readback_serial.reset();
    device.program_lands_but_answers.reset();
    device.program_does_not_land = false;
    device.id = factory_device_id(state.type);
    device.stage = RunStage::None;
}

void Engine::re_enumerate(Device& device) {
    // The listed ID is the vendor and product ID the EEPROM holds (bytes 4-7
    // of the record), so a programmed adapter lists as the template made it.
    if (device.state.programmed && device.state.type == FT_DEVICE_X_SERIES) {
        FT_EEPROM_X_SERIES record{};
        std::memcpy(&record, device.state.eeprom.data(), sizeof record);
        // The vendor goes in the upper 16 bits: 0x0403 and 0x6015 give 0x04036015.
        device.id = std::uint32_t{record.VendorId} << 16 | record.ProductId;
    }
    // With neither setting the device never leaves the bus.
    if (!device.never_back && !device.off_bus_milliseconds) return;
    device.state.attached = false;
    // never_back wins over a time off the bus: without a return time, return_to_bus passes the
    // device over.
    if (device.never_back) device.back_at.reset();
    else device.back_at = now() + *device.off_bus_milliseconds;
}

void Engine::return_to_bus() {
    // Read once, so that all devices are judged at the same moment. A device that left at 1000 for
    // 500 ms is attached again at the first look at 1500 or later.
    const std::uint64_t time = now();
    for (auto& device : devices_)
        if (device.back_at && time >= *device.back_at) {
            device.back_at.reset();
            device.state.attached = true;
        }
}

std::string Engine::next_factory_serial() { return factory_serial(next_factory_number_++); }

// Lets a call record its trace line and return its status in one statement.
FT_STATUS Engine::finish(const std::string& line, FT_STATUS status) {
    record(line);
    return status;
}

void Engine::record(const std::string& line) {
    trace_.push_back(line);
    if (sink_) sink_(line);
}

}  // namespace sim
