// FT_OpenEx, FT_EEPROM_Read, FT_EEPROM_Program, FT_CyclePort and FT_Close.
#include "engine.h"

#include "call_names.h"
#include "text_escape.h"
#include "trace_format.h"

#include <algorithm>
#include <cstring>

namespace sim {
namespace {

// Reads and programs demand exactly this size, not merely enough room.
constexpr std::uint32_t kRecordSize = sizeof(FT_EEPROM_X_SERIES);

// Apart from address bits a 32-bit build cannot have, handles are spaced 16
// apart above 4 GiB, so a caller that narrows a handle to 32 bits loses it.
constexpr std::uintptr_t kHandleBase =
    static_cast<std::uintptr_t>(sizeof(std::uintptr_t) == 8 ? 0x00007ff000000000ull : 0x7ff00000ull);

std::string handle_text(FT_HANDLE handle) { return " handle=" + hex_pointer(reinterpret_cast<std::uintptr_t>(handle)); }

// Null prints as null because trace lines are built before the arguments are checked.
std::string text_argument(const char* name, const char* text) {
    // Bounded like the read buffers: the library would not read further either.
    return std::string(" ") + name + "=" +
           (text ? quote_text(std::string(text, strnlen(text, FT_EEPROM_TEXT_BUFFER))) : std::string("null"));
}

// The NUL must lie within the buffer: with 64 bytes, 63 characters fit and 64 don't. Storing the
// texts as strings later relies on this.
bool text_fits(const char* text) { return strnlen(text, FT_EEPROM_TEXT_BUFFER) < FT_EEPROM_TEXT_BUFFER; }

// Up to 64 bytes, NUL-terminated only if shorter: a 64-byte text fills the buffer.
void fill_buffer(char* buffer, const std::string& text) {
    // Clearing the whole buffer keeps the caller's earlier contents from showing behind a shorter
    // text.
    std::memset(buffer, 0, FT_EEPROM_TEXT_BUFFER);
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result): zeroed above; a full buffer has no NUL by design.
    std::memcpy(buffer, text.data(), std::min<std::size_t>(text.size(), FT_EEPROM_TEXT_BUFFER));
}

// Copies the leading four bytes, so the record needs no particular alignment. Callers must first
// make sure that it is that long.
std::uint32_t record_type(const void* record) {
    std::uint32_t type = 0;
    std::memcpy(&type, record, sizeof type);
    return type;
}

}  // namespace

FT_STATUS Engine::open_ex(void* location, std::uint32_t flags, FT_HANDLE* handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    return_to_bus();
    const auto argument = reinterpret_cast<std::uintptr_t>(location);
    const std::string line = std::string(call_name(Call::OpenEx)) + " loc=" + hex_location(argument) +
                             " flags=" + std::to_string(flags);
    // Injected failures come before argument and device checks, so a rule hits even a call that
    // would be refused anyway, and refused calls still count towards nth.
    if (const Failure* failure = injected_failure(Call::OpenEx))
        return finish(line + arrow(failure->status) + " injected", failure->status);
    if (!handle || flags != FT_OPEN_BY_LOCATION) return finish(line + arrow(FT_INVALID_PARAMETER), FT_INVALID_PARAMETER);

    // A location is 32 bits; anything above them (a sign-extended one) names no port.
    Device* device = argument > 0xffffffffu ? nullptr : find_device(static_cast<std::uint32_t>(argument));
    // An adapter that is off the bus looks just like a location that never existed.
    if (!device || !device->state.attached) return finish(line + arrow(FT_DEVICE_NOT_FOUND), FT_DEVICE_NOT_FOUND);
    // Also the answer while a cycled handle is still unclosed, since only FT_Close clears open.
    if (device->state.open) return finish(line + arrow(FT_DEVICE_NOT_OPENED), FT_DEVICE_NOT_OPENED);

    // Numbers aren't reused before a reset, so a stale handle can't match a newer one. The first
    // handle is the base plus 16, the third the base plus 48.
    const std::uintptr_t value = kHandleBase + std::uintptr_t{++handles_issued_} * 16;
    // The handle keeps the location rather than a Device pointer, which would dangle once devices_
    // grows.
    handles_[value] = Handle{device->state.location, HandleState::Open};
    device->open_handle = value;
    device->state.open = true;
    *handle = reinterpret_cast<FT_HANDLE>(value);
    return finish(line + arrow(FT_OK) + handle_text(*handle), FT_OK);
}

