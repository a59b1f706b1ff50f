/*
 * Models a kernel USB driver inside the process: user-mode calls become request packets, which a
 * device object turns into bulk or control transfers on its lower device. Driver() builds the
 * driver object and its buses on first use. Listing interface paths refreshes the buses, which
 * plug instruments in and out, so a caller lists before it opens. Open yields a handle that shares
 * ownership of the device and carries the later requests to Dispatch. The table lock guards
 * devices, handles and the unit counter and is released before a request is dispatched. Bulk
 * transfers normally run on one worker thread while the caller waits.
 */
#include "Vexalusb.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "EmulatorSocketBus.h"
#include "LibusbBus.h"

namespace vexalusb {

// ---------------------------------------------------------------------------------------------
// Small shared pieces.

std::string GuidText(const Guid& g) {
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.data1, g.data2, g.data3,
                g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
  return text;
}

// Writes seven bytes, 16-bit fields low byte first whatever the host's byte order: wValue 0x1234
// becomes 0x34, 0x12 at offsets 1 and 2. The caller provides the room.
void PutControlBlock(const ControlBlock& b, std::uint8_t* out) {
  out[0] = b.bRequest;
  out[1] = static_cast<std::uint8_t>(b.wValue & 0xFF);
  out[2] = static_cast<std::uint8_t>(b.wValue >> 8);
  out[3] = static_cast<std::uint8_t>(b.wIndex & 0xFF);
  out[4] = static_cast<std::uint8_t>(b.wIndex >> 8);
  out[5] = static_cast<std::uint8_t>(b.wLength & 0xFF);
  out[6] = static_cast<std::uint8_t>(b.wLength >> 8);
}

// Inverse of PutControlBlock. It does no length check, so DeviceControl checks the buffer before
// calling it.
ControlBlock GetControlBlock(const std::uint8_t* in) {
  ControlBlock b;
  b.bRequest = in[0];
  b.wValue = static_cast<std::uint16_t>(in[1] | (in[2] << 8));
  b.wIndex = static_cast<std::uint16_t>(in[3] | (in[4] << 8));
  b.wLength = static_cast<std::uint16_t>(in[5] | (in[6] << 8));
  return b;
}

namespace {

std::string StatusText(NTSTATUS s) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", s);
  return text;
}

const char* MajorName(MajorFunction m) {
  switch (m) {
    case MajorFunction::Create: return "IRP_MJ_CREATE";
    case MajorFunction::Close: return "IRP_MJ_CLOSE";
    case MajorFunction::Read: return "IRP_MJ_READ";
    case MajorFunction::Write: return "IRP_MJ_WRITE";
    case MajorFunction::DeviceControl: return "IRP_MJ_DEVICE_CONTROL";
    case MajorFunction::CleanUp: return "IRP_MJ_CLEANUP";
    case MajorFunction::SystemControl: return "IRP_MJ_SYSTEM_CONTROL";
    case MajorFunction::Pnp: return "IRP_MJ_PNP";
    case MajorFunction::Power: return "IRP_MJ_POWER";
  }
  return "IRP_MJ_?";
}

// The six control codes and the request each one builds.
struct CodeRow {
  std::uint32_t code;
  const char* name;
  std::uint8_t requestType;  // direction, type and recipient bits
  bool dataStage;            // wLength bytes come back into the system buffer
  std::uint32_t timeoutMs;
  bool returnsBytes;         // the request's information is the bytes transferred
};
// Only the three read codes report a byte count. VENDOR_WRITE is the one row without a data stage,
// so its setup packet carries length 0 whatever the block says.
constexpr CodeRow kCodes[] = {
    {VEXALUSB_IOCTL_READ, "VEXALUSB_IOCTL_READ", kDirIn | kTypeClass | kRecipientEndpoint, true, kControlReadTimeoutMs, true},
    {VEXALUSB_IOCTL_WRITE, "VEXALUSB_IOCTL_WRITE", kDirIn | kTypeClass | kRecipientEndpoint, true, kControlWriteTimeoutMs, false},
    {VEXALUSB_IOCTL_VENDOR_READ, "VEXALUSB_IOCTL_VENDOR_READ", kDirIn | kTypeVendor | kRecipientEndpoint, true, kControlReadTimeoutMs, true},
    {VEXALUSB_IOCTL_VENDOR_WRITE, "VEXALUSB_IOCTL_VENDOR_WRITE", kTypeVendor | kRecipientEndpoint, false, kControlWriteTimeoutMs, false},
    {VEXALUSB_IOCTL_IREAD, "VEXALUSB_IOCTL_IREAD", kDirIn | kTypeClass | kRecipientInterface, true, kControlReadTimeoutMs, true},
    {VEXALUSB_IOCTL_IWRITE, "VEXALUSB_IOCTL_IWRITE", kDirIn | kTypeClass | kRecipientInterface, true, kControlWriteTimeoutMs, false},
};

constexpr NTSTATUS STATUS_INVALID_DEVICE_STATE = 0xC0000184;

// One copy per thread, so a failing call on one thread does not change what LastStatus returns on
// another.
thread_local NTSTATUS t_lastStatus = STATUS_SUCCESS;

bool Done(NTSTATUS s) {
  t_lastStatus = s;
  return Succeeded(s);
}

}  // namespace

