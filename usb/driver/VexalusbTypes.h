#pragma once
// Values shared by the driver, its lower edge and the user-mode side: request statuses, the
// device-interface identifier, the control codes and the request record that the dispatch
// operations receive.

#include <cstdint>
#include <string>
#include <vector>

namespace vexalusb {

// Request statuses, with the values callers compare against.
using NTSTATUS = std::uint32_t;
constexpr NTSTATUS STATUS_SUCCESS = 0x00000000;
constexpr NTSTATUS STATUS_TIMEOUT = 0x00000102;
constexpr NTSTATUS STATUS_PENDING = 0x00000103;
constexpr NTSTATUS STATUS_BUFFER_OVERFLOW = 0x80000005;
constexpr NTSTATUS STATUS_UNSUCCESSFUL = 0xC0000001;
constexpr NTSTATUS STATUS_NOT_IMPLEMENTED = 0xC0000002;
constexpr NTSTATUS STATUS_INVALID_HANDLE = 0xC0000008;
constexpr NTSTATUS STATUS_INVALID_PARAMETER = 0xC000000D;
constexpr NTSTATUS STATUS_NO_SUCH_DEVICE = 0xC000000E;
constexpr NTSTATUS STATUS_INVALID_DEVICE_REQUEST = 0xC0000010;
constexpr NTSTATUS STATUS_OBJECT_NAME_NOT_FOUND = 0xC0000034;
constexpr NTSTATUS STATUS_INSUFFICIENT_RESOURCES = 0xC000009A;
constexpr NTSTATUS STATUS_DEVICE_NOT_CONNECTED = 0xC000009D;
constexpr NTSTATUS STATUS_NOT_SUPPORTED = 0xC00000BB;

// A request counts as done only when it completed with STATUS_SUCCESS; a time-out is a failure
// for every caller here.
constexpr bool Succeeded(NTSTATUS s) { return s == STATUS_SUCCESS; }

// The device-interface class every instrument's device object registers.
struct Guid {
  std::uint32_t data1;
  std::uint16_t data2;
  std::uint16_t data3;
  std::uint8_t data4[8];
  bool operator==(const Guid&) const = default;
};
constexpr Guid kDeviceInterfaceGuid{0xD169FD78, 0xD0E3, 0x41D7, {0x84, 0x9F, 0xC7, 0x17, 0x99, 0xB8, 0x66, 0x78}};
// "{D169FD78-D0E3-41D7-849F-C71799B86678}"
std::string GuidText(const Guid& g);

// Device control codes: device type 0x22, buffered, any access.
constexpr std::uint32_t kFileDeviceUnknown = 0x22;
constexpr std::uint32_t kMethodBuffered = 0;
constexpr std::uint32_t kFileAnyAccess = 0;
constexpr std::uint32_t ControlCode(std::uint32_t deviceType, std::uint32_t function, std::uint32_t method,
                                    std::uint32_t access) {
  return (deviceType << 16) | (access << 14) | (function << 2) | method;
}
constexpr std::uint32_t VEXALUSB_IOCTL_READ = ControlCode(kFileDeviceUnknown, 0x800, kMethodBuffered, kFileAnyAccess);
constexpr std::uint32_t VEXALUSB_IOCTL_WRITE = ControlCode(kFileDeviceUnknown, 0x801, kMethodBuffered, kFileAnyAccess);
constexpr std::uint32_t VEXALUSB_IOCTL_VENDOR_READ = ControlCode(kFileDeviceUnknown, 0x802, kMethodBuffered, kFileAnyAccess);
constexpr std::uint32_t VEXALUSB_IOCTL_VENDOR_WRITE = ControlCode(kFileDeviceUnknown, 0x803, kMethodBuffered, kFileAnyAccess);
constexpr std::uint32_t VEXALUSB_IOCTL_IREAD = ControlCode(kFileDeviceUnknown, 0x804, kMethodBuffered, kFileAnyAccess);
constexpr std::uint32_t VEXALUSB_IOCTL_IWRITE = ControlCode(kFileDeviceUnknown, 0x805, kMethodBuffered, kFileAnyAccess);
static_assert(VEXALUSB_IOCTL_READ == 0x222000 && VEXALUSB_IOCTL_IWRITE == 0x222014);

// The 7-byte block at the start of every control code's input: bRequest, wValue, wIndex,
// wLength, little-endian.
constexpr std::uint32_t kControlBlockSize = 7;
struct ControlBlock {
  std::uint8_t bRequest = 0;
  std::uint16_t wValue = 0;
  std::uint16_t wIndex = 0;
  std::uint16_t wLength = 0;
};
void PutControlBlock(const ControlBlock& b, std::uint8_t* out);  // writes 7 bytes
ControlBlock GetControlBlock(const std::uint8_t* in);             // reads 7 bytes

// Endpoints of the instrument's two bulk pipes.
constexpr std::uint8_t kBulkOutEndpoint = 0x01;
constexpr std::uint8_t kBulkInEndpoint = 0x82;

// Time-outs of the control codes.
constexpr std::uint32_t kControlReadTimeoutMs = 75000;
constexpr std::uint32_t kControlWriteTimeoutMs = 105000;
// A bulk transfer the instrument never answers ends after this long.
constexpr std::uint32_t kDefaultBulkTimeoutMs = 5000;

// One request as the dispatch operations receive it.
enum class MajorFunction { Create, Close, Read, Write, DeviceControl, CleanUp, SystemControl, Pnp, Power };

// Plug-and-play minor codes used here.
constexpr std::uint8_t IRP_MN_START_DEVICE = 0x00;
constexpr std::uint8_t IRP_MN_REMOVE_DEVICE = 0x02;
constexpr std::uint8_t IRP_MN_STOP_DEVICE = 0x04;
constexpr std::uint8_t IRP_MN_SURPRISE_REMOVAL = 0x17;
// Power minor code and the two device power states used here.
constexpr std::uint8_t IRP_MN_SET_POWER = 0x02;
enum class DevicePowerState { D0 = 1, D3 = 4 };

struct Irp {
  MajorFunction major = MajorFunction::Create;
  std::uint8_t minor = 0;
  // Read and Write: the caller's memory, used in place.
  std::uint8_t* buffer = nullptr;
  std::uint32_t length = 0;
  // DeviceControl: one system buffer for input and output.
  std::uint32_t ioControlCode = 0;
  std::vector<std::uint8_t> systemBuffer;
  std::uint32_t inputLength = 0;
  std::uint32_t outputLength = 0;
  // Power: the state asked for.
  DevicePowerState powerState = DevicePowerState::D0;
  // Result.
  NTSTATUS status = STATUS_NOT_SUPPORTED;
  std::uint64_t information = 0;
};

// A short description of a request for the trace ("IRP_MJ_READ length 64").
std::string DescribeIrp(const Irp& irp);
// The name of a plug-and-play minor code, "<unknown minor function>" for the unnamed ones.
std::string PnpMinorName(std::uint8_t minor);

}  // namespace vexalusb