FT_STATUS Engine::eeprom_read(FT_HANDLE handle, void* record, std::uint32_t size, char* manufacturer,
                              char* manufacturer_id, char* description, char* serial) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string line = std::string(call_name(Call::EepromRead)) + handle_text(handle) + " size=" + std::to_string(size);
    // The type is traced even for calls refused later, but only when the stated size covers its
    // four bytes.
    if (record && size >= sizeof(std::uint32_t)) line += " type=" + std::to_string(record_type(record));
    if (const Failure* failure = injected_failure(Call::EepromRead))
        return finish(line + arrow(failure->status) + " injected", failure->status);
    Device* device = nullptr;
    if (const FT_STATUS status = check_handle(reinterpret_cast<std::uintptr_t>(handle), device))
        return finish(line + arrow(status), status);
    // The size test must stay ahead of record_type, which reads through the pointer.
    if (!record || size != kRecordSize || record_type(record) != FT_DEVICE_X_SERIES || !manufacturer ||
        !manufacturer_id || !description || !serial)
        return finish(line + arrow(FT_INVALID_PARAMETER), FT_INVALID_PARAMETER);
    // An X-series record cannot be read from a chip of another family.
    if (device->state.type != FT_DEVICE_X_SERIES) return finish(line + arrow(FT_EEPROM_READ_FAILED), FT_EEPROM_READ_FAILED);

    const DeviceState& state = device->state;
    // The readback quirk shows only once programming has landed; state.serial keeps what was
    // really written.
    const std::string& serial_text =
        state.programmed && device->readback_serial ? *device->readback_serial : state.serial;
    std::memcpy(record, state.eeprom.data(), kRecordSize);
    fill_buffer(manufacturer, state.manufacturer);
    fill_buffer(manufacturer_id, state.manufacturer_id);
    fill_buffer(description, state.description);
    fill_buffer(serial, serial_text);
    // Only a read after program and cycle moves the run on; a read at another stage changes
    // nothing.
    if (device->stage == RunStage::Cycled) device->stage = RunStage::ReadBack;
    return finish(line + arrow(FT_OK) + text_argument("serial", serial), FT_OK);
}

FT_STATUS Engine::eeprom_program(FT_HANDLE handle, void* record, std::uint32_t size, const char* manufacturer,
                                 const char* manufacturer_id, const char* description, const char* serial) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string line = std::string(call_name(Call::EepromProgram)) + handle_text(handle) + " size=" + std::to_string(size);
    // Bounded by both the caller's size and the record size, because the size hasn't been checked
    // yet.
    line += " eeprom=" + (record ? hex_bytes(static_cast<const std::uint8_t*>(record), std::min(size, kRecordSize))
                                 : std::string("null"));
    line += text_argument("manufacturer", manufacturer) + text_argument("manufacturer_id", manufacturer_id) +
            text_argument("description", description) + text_argument("serial", serial);
    if (const Failure* failure = injected_failure(Call::EepromProgram))
        return finish(line + arrow(failure->status) + " injected", failure->status);
    Device* device = nullptr;
    if (const FT_STATUS status = check_handle(reinterpret_cast<std::uintptr_t>(handle), device))
        return finish(line + arrow(status), status);
    // Everything is checked before the first write, so a refused call leaves the old contents
    // whole.
    if (!record || size != kRecordSize || record_type(record) != FT_DEVICE_X_SERIES || !manufacturer ||
        !manufacturer_id || !description || !serial || !text_fits(manufacturer) || !text_fits(manufacturer_id) ||
        !text_fits(description) || !text_fits(serial))
        return finish(line + arrow(FT_INVALID_PARAMETER), FT_INVALID_PARAMETER);
    if (device->state.type != FT_DEVICE_X_SERIES) return finish(line + arrow(FT_EEPROM_WRITE_FAILED), FT_EEPROM_WRITE_FAILED);

    if (device->program_does_not_land) {
        // The caller is told OK, so the run moves on as usual although the EEPROM keeps its old
        // contents and programmed isn't set.
        device->stage = RunStage::Programmed;
        return finish(line + arrow(FT_OK) + " not_landed", FT_OK);
    }
    DeviceState& state = device->state;
    std::memcpy(state.eeprom.data(), record, kRecordSize);
    state.manufacturer = manufacturer;
    state.manufacturer_id = manufacturer_id;
    state.description = description;
    state.serial = serial;
    state.programmed = true;
    // The new contents stay although the caller gets the chosen status. The stage isn't advanced,
    // so this call alone doesn't start a run that ends in a replacement.
    if (const auto status = device->program_lands_but_answers)
        return finish(line + arrow(*status) + " landed", *status);
    device->stage = RunStage::Programmed;
    return finish(line + arrow(FT_OK), FT_OK);
}