std::string DescribeIrp(const Irp& irp) {
  std::string d = MajorName(irp.major);
  switch (irp.major) {
    case MajorFunction::Read:
    case MajorFunction::Write: d += " length " + std::to_string(irp.length); break;
    case MajorFunction::DeviceControl: {
      char code[16];
      std::snprintf(code, sizeof code, "0x%06X", irp.ioControlCode);
      d += std::string(" code ") + code + " in " + std::to_string(irp.inputLength) + " out " +
           std::to_string(irp.outputLength);
      break;
    }
    case MajorFunction::Pnp: d += std::string(" ") + PnpMinorName(irp.minor); break;
    default: break;
  }
  return d;
}

std::string PnpMinorName(std::uint8_t minor) {
  // Indexed directly by the minor code, so the order must not change. The null at index 14 holds
  // the place of a code without a name; 23, for example, gives IRP_MN_SURPRISE_REMOVAL.
  static const char* const kNames[] = {
      "IRP_MN_START_DEVICE", "IRP_MN_QUERY_REMOVE_DEVICE", "IRP_MN_REMOVE_DEVICE", "IRP_MN_CANCEL_REMOVE_DEVICE",
      "IRP_MN_STOP_DEVICE", "IRP_MN_QUERY_STOP_DEVICE", "IRP_MN_CANCEL_STOP_DEVICE",
      "IRP_MN_QUERY_DEVICE_RELATIONS", "IRP_MN_QUERY_INTERFACE", "IRP_MN_QUERY_CAPABILITIES",
      "IRP_MN_QUERY_RESOURCES", "IRP_MN_QUERY_RESOURCE_REQUIREMENTS", "IRP_MN_QUERY_DEVICE_TEXT",
      "IRP_MN_FILTER_RESOURCE_REQUIREMENTS", nullptr, "IRP_MN_READ_CONFIG", "IRP_MN_WRITE_CONFIG",
      "IRP_MN_EJECT", "IRP_MN_SET_LOCK", "IRP_MN_QUERY_ID", "IRP_MN_QUERY_PNP_DEVICE_STATE",
      "IRP_MN_QUERY_BUS_INFORMATION", "IRP_MN_DEVICE_USAGE_NOTIFICATION", "IRP_MN_SURPRISE_REMOVAL",
      "IRP_MN_QUERY_LEGACY_BUS_INFORMATION"};
  if (minor < std::size(kNames) && kNames[minor]) return kNames[minor];
  return "<unknown minor function>";
}

// ---------------------------------------------------------------------------------------------
// Trace channel.

TraceChannel::TraceChannel() {
  const char* env = std::getenv("VEXALUSB_TRACE");
  // An unset or empty variable and "0" leave the sink empty and the trace off.
  if (env && *env && std::strcmp(env, "0") != 0)
    sink_ = [](const std::string& t) { std::fprintf(stderr, "Vexalusb: %s", t.c_str()); };
}

void TraceChannel::SetSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }

void TraceChannel::Write(const std::string& text) const {
  if (sink_) sink_(text);
}

void TraceChannel::Write(const char* text) const {
  if (sink_) sink_(text);
}

// The function-local static is built on first use, exactly once even with several threads, so
// callers need not care about initialization order.
TraceChannel& Trace() {
  static TraceChannel channel;
  return channel;
}

// ---------------------------------------------------------------------------------------------
// The device object.

namespace {

// The interface path the system gives device `unit`: its GUID in lower case. Made once with the
// device: every call of the library enumerates and opens by it.
std::string InterfacePathOf(std::uint32_t unit) {
  // Only the GUID part is lowered; the device part keeps its capitals, as in VexalusbDevice0 for
  // unit 0. Open compares paths exactly, so case matters.
  std::string guid = GuidText(kDeviceInterfaceGuid);
  for (char& c : guid) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "\\\\?\\vexalusb#VexalusbDevice" + std::to_string(unit) + "#" + guid;
}

}  // namespace

