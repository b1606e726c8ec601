// The simulated bus behind the seven FT_* calls: devices at their locations,
// the handles given out, injected failures and the call trace. One instance
// per process (instance()); every public member locks, so the FT_* calls and
// the control API may be used from any thread.
#pragma once

#include "scenario.h"
#include "simulator.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class Engine {
public:
    static Engine& instance();

    // The seven calls, with the arguments of the library's declarations.
    FT_STATUS create_device_info_list(std::uint32_t* count);
    FT_STATUS get_device_info_list(FT_Device_Info_Node* list, std::uint32_t* count);
    FT_STATUS open_ex(void* location, std::uint32_t flags, FT_HANDLE* handle);
    FT_STATUS eeprom_read(FT_HANDLE handle, void* record, std::uint32_t size, char* manufacturer,
                          char* manufacturer_id, char* description, char* serial);
    FT_STATUS eeprom_program(FT_HANDLE handle, void* record, std::uint32_t size, const char* manufacturer,
                             const char* manufacturer_id, const char* description, const char* serial);
    FT_STATUS cycle_port(FT_HANDLE handle);
    FT_STATUS close(FT_HANDLE handle);

    void reset();
    void set_clock(std::function<std::uint64_t()> milliseconds);
    void load(const Scenario& scenario);
    void add_device(const DeviceSpec& spec);
    void inject_failure(const Failure& failure);
    void set_list_over_report(std::uint32_t extra);

    std::optional<DeviceState> device_at(std::uint32_t location);
    std::vector<std::string> trace();
    std::size_t open_handle_count();
    std::size_t double_close_count();
    std::size_t unknown_handle_count();

    // Every trace line is also handed to the sink as it is recorded.
    void set_trace_sink(std::function<void(const std::string&)> sink);
    // Called at every FT_CyclePort, before the call returns (under the
    // engine's lock); a text it returns is recorded as a note "# TEXT".
    void set_cycle_hook(std::function<std::optional<std::string>()> hook);
    // A trace line that is not a call (start-up notes, scenario errors): "# " + text.
    void note(const std::string& text);

private:
    // Where a programmed adapter stands on its way to a completed run, which
    // is what triggers replace_after_programming.
    enum class RunStage { None, Programmed, Cycled, ReadBack };

    struct Device {
        DeviceState state;
        std::uint32_t id = 0;
        std::optional<std::string> readback_serial;
        bool replace_after_programming = false;
        bool busy = false;
        bool appears_after_count = false;
        bool vanishes_after_count = false;
        std::optional<std::uint32_t> off_bus_milliseconds;
        bool never_back = false;
        std::optional<std::uint64_t> back_at;  // off the bus after a cycle until then
        std::optional<std::uint32_t> program_lands_but_answers;
        bool program_does_not_land = false;
        std::uintptr_t open_handle = 0;
        RunStage stage = RunStage::None;
    };

    enum class HandleState { Open, Cycled, Closed };

    struct Handle {
        std::uint32_t location = 0;
        HandleState state = HandleState::Open;
    };

    // A hit failure rule for this call, if any; counts the call either way.
    const Failure* injected_failure(Call call);
    // The open device behind a handle, or the status to return (and the misuse counted).
    FT_STATUS check_handle(std::uintptr_t handle, Device*& device);
    Device* find_device(std::uint32_t location);
    void add_device_locked(const DeviceSpec& spec);
    void replace_with_fresh_adapter(Device& device);
    // After a port cycle: the adapter leaves the bus (for a while, or for
    // good) and enumerates again with the IDs its EEPROM now holds.
    void re_enumerate(Device& device);
    // Brings back the adapters whose time off the bus is over.
    void return_to_bus();
    std::uint64_t now() const;
    std::string next_factory_serial();
    FT_STATUS finish(const std::string& line, FT_STATUS status);
    void record(const std::string& line);
    void reset_locked();

    std::mutex mutex_;
    std::function<std::uint64_t()> clock_;  // empty: the steady clock
    std::vector<Device> devices_;  // in list order
    std::map<std::uintptr_t, Handle> handles_;  // closed handles stay, to tell a double close
    std::uint32_t handles_issued_ = 0;
    std::vector<Failure> failures_;
    std::map<Call, std::uint32_t> call_counts_;
    std::uint32_t list_over_report_ = 0;
    std::uint32_t next_factory_number_ = 1;
    std::vector<std::string> trace_;
    std::function<void(const std::string&)> sink_;
    std::function<std::optional<std::string>()> cycle_hook_;
    std::size_t double_closes_ = 0;
    std::size_t unknown_handles_ = 0;
};

}  // namespace sim
