#pragma once
// Vexalusb: the user-space driver of the instrument's USB interface. One device object per
// attached instrument ("\Device\VexalusbDevice<n>", n growing with every instrument plugged in and
// never reused), a device interface of class kDeviceInterfaceGuid for each, plain reads and
// writes as bulk transfers on endpoints 0x82 and 0x01, and six control codes as class and vendor
// requests on the default pipe. User mode reaches the device objects only through the calls at
// the end of this file (enumerate interfaces, open, control code, read, write, close).

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "LowerUsb.h"
#include "VexalusbTypes.h"

namespace vexalusb {

// The trace channel, named "Vexalusb". Off unless a sink is installed or the environment variable
// VEXALUSB_TRACE is set (then it writes to standard error).
class TraceChannel {
 public:
  TraceChannel();
  void SetSink(std::function<void(const std::string&)> sink);  // empty: off (or stderr by env)
  bool Enabled() const { return static_cast<bool>(sink_); }
  void Write(const std::string& text) const;
  void Write(const char* text) const;
  // A text made only when the trace is on: the handlers of every open, close and transfer trace,
  // and with the trace off their texts cost nothing.
  template <class MakeText>
    requires std::is_invocable_r_v<std::string, MakeText>
  void Write(MakeText&& make) const {
    if (sink_) sink_(make());
  }

 private:
  std::function<void(const std::string&)> sink_;
};
TraceChannel& Trace();

class DriverObject;

// How a caller waits while its bulk transfer runs on the driver's worker thread: `wait(ready)`
// returns once ready() holds (it may run the caller's event loop meanwhile), and the worker calls
// `wake()` each time a transfer has ended. Without a `wait` the caller blocks until the end.
struct IoWait {
  std::function<void(const std::function<bool()>& ready)> wait;
  std::function<void()> wake;
};

// The driver's one worker thread: bulk transfers run there, one at a time in the order asked,
// so that a transfer the instrument does not answer holds only the worker.
class BulkWorker {
 public:
  BulkWorker() = default;
  ~BulkWorker();
  BulkWorker(const BulkWorker&) = delete;
  BulkWorker& operator=(const BulkWorker&) = delete;

  // Runs `job` on the worker and returns once it has run; meanwhile the caller waits as `how`
  // says. A call made while another one waits (from the caller's event loop) runs after it.
  void Run(const std::function<void()>& job, const IoWait& how);

 private:
  struct Job {
    const std::function<void()>* work;
    bool done = false;
    std::function<void()> wake;
  };
  void Loop();

  std::mutex mutex_;
  std::condition_variable queued_;
  std::condition_variable finished_;
  std::deque<Job*> jobs_;
  bool stop_ = false;
  std::thread thread_;
};

class VexalusbDevice {
 public:
  // Builds the device of `driver` for `lower`; `status` receives the construction result.
  VexalusbDevice(const DriverObject& driver, std::unique_ptr<LowerDevice> lower, std::uint32_t unit, NTSTATUS& status);
  ~VexalusbDevice();
  VexalusbDevice(const VexalusbDevice&) = delete;
  VexalusbDevice& operator=(const VexalusbDevice&) = delete;

  // Dispatch operations; each completes the request and returns its status.
  NTSTATUS Create(Irp& irp);
  NTSTATUS Close(Irp& irp);
  NTSTATUS Read(Irp& irp);
  NTSTATUS Write(Irp& irp);
  NTSTATUS DeviceControl(Irp& irp);
  NTSTATUS CleanUp(Irp& irp);
  NTSTATUS SystemControl(Irp& irp);
  NTSTATUS DefaultPnp(Irp& irp);
  NTSTATUS DefaultPower(Irp& irp);
  // Plug-and-play and power handlers, reached through the standard policies below.
  NTSTATUS OnStartDevice(Irp& irp);
  NTSTATUS OnStopDevice(Irp& irp);
  NTSTATUS OnRemoveDevice(Irp& irp);
  NTSTATUS OnDevicePowerUp(Irp& irp);
  NTSTATUS OnDeviceSleep(Irp& irp);

  // The standard policies: route any request to its operation or handler.
  NTSTATUS Dispatch(Irp& irp);

  const std::string& Name() const { return name_; }
  std::uint32_t Unit() const { return unit_; }
  const std::string& InterfacePath() const { return interfacePath_; }
  bool Started() const { return started_; }
  bool Removed() const { return removed_; }
  DevicePowerState PowerState() const { return power_; }
  void SetPowerState(DevicePowerState s) { power_ = s; }
  // Set when the lower device reported the instrument gone.
  bool LostDevice() const { return lost_; }

 private:
  NTSTATUS Complete(Irp& irp, NTSTATUS status, std::uint64_t information);
  NTSTATUS Bulk(Irp& irp, std::uint8_t endpoint);
  NTSTATUS Note(UsbStatus s);