// A constructor cannot return a status, so it goes out through the reference, and PlugIn checks it
// before the device enters the table.
VexalusbDevice::VexalusbDevice(const DriverObject& driver, std::unique_ptr<LowerDevice> lower, std::uint32_t unit,
                               NTSTATUS& status)
    : driver_(driver),
      lower_(std::move(lower)),
      unit_(unit),
      name_("\\Device\\VexalusbDevice" + std::to_string(unit)),
      interfacePath_(InterfacePathOf(unit)) {
  Trace().Write("Entering VexalusbDevice::VexalusbDevice (constructor)\n");
  // Without a lower device there is nothing to attach to.
  status = lower_ ? STATUS_SUCCESS : STATUS_NO_SUCH_DEVICE;
}

VexalusbDevice::~VexalusbDevice() { Trace().Write("Entering VexalusbDevice::~VexalusbDevice() (destructor)\n"); }

NTSTATUS VexalusbDevice::Complete(Irp& irp, NTSTATUS status, std::uint64_t information) {
  irp.status = status;
  irp.information = information;
  return status;
}

// NoDevice also sets a flag that AfterIo reads once the request is over, so the device is not
// removed in the middle of its own transfer. Stall and Error share one status; a caller cannot
// tell them apart.
NTSTATUS VexalusbDevice::Note(UsbStatus s) {
  switch (s) {
    case UsbStatus::Success: return STATUS_SUCCESS;
    case UsbStatus::Timeout: return STATUS_TIMEOUT;
    case UsbStatus::NoDevice: lost_ = true; return STATUS_DEVICE_NOT_CONNECTED;
    case UsbStatus::Overflow: return STATUS_BUFFER_OVERFLOW;
    case UsbStatus::Stall:
    case UsbStatus::Error: return STATUS_UNSUCCESSFUL;
  }
  return STATUS_UNSUCCESSFUL;
}

NTSTATUS VexalusbDevice::Dispatch(Irp& irp) {
  // Plug and play and power requests pass even after removal. The rest is refused, because an open
  // handle can outlive the instrument it was opened on.
  const bool io = irp.major != MajorFunction::Pnp && irp.major != MajorFunction::Power;
  if (io && removed_) return Complete(irp, STATUS_NO_SUCH_DEVICE, 0);
  switch (irp.major) {
    case MajorFunction::Create: return Create(irp);
    case MajorFunction::Close: return Close(irp);
    case MajorFunction::CleanUp: return CleanUp(irp);
    case MajorFunction::SystemControl: return SystemControl(irp);
    case MajorFunction::Read:
    case MajorFunction::Write:
    case MajorFunction::DeviceControl:
      if (!started_) return Complete(irp, STATUS_INVALID_DEVICE_STATE, 0);
      if (irp.major == MajorFunction::Read) return Read(irp);
      if (irp.major == MajorFunction::Write) return Write(irp);
      return DeviceControl(irp);
    case MajorFunction::Pnp:
      switch (irp.minor) {
        case IRP_MN_START_DEVICE: {
          const NTSTATUS s = OnStartDevice(irp);
          // The flag follows the outcome of each start, so a restart that fails also closes the
          // device to transfers.
          started_ = Succeeded(s);
          return s;
        }
        case IRP_MN_STOP_DEVICE:
          started_ = false;
          return OnStopDevice(irp);
        case IRP_MN_REMOVE_DEVICE:
          started_ = false;
          // Set before the lower device is released, so later I/O is turned away at the top of
          // this method. An instrument plugged in again gets a new device object.
          removed_ = true;
          return OnRemoveDevice(irp);
        default: return DefaultPnp(irp);
      }
    case MajorFunction::Power:
      if (irp.minor == IRP_MN_SET_POWER) {
        // Any state other than D0 counts as sleep, and the stored state changes only when the
        // handler succeeds.
        const NTSTATUS s = irp.powerState == DevicePowerState::D0 ? OnDevicePowerUp(irp) : OnDeviceSleep(irp);
        if (Succeeded(s)) power_ = irp.powerState;
        return s;
      }
      return DefaultPower(irp);
  }
  return Complete(irp, STATUS_INVALID_DEVICE_REQUEST, 0);
}

NTSTATUS VexalusbDevice::Create(Irp& irp) {
  Trace().Write([&] { return "Entering VexalusbDevice::Create, " + DescribeIrp(irp) + "\n"; });
  Complete(irp, STATUS_SUCCESS, 0);
  Trace().Write([&] { return "VexalusbDevice::Create Status " + StatusText(irp.status) + "\n"; });
  return irp.status;
}

NTSTATUS VexalusbDevice::Close(Irp& irp) {
  Trace().Write([&] { return "Entering VexalusbDevice::Close, " + DescribeIrp(irp) + "\n"; });
  Complete(irp, STATUS_SUCCESS, 0);
  Trace().Write([&] { return "VexalusbDevice::Close Status " + StatusText(irp.status) + "\n"; });
  return irp.status;
}