FT_STATUS Engine::cycle_port(FT_HANDLE handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (cycle_hook_)
        if (const auto text = cycle_hook_()) record("# " + *text);
    const std::string line = std::string(call_name(Call::CyclePort)) + handle_text(handle);
    if (const Failure* failure = injected_failure(Call::CyclePort))
        return finish(line + arrow(failure->status) + " injected", failure->status);
    Device* device = nullptr;
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    if (const FT_STATUS status = check_handle(value, device)) return finish(line + arrow(status), status);

    // The adapter re-enumerates with what its EEPROM now holds (at once,
    // unless it stays off the bus a while); it stays taken until this stale
    // handle is closed.
    handles_[value].state = HandleState::Cycled;
    re_enumerate(*device);
    if (device->stage == RunStage::Programmed) device->stage = RunStage::Cycled;
    return finish(line + arrow(FT_OK), FT_OK);
}

FT_STATUS Engine::close(FT_HANDLE handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string line = std::string(call_name(Call::Close)) + handle_text(handle);
    // An injected failure leaves the handle open and the device taken, so the caller can try the
    // close again.
    if (const Failure* failure = injected_failure(Call::Close))
        return finish(line + arrow(failure->status) + " injected", failure->status);
    // Looks the handle up itself instead of using check_handle, which refuses cycled handles and
    // would count a double close as an unknown handle.
    const auto found = handles_.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == handles_.end()) {
        ++unknown_handles_;
        return finish(line + arrow(FT_INVALID_HANDLE), FT_INVALID_HANDLE);
    }
    if (found->second.state == HandleState::Closed) {
        ++double_closes_;
        return finish(line + arrow(FT_INVALID_HANDLE) + " double_close", FT_INVALID_HANDLE);
    }

    // The entry stays in the map, which is how a second close is recognised.
    found->second.state = HandleState::Closed;
    if (Device* device = find_device(found->second.location)) {
        device->open_handle = 0;
        device->state.open = false;
        // A full run is program, cycle, close, open, read, close. The first close finds the stage
        // at Cycled and completes nothing; the second finds ReadBack.
        const bool run_completed = device->stage == RunStage::ReadBack;
        // Cleared even without a replacement, so a later plain open and close isn't taken for
        // another completed run.
        if (run_completed) device->stage = RunStage::None;
        if (run_completed && device->replace_after_programming) {
            replace_with_fresh_adapter(*device);
            // The serial traced here is the fresh adapter's, not the programmed one's.
            return finish(line + arrow(FT_OK) + " replaced serial=" + quote_text(device->state.serial), FT_OK);
        }
    }
    return finish(line + arrow(FT_OK), FT_OK);
}

}  // namespace sim