  const DriverObject& driver_;
  std::unique_ptr<LowerDevice> lower_;
  std::uint32_t unit_;
  std::string name_;
  std::string interfacePath_;
  bool started_ = false;
  bool removed_ = false;
  bool lost_ = false;
  DevicePowerState power_ = DevicePowerState::D3;
};

// The driver object: the device objects, their unit counter and the user-mode handles.
class DriverObject {
 public:
  DriverObject();
  ~DriverObject();
  DriverObject(const DriverObject&) = delete;
  DriverObject& operator=(const DriverObject&) = delete;

  // Runs at load. `breakOnEntry` is the "Parameters" value "BreakOnEntry" when that key exists.
  NTSTATUS DriverEntry(std::optional<std::uint32_t> parametersBreakOnEntry);
  std::uint32_t BreakOnEntry() const { return breakOnEntry_; }
  std::uint32_t NextUnit() const;

  // Plug and play, as the buses report it. PlugIn creates and starts the device object and
  // returns its unit number (nothing when creation failed); Unplug removes it.
  std::optional<std::uint32_t> PlugIn(std::unique_ptr<LowerDevice> lower);
  void Unplug(std::uint32_t unit);
  bool HasDevice(std::uint32_t unit) const;
  std::vector<std::string> DeviceNames() const;

  // The buses scanned by every enumeration (libusb and, with VEXALUSB_EMULATOR set, the emulator
  // program). Tests replace them.
  void SetBuses(std::vector<std::unique_ptr<Bus>> buses);
  void RefreshBuses();
  // Time-out of a bulk transfer the instrument does not answer.
  void SetBulkTimeoutMs(std::uint32_t ms) { bulkTimeoutMs_ = ms; }
  std::uint32_t BulkTimeoutMs() const { return bulkTimeoutMs_; }
  // How callers wait for their bulk transfers (the user-mode side sets it once).
  void SetIoWait(IoWait how);
  // Runs one bulk transfer of a device on the worker thread.
  void RunBulk(const std::function<void()>& transfer) const;

  // User-mode side.
  std::vector<std::string> InterfacePaths(const Guid& guid);
  int Open(const std::string& path, NTSTATUS& status);
  NTSTATUS CloseHandle(int handle);
  NTSTATUS Read(int handle, std::uint8_t* data, std::uint32_t length, std::uint32_t& done);
  NTSTATUS Write(int handle, const std::uint8_t* data, std::uint32_t length, std::uint32_t& done);
  NTSTATUS Control(int handle, std::uint32_t code, const std::uint8_t* in, std::uint32_t inLength,
                   std::uint8_t* out, std::uint32_t outLength, std::uint32_t& returned);
  std::size_t OpenHandleCount() const;

 private:
  std::shared_ptr<VexalusbDevice> DeviceOf(int handle) const;
  void AfterIo(const std::shared_ptr<VexalusbDevice>& dev);

  mutable std::mutex mutex_;
  std::uint32_t unitCounter_ = 0;
  std::uint32_t breakOnEntry_ = 0;
  std::uint32_t bulkTimeoutMs_ = kDefaultBulkTimeoutMs;
  std::map<std::uint32_t, std::shared_ptr<VexalusbDevice>> devices_;  // by unit, plug order
  // The open handles, a few at a time: every call of the library opens and closes one, and a
  // list that keeps its room does so without allocating.
  std::vector<std::pair<int, std::shared_ptr<VexalusbDevice>>> handles_;
  auto HandleAt(int handle) const {
    return std::find_if(handles_.begin(), handles_.end(), [handle](const auto& h) { return h.first == handle; });
  }
  int nextHandle_ = 1;
  std::vector<std::unique_ptr<Bus>> buses_;
  IoWait ioWait_;
  mutable BulkWorker worker_;
};

// The one driver object of the process, loaded at first use with the default buses. It is never
// destroyed: instruments stay attached (and libusb open) until the process ends.
DriverObject& Driver();

// User-mode calls. Each failing call leaves its status for LastStatus() of the calling thread.
constexpr int kInvalidHandle = -1;
std::vector<std::string> GetInterfacePaths(const Guid& guid);
int OpenDevice(const std::string& path);
bool CloseDevice(int handle);
bool ReadDevice(int handle, void* data, std::uint32_t length, std::uint32_t* done);
bool WriteDevice(int handle, const void* data, std::uint32_t length, std::uint32_t* done);
bool DeviceIoControl(int handle, std::uint32_t code, const void* in, std::uint32_t inLength, void* out,
                     std::uint32_t outLength, std::uint32_t* returned);
NTSTATUS LastStatus();

}  // namespace vexalusb