NTSTATUS VexalusbDevice::CleanUp(Irp& irp) {
  Trace().Write([&] { return "Entering CleanUp, " + DescribeIrp(irp) + "\n"; });
  return Complete(irp, STATUS_SUCCESS, 0);
}

NTSTATUS VexalusbDevice::SystemControl(Irp& irp) {
  Trace().Write("Entering VexalusbDevice::SystemControl\n");
  // Passed down unchanged: the bus below answers with the status the request already carries.
  return irp.status;
}

NTSTATUS VexalusbDevice::DefaultPnp(Irp& irp) {
  Trace().Write(
      [&] { return "Entering VexalusbDevice::DefaultPnp with IRP minor function=" + PnpMinorName(irp.minor) + "\n"; });
  // The status is whatever the sender put in, which is why Unplug sets STATUS_SUCCESS before
  // sending the surprise removal that ends here.
  return irp.status;
}

NTSTATUS VexalusbDevice::DefaultPower(Irp& irp) {
  Trace().Write("Entering VexalusbDevice::DefaultPower\n");
  return irp.status;
}

NTSTATUS VexalusbDevice::Read(Irp& irp) {
  Trace().Write([&] { return "Entering VexalusbDevice::Read, " + DescribeIrp(irp) + "\n"; });
  return Bulk(irp, kBulkInEndpoint);
}

NTSTATUS VexalusbDevice::Write(Irp& irp) {
  Trace().Write([&] { return "Entering VexalusbDevice::Write, " + DescribeIrp(irp) + "\n"; });
  return Bulk(irp, kBulkOutEndpoint);
}

// Makes at most one transfer and leaves the rest to the caller: a 10000-byte read on a pipe that
// takes 4096 asks for 4096 and reports no more than that. Callers must therefore look at the byte
// count.
NTSTATUS VexalusbDevice::Bulk(Irp& irp, std::uint8_t endpoint) {
  if (irp.length == 0) return Complete(irp, STATUS_SUCCESS, 0);
  const std::uint32_t length = std::min(irp.length, lower_->MaxTransferSize(endpoint));
  if (length == 0) return Complete(irp, STATUS_SUCCESS, 0);  // the pipe is not configured
  std::uint32_t moved = 0;
  UsbStatus result = UsbStatus::Error;
  // Capturing locals by reference works because RunBulk returns only after the transfer has ended.
  const auto transfer = [&] { result = lower_->Bulk(endpoint, irp.buffer, length, moved, driver_.BulkTimeoutMs()); };
  if (lower_->AnswersAtOnce()) transfer();
  else driver_.RunBulk(transfer);
  const NTSTATUS s = Note(result);
  // A status that is not a success reports no bytes, even if some moved. The minimum keeps the
  // count within what was asked for.
  const std::uint32_t bytes = Succeeded(s) ? std::min(moved, length) : 0;
  if (bytes > 0) {
    if (endpoint == kBulkInEndpoint)
      Trace().Write([&] { return "Read() got " + std::to_string(bytes) + " bytes from USB\n"; });
    else Trace().Write([&] { return "Wrote " + std::to_string(bytes) + " bytes to USB\n"; });
  }
  return Complete(irp, s, bytes);
}

NTSTATUS VexalusbDevice::DeviceControl(Irp& irp) {
  Trace().Write([&] { return "Entering VexalusbDevice::Device Control, " + DescribeIrp(irp) + "\n"; });
  const CodeRow* row = nullptr;
  for (const CodeRow& r : kCodes)
    if (r.code == irp.ioControlCode) row = &r;
  if (!row) return Complete(irp, STATUS_INVALID_PARAMETER, 0);
  Trace().Write(
      [&] { return std::string("Entering VexalusbDevice::") + row->name + "_Handler, " + DescribeIrp(irp) + "\n"; });
  // The block and the data stage must lie inside the system buffer.
  if (irp.inputLength < kControlBlockSize || irp.systemBuffer.size() < kControlBlockSize)
    return Complete(irp, STATUS_INVALID_PARAMETER, 0);
  const ControlBlock block = GetControlBlock(irp.systemBuffer.data());
  SetupPacket setup;
  setup.bmRequestType = row->requestType;
  setup.bRequest = block.bRequest;
  setup.wValue = block.wValue;
  setup.wIndex = block.wIndex;
  setup.wLength = row->dataStage ? block.wLength : 0;
  // The data stage arrives in the same buffer from its first byte, over the control block, so the
  // block is copied out beforehand and wLength must fit. With a 64-byte buffer, wLength 64 is
  // accepted and 65 is refused.
  if (setup.wLength > irp.systemBuffer.size()) return Complete(irp, STATUS_INVALID_PARAMETER, 0);
  std::uint32_t moved = 0;
  const NTSTATUS s = Note(lower_->Control(setup, irp.systemBuffer.data(), moved, row->timeoutMs));
  const std::uint32_t bytes = Succeeded(s) && row->returnsBytes ? std::min<std::uint32_t>(moved, setup.wLength) : 0;
  return Complete(irp, s, bytes);
}

NTSTATUS VexalusbDevice::OnStartDevice(Irp& irp) {
  Trace().Write("Entering VexalusbDevice::OnStartDevice\n");
  irp.information = 0;
  struct Outcome {
    Activation result;
    const char* text;
    NTSTATUS status;
  };
  // PipeOpenFailed counts as a successful start; with pipes that then report size 0, bulk requests
  // complete with zero bytes. A result missing from the table, such as Activation::Other, falls
  // through to the failure below.
  static constexpr Outcome kOutcomes[] = {
      {Activation::Ok, "USB Configuration OK\n", STATUS_SUCCESS},
      {Activation::InterfaceNotFound, "Could not locate interface\n", STATUS_UNSUCCESSFUL},
      {Activation::NoConfigurationDescriptor, "Could not get configuration descriptor\n", STATUS_UNSUCCESSFUL},
      {Activation::ConfigurationRefused, "Board did not accept configuration URB\n", STATUS_UNSUCCESSFUL},
      {Activation::InterfaceInitFailed, "Failed to initialize interface object\n", STATUS_UNSUCCESSFUL},
      {Activation::NoDeviceDescriptor, "Failed to get device descriptor\n", STATUS_UNSUCCESSFUL},
      {Activation::PipeOpenFailed, "Failed to open pipe object\n", STATUS_SUCCESS},
  };
  const Activation a = lower_->ActivateConfiguration(1024);
  for (const Outcome& o : kOutcomes) {
    if (o.result == a) {
      Trace().Write(o.text);
      irp.status = o.status;
      return o.status;
    }
  }
  Trace().Write("Unexpected error activating USB configuration\n");
  irp.status = STATUS_UNSUCCESSFUL;
  return irp.status;
}

NTSTATUS VexalusbDevice::OnStopDevice(Irp& irp) {
  Trace().Write("Entering VexalusbDevice::OnStopDevice\n");
  lower_->DeactivateConfiguration();
  return Complete(irp, STATUS_SUCCESS, 0);
}

NTSTATUS VexalusbDevice::OnRemoveDevice(Irp& irp) {
  Trace().Write("Entering VexalusbDevice::OnRemoveDevice\n");
  // Open handles may keep this object alive for long, so the USB claim is given back here and not
  // left to the destructor.
  lower_->Release();
  return Complete(irp, STATUS_SUCCESS, 0);
}

NTSTATUS VexalusbDevice::OnDevicePowerUp(Irp& irp) {
  Trace().Write("Entering VexalusbDevice::OnDevicePowerUp\n");
  return Complete(irp, STATUS_SUCCESS, 0);
}

NTSTATUS VexalusbDevice::OnDeviceSleep(Irp& irp) {
  Trace().Write("Entering VexalusbDevice::OnDeviceSleep\n");
  return Complete(irp, STATUS_SUCCESS, 0);
}

// ---------------------------------------------------------------------------------------------
// The worker thread of the bulk transfers.

BulkWorker::~BulkWorker() {
  {
    // Setting the flag under the lock keeps the worker from missing it between testing its
    // condition and going to sleep.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  queued_.notify_all();
  // Joinable only if a transfer was ever run. Loop empties the queue before it leaves, so this can
  // wait for a transfer in progress.
  if (thread_.joinable()) thread_.join();
}

// Runs the work on the worker thread and returns when it has finished. The job lives in this stack
// frame and the queue holds only a pointer to it, so this method must not return before done is
// set.
void BulkWorker::Run(const std::function<void()>& work, const IoWait& how) {
  Job job{&work, false, how.wake};
  {
    std::lock_guard lock(mutex_);
    // The thread starts with the first job, so a process without bulk transfers has none; the lock
    // keeps two callers from both starting it.
    if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    jobs_.push_back(&job);
  }
  queued_.notify_all();
  if (how.wait) {
    // The caller's wait function gets a test it can poll. The lock must not be held here, because
    // the test takes it itself.
    how.wait([&] {
      std::lock_guard lock(mutex_);
      return job.done;
    });
  }
  // The transfer works on the caller's buffers: it must have ended before the caller goes on,
  // however the wait above returned.
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&] { return job.done; });
}

void BulkWorker::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Testing the queue as well as the flag makes the loop finish queued jobs before it stops, so
    // no caller of Run is left waiting.
    queued_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, nothing left to run
    Job* job = jobs_.front();
    jobs_.pop_front();
    // The transfer runs unlocked so that other callers can queue jobs meanwhile. With a single
    // worker, jobs run one at a time in the order queued.
    lock.unlock();
    (*job->work)();
    // Copied while the job is certain to exist, since its owner may return as soon as done is set.
    const std::function<void()> wake = job->wake;
    lock.lock();
    job->done = true;  // from here on the caller may go on and the job may be gone
    finished_.notify_all();
    if (wake) {
      // The wake function belongs to the caller and may run the polling test, which takes this
      // lock, so it is called without it.
      lock.unlock();
      wake();
      lock.lock();
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The driver object.

DriverObject::DriverObject() = default;

DriverObject::~DriverObject() {
  // Give every instrument back before the buses (and the USB context under them) go.
  std::vector<std::uint32_t> units;
  {
    std::lock_guard lock(mutex_);
    // The numbers are collected first because Unplug takes the same lock and erases from the map
    // being walked.
    for (const auto& [unit, dev] : devices_) units.push_back(unit);
  }
  for (std::uint32_t u : units) Unplug(u);
  buses_.clear();
}

NTSTATUS DriverObject::DriverEntry(std::optional<std::uint32_t> parametersBreakOnEntry) {
  Trace().Write("In DriverEntry\n");
  if (parametersBreakOnEntry) {
    breakOnEntry_ = *parametersBreakOnEntry;
    Trace().Write([&] {
      return "m_bBreakOnEntry loaded from registry, resulting value: [" + std::to_string(breakOnEntry_) + "]\n";
    });
  }
  std::lock_guard lock(mutex_);
  // Numbering restarts at 0, so this has to run before the first PlugIn; later it could give out a
  // number already in the table.
  unitCounter_ = 0;
  return STATUS_SUCCESS;
}

std::uint32_t DriverObject::NextUnit() const {
  std::lock_guard lock(mutex_);
  return unitCounter_;
}

// Builds the device, enters it in the table and starts it. An empty result means construction
// failed and no number was used. A device that fails to start is already unplugged when its number
// is returned, so a caller that needs to know asks HasDevice.
std::optional<std::uint32_t> DriverObject::PlugIn(std::unique_ptr<LowerDevice> lower) {
  Trace().Write("AddDevice called\n");
  std::uint32_t unit;
  {
    std::lock_guard lock(mutex_);
    unit = unitCounter_;
  }
  std::shared_ptr<VexalusbDevice> dev;
  NTSTATUS status = STATUS_SUCCESS;
  try {
    dev = std::make_shared<VexalusbDevice>(*this, std::move(lower), unit, status);
  } catch (const std::bad_alloc&) {
    Trace().Write([&] { return "Error creating device VexalusbDevice" + std::to_string(unit) + "\n"; });
    return std::nullopt;
  }
  if (!Succeeded(status)) {
    Trace().Write("Error constructing device VexalusbDevice" + std::to_string(unit) + " status " + StatusText(status) +
                  "\n");
    return std::nullopt;
  }
  {
    std::lock_guard lock(mutex_);
    ++unitCounter_;
    // Entered before the start request so that Unplug below can find it. Until it has started,
    // InterfacePaths and Open pass over it.
    devices_[unit] = dev;
  }
  dev->SetPowerState(DevicePowerState::D0);
  Irp start;
  start.major = MajorFunction::Pnp;
  start.minor = IRP_MN_START_DEVICE;
  if (!Succeeded(dev->Dispatch(start))) {
    // A device that cannot start is removed again; its unit number stays used.
    Unplug(unit);
  }
  return unit;
}

// Taking the entry out of the table first makes a second call for the same unit return at once, as
// happens when a transfer noticed the loss and the bus reports the departure later. The requests
// go out without the lock, and the local pointer keeps the device alive through them.
void DriverObject::Unplug(std::uint32_t unit) {
  std::shared_ptr<VexalusbDevice> dev;
  {
    std::lock_guard lock(mutex_);
    auto it = devices_.find(unit);
    if (it == devices_.end()) return;
    dev = it->second;
    devices_.erase(it);
  }
  Irp surprise;
  surprise.major = MajorFunction::Pnp;
  surprise.minor = IRP_MN_SURPRISE_REMOVAL;
  surprise.status = STATUS_SUCCESS;
  dev->Dispatch(surprise);
  Irp remove;
  remove.major = MajorFunction::Pnp;
  remove.minor = IRP_MN_REMOVE_DEVICE;
  dev->Dispatch(remove);
}

bool DriverObject::HasDevice(std::uint32_t unit) const {
  std::lock_guard lock(mutex_);
  return devices_.count(unit) != 0;
}

std::vector<std::string> DriverObject::DeviceNames() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  for (const auto& [unit, dev] : devices_) names.push_back(dev->Name());
  return names;
}

void DriverObject::SetBuses(std::vector<std::unique_ptr<Bus>> buses) {
  // Declared outside the locked block, so the old buses are destroyed after the lock has been
  // released.
  std::vector<std::unique_ptr<Bus>> old;
  {
    std::lock_guard lock(mutex_);
    old.swap(buses_);
    buses_ = std::move(buses);
  }
}

void DriverObject::RefreshBuses() {
  // Buses call back into PlugIn/Unplug, so the table lock is not held here; the buses themselves
  // are only replaced by SetBuses from the same (calling) thread.
  for (auto& bus : buses_) bus->Refresh(*this);
}

std::vector<std::string> DriverObject::InterfacePaths(const Guid& guid) {
  // The refresh comes before the GUID test, so a call with a foreign GUID still updates the device
  // table.
  RefreshBuses();
  std::vector<std::string> paths;
  if (!(guid == kDeviceInterfaceGuid)) return paths;
  std::lock_guard lock(mutex_);
  for (const auto& [unit, dev] : devices_)
    if (dev->Started()) paths.push_back(dev->InterfacePath());
  return paths;
}

// Does not refresh the buses itself: an instrument that arrived after the last refresh is not
// found.
int DriverObject::Open(const std::string& path, NTSTATUS& status) {
  std::shared_ptr<VexalusbDevice> dev;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [unit, d] : devices_)
      if (d->Started() && d->InterfacePath() == path) dev = d;
  }
  if (!dev) {
    status = STATUS_OBJECT_NAME_NOT_FOUND;
    return kInvalidHandle;
  }
  Irp irp;
  irp.major = MajorFunction::Create;
  status = dev->Dispatch(irp);
  if (!Succeeded(status)) return kInvalidHandle;
  std::lock_guard lock(mutex_);
  const int h = nextHandle_++;
  // The handle shares ownership, so after an unplug the object remains and refuses I/O with
  // STATUS_NO_SUCH_DEVICE until the handle is closed.
  handles_.emplace_back(h, dev);
  return h;
}

// Returns shared ownership, so a close on another thread cannot destroy the device during the
// caller's request.
std::shared_ptr<VexalusbDevice> DriverObject::DeviceOf(int handle) const {
  std::lock_guard lock(mutex_);
  const auto it = HandleAt(handle);
  return it == handles_.end() ? nullptr : it->second;
}

NTSTATUS DriverObject::CloseHandle(int handle) {
  std::shared_ptr<VexalusbDevice> dev;
  {
    std::lock_guard lock(mutex_);
    const auto it = HandleAt(handle);
    if (it == handles_.end()) return STATUS_INVALID_HANDLE;
    dev = it->second;
    // Erased before the requests go out, so closing the same handle again gives
    // STATUS_INVALID_HANDLE.
    handles_.erase(it);
  }
  Irp cleanup;
  cleanup.major = MajorFunction::CleanUp;
  dev->Dispatch(cleanup);
  Irp close;
  close.major = MajorFunction::Close;
  dev->Dispatch(close);
  return STATUS_SUCCESS;  // a handle always closes, also on a removed device
}

// Unplugs a device whose transfer reported it gone. It runs once Dispatch has returned, and the
// Removed test skips a device that was already taken out.
void DriverObject::AfterIo(const std::shared_ptr<VexalusbDevice>& dev) {
  if (dev->LostDevice() && !dev->Removed()) Unplug(dev->Unit());
}

NTSTATUS DriverObject::Read(int handle, std::uint8_t* data, std::uint32_t length, std::uint32_t& done) {
  done = 0;
  auto dev = DeviceOf(handle);
  if (!dev) return STATUS_INVALID_HANDLE;
  Irp irp;
  irp.major = MajorFunction::Read;
  irp.buffer = data;
  // A null buffer becomes length 0, which a started device completes successfully without a
  // transfer.
  irp.length = data ? length : 0;
  const NTSTATUS s = dev->Dispatch(irp);
  done = static_cast<std::uint32_t>(irp.information);
  AfterIo(dev);
  return s;
}

NTSTATUS DriverObject::Write(int handle, const std::uint8_t* data, std::uint32_t length, std::uint32_t& done) {
  done = 0;
  auto dev = DeviceOf(handle);
  if (!dev) return STATUS_INVALID_HANDLE;
  Irp irp;
  irp.major = MajorFunction::Write;
  irp.buffer = const_cast<std::uint8_t*>(data);  // a bulk-out transfer only reads it
  irp.length = data ? length : 0;
  const NTSTATUS s = dev->Dispatch(irp);
  done = static_cast<std::uint32_t>(irp.information);
  AfterIo(dev);
  return s;
}

NTSTATUS DriverObject::Control(int handle, std::uint32_t code, const std::uint8_t* in, std::uint32_t inLength,
                               std::uint8_t* out, std::uint32_t outLength, std::uint32_t& returned) {
  returned = 0;
  auto dev = DeviceOf(handle);
  if (!dev) return STATUS_INVALID_HANDLE;
  if (!in) inLength = 0;
  if (!out) outLength = 0;
  Irp irp;
  irp.major = MajorFunction::DeviceControl;
  irp.ioControlCode = code;
  irp.inputLength = inLength;
  irp.outputLength = outLength;
  // One zero-filled buffer serves both directions and takes the larger length: 7 bytes in and 64
  // out give 64 bytes, of which the last 57 start as zero.
  irp.systemBuffer.assign(std::max(inLength, outLength), 0);
  if (inLength) std::memcpy(irp.systemBuffer.data(), in, inLength);
  const NTSTATUS s = dev->Dispatch(irp);
  // Capped at outLength because the buffer can be longer than out when the input was the larger of
  // the two.
  returned = static_cast<std::uint32_t>(std::min<std::uint64_t>(irp.information, outLength));
  if (returned) std::memcpy(out, irp.systemBuffer.data(), returned);
  AfterIo(dev);
  return s;
}

void DriverObject::SetIoWait(IoWait how) {
  std::lock_guard lock(mutex_);
  ioWait_ = std::move(how);
}

void DriverObject::RunBulk(const std::function<void()>& transfer) const {
  IoWait how;
  {
    std::lock_guard lock(mutex_);
    // Copied under the lock and used without it, because the wait can last as long as the transfer
    // and would block the tables.
    how = ioWait_;
  }
  worker_.Run(transfer, how);
}

std::size_t DriverObject::OpenHandleCount() const {
  std::lock_guard lock(mutex_);
  return handles_.size();
}

DriverObject& Driver() {
  // Never deleted, so the driver's destructor does not run at process exit and instruments are not
  // unplugged there.
  static DriverObject* driver = [] {
    auto* d = new DriverObject;
    d->DriverEntry(std::nullopt);  // no "Parameters" key on this platform
    std::vector<std::unique_ptr<Bus>> buses;
    buses.push_back(MakeLibusbBus());
    // The emulator is added beside libusb, not in place of it, so real and simulated instruments
    // can be listed together.
    if (const char* sock = std::getenv("VEXALUSB_EMULATOR"); sock && *sock)
      buses.push_back(std::make_unique<EmulatorSocketBus>(sock));
    d->SetBuses(std::move(buses));
    return d;
  }();
  return *driver;
}

// ---------------------------------------------------------------------------------------------
// User-mode calls.

std::vector<std::string> GetInterfacePaths(const Guid& guid) { return Driver().InterfacePaths(guid); }

int OpenDevice(const std::string& path) {
  NTSTATUS s = STATUS_SUCCESS;
  const int h = Driver().Open(path, s);
  t_lastStatus = s;
  return h;
}

bool CloseDevice(int handle) { return Done(Driver().CloseHandle(handle)); }

bool ReadDevice(int handle, void* data, std::uint32_t length, std::uint32_t* done) {
  std::uint32_t n = 0;
  const bool ok = Done(Driver().Read(handle, static_cast<std::uint8_t*>(data), length, n));
  // The count starts at zero and is written on failure too, so an invalid handle leaves 0 and not
  // an old value.
  if (done) *done = n;
  return ok;
}

bool WriteDevice(int handle, const void* data, std::uint32_t length, std::uint32_t* done) {
  std::uint32_t n = 0;
  const bool ok = Done(Driver().Write(handle, static_cast<const std::uint8_t*>(data), length, n));
  if (done) *done = n;
  return ok;
}

bool DeviceIoControl(int handle, std::uint32_t code, const void* in, std::uint32_t inLength, void* out,
                     std::uint32_t outLength, std::uint32_t* returned) {
  std::uint32_t n = 0;
  const bool ok = Done(Driver().Control(handle, code, static_cast<const std::uint8_t*>(in), inLength,
                                        static_cast<std::uint8_t*>(out), outLength, n));
  if (returned) *returned = n;
  return ok;
}

// Gives STATUS_SUCCESS on a thread that has made no call yet. Successful calls overwrite it as
// well, while GetInterfacePaths leaves it unchanged.
NTSTATUS LastStatus() { return t_lastStatus; }

}  // namespace vexalusb
