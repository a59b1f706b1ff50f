/*
 * Finds attached test-and-measurement devices through libusb and hands each one, already opened,
 * to the driver as a lower device. Hot-plug callbacks or a list comparison only fill two queues of
 * arrivals and departures; Refresh then drains them, calling Unplug and PlugIn on the driver. From
 * there the driver works through the lower device: activation first, then transfers, then release.
 * Each queued pointer and each map key owns one libusb reference, which must be dropped before the
 * context is closed.
 */
#include "LibusbBus.h"

#include <libusb.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Vexalusb.h"

namespace vexalusb {
namespace {

constexpr std::uint8_t kTmcClass = 0xFE;
constexpr std::uint8_t kTmcSubClass = 0x03;
// What the USB stack hands each bulk pipe at once.
constexpr std::uint32_t kPipeMaxTransfer = 4096;

// libusb returns zero or a byte count on success and a negative code on failure, so a control
// transfer that moved 18 bytes maps to Success just as 0 does.
UsbStatus ToStatus(int r) {
  if (r >= 0) return UsbStatus::Success;
  switch (r) {
    case LIBUSB_ERROR_TIMEOUT: return UsbStatus::Timeout;
    case LIBUSB_ERROR_PIPE: return UsbStatus::Stall;
    case LIBUSB_ERROR_NO_DEVICE: return UsbStatus::NoDevice;
    case LIBUSB_ERROR_OVERFLOW: return UsbStatus::Overflow;
    default: return UsbStatus::Error;
  }
}

// Interface 0 of the device's first configuration is a test-and-measurement interface with the
// two bulk endpoints.
bool IsInstrument(libusb_device* dev) {
  libusb_config_descriptor* cfg = nullptr;
  if (libusb_get_config_descriptor(dev, 0, &cfg) != 0 || !cfg) return false;
  bool found = false;
  if (cfg->bNumInterfaces > 0 && cfg->interface[0].num_altsetting > 0) {
    const libusb_interface_descriptor& alt = cfg->interface[0].altsetting[0];
    if (alt.bInterfaceClass == kTmcClass && alt.bInterfaceSubClass == kTmcSubClass) {
      bool out = false, in = false;
      for (int e = 0; e < alt.bNumEndpoints; ++e) {
        const auto& ep = alt.endpoint[e];
        // The low two bits of bmAttributes are the transfer type; an interrupt endpoint, type 3,
        // is skipped even if its address matches.
        if ((ep.bmAttributes & 0x03) != LIBUSB_TRANSFER_TYPE_BULK) continue;
        out |= ep.bEndpointAddress == kBulkOutEndpoint;
        in |= ep.bEndpointAddress == kBulkInEndpoint;
      }
      found = out && in;
    }
  }
  libusb_free_config_descriptor(cfg);
  return found;
}

class LibusbLower final : public LowerDevice {
 public:
  // Takes over the open handle and adds its own device reference, so dev_ stays valid when the bus
  // drops its entry.
  LibusbLower(libusb_device* dev, libusb_device_handle* h) : dev_(libusb_ref_device(dev)), handle_(h) {
    location_ = "usb " + std::to_string(libusb_get_bus_number(dev)) + "-" + std::to_string(libusb_get_device_address(dev));
  }
  ~LibusbLower() override {
    Release();
    libusb_unref_device(dev_);
  }
  std::string Location() const override { return location_; }

  Activation ActivateConfiguration(std::uint32_t) override {
    if (!handle_) return Activation::Other;
    libusb_device_descriptor dd;
    if (libusb_get_device_descriptor(dev_, &dd) != 0) return Activation::NoDeviceDescriptor;
    libusb_config_descriptor* cfg = nullptr;
    if (libusb_get_config_descriptor(dev_, 0, &cfg) != 0 || !cfg) return Activation::NoConfigurationDescriptor;
    // Copied out because the descriptor is freed before the value is used.
    const std::uint8_t wanted = cfg->bConfigurationValue;
    libusb_free_config_descriptor(cfg);
    if (!IsInstrument(dev_)) return Activation::InterfaceNotFound;
    int current = 0;
    if (libusb_get_configuration(handle_, &current) != 0) return Activation::ConfigurationRefused;
    // Set only when it differs, since setting the active configuration again makes the device do a
    // light reset. This must precede the claim: libusb refuses the change while an interface is
    // claimed.
    if (current != wanted && libusb_set_configuration(handle_, wanted) != 0) return Activation::ConfigurationRefused;
    // The kernel's own test-and-measurement driver may hold the interface.
    if (libusb_kernel_driver_active(handle_, 0) == 1) libusb_detach_kernel_driver(handle_, 0);
    if (libusb_claim_interface(handle_, 0) != 0) return Activation::InterfaceInitFailed;
    // Recorded before the alternate setting is chosen, so that after a failure there
    // DeactivateConfiguration still gives the claim back.
    claimed_ = true;
    if (libusb_set_interface_alt_setting(handle_, 0, 0) != 0) return Activation::PipeOpenFailed;
    configured_ = true;
    return Activation::Ok;
  }
  void DeactivateConfiguration() override {
    configured_ = false;
    if (claimed_ && handle_) libusb_release_interface(handle_, 0);
    claimed_ = false;
  }
  // Zero until activation has gone through completely; the driver then completes bulk requests
  // without calling Bulk.
  std::uint32_t MaxTransferSize(std::uint8_t) const override { return configured_ ? kPipeMaxTransfer : 0; }
  UsbStatus Bulk(std::uint8_t endpoint, std::uint8_t* data, std::uint32_t length, std::uint32_t& transferred,
                 std::uint32_t timeoutMs) override {
    int n = 0;
    const int r = libusb_bulk_transfer(handle_, endpoint, data, static_cast<int>(length), &n, timeoutMs);
    // libusb can report bytes moved even when the transfer times out, so the count is passed on
    // whatever the status.
    transferred = n > 0 ? static_cast<std::uint32_t>(n) : 0;
    return ToStatus(r);
  }
  UsbStatus Control(const SetupPacket& s, std::uint8_t* data, std::uint32_t& transferred,
                    std::uint32_t timeoutMs) override {
    const int r = libusb_control_transfer(handle_, s.bmRequestType, s.bRequest, s.wValue, s.wIndex,
                                          s.wLength ? data : nullptr, s.wLength, timeoutMs);
    transferred = r > 0 ? static_cast<std::uint32_t>(r) : 0;
    return ToStatus(r);
  }
  // Runs on removal and again from the destructor; the cleared flag and handle make the second run
  // do nothing. The interface is released before the handle it was claimed through is closed.
  void Release() override {
    DeactivateConfiguration();
    if (handle_) libusb_close(handle_);
    handle_ = nullptr;
  }

 private:
  libusb_device* dev_;
  libusb_device_handle* handle_;
  std::string location_;
  bool claimed_ = false;
  bool configured_ = false;
};

class LibusbBus final : public Bus {
 public:
  LibusbBus() {
    if (libusb_init(&ctx_) != 0) {
      ctx_ = nullptr;
      return;
    }
    if (libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG)) {
      // The enumerate flag makes libusb call OnHotplug during registration for devices already
      // attached, so the first Refresh sees them too.
      const int r = libusb_hotplug_register_callback(
          ctx_, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT, LIBUSB_HOTPLUG_ENUMERATE,
          LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY, &LibusbBus::OnHotplug, this,
          &callback_);
      hotplug_ = r == LIBUSB_SUCCESS;
    }
  }
  // The driver must have unplugged its instruments by now, because their open handles belong to
  // this context.
  ~LibusbBus() override {
    for (auto& [dev, unit] : units_) libusb_unref_device(dev);
    for (libusb_device* d : arrived_) libusb_unref_device(d);
    for (libusb_device* d : left_) libusb_unref_device(d);
    if (ctx_) {
      if (hotplug_) libusb_hotplug_deregister_callback(ctx_, callback_);
      libusb_exit(ctx_);
    }
  }

  void Refresh(DriverObject& driver) override {
    if (!ctx_) return;
    if (hotplug_) {
      // A zero timeout handles the events already pending and returns without waiting.
      timeval zero{0, 0};
      libusb_handle_events_timeout_completed(ctx_, &zero, nullptr);
    } else {
      ListDevices();
    }
    // Departures first, so a re-plugged instrument gets its new number after the old one is gone.
    for (libusb_device* d : left_) {
      if (auto it = units_.find(d); it != units_.end()) {
        driver.Unplug(it->second);
        libusb_unref_device(it->first);
        units_.erase(it);
      }
      libusb_unref_device(d);
    }
    left_.clear();
    for (libusb_device* d : arrived_) {
      // The count check keeps a device that is reported twice from being plugged in twice.
      if (units_.count(d) == 0 && IsInstrument(d)) {
        libusb_device_handle* h = nullptr;
        // An instrument we may not open (permission) is passed over.
        if (libusb_open(d, &h) == 0) {
          // PlugIn also returns a number for a device that failed to start, so such a device stays
          // in the map and is not tried again until it leaves.
          if (auto unit = driver.PlugIn(std::make_unique<LibusbLower>(d, h))) units_[libusb_ref_device(d)] = *unit;
        }
      }
      libusb_unref_device(d);
    }
    arrived_.clear();
  }

 private:
  static int LIBUSB_CALL OnHotplug(libusb_context*, libusb_device* dev, libusb_hotplug_event event, void* self) {
    // Only note the event here; opening and plugging happen in Refresh, outside libusb's handler.
    auto* bus = static_cast<LibusbBus*>(self);
    (event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED ? bus->arrived_ : bus->left_).push_back(libusb_ref_device(dev));
    return 0;
  }

  // Without hot-plug: compare a fresh device list with the instruments held.
  void ListDevices() {
    libusb_device** list = nullptr;
    const ssize_t n = libusb_get_device_list(ctx_, &list);
    if (n < 0) return;
    std::vector<libusb_device*> present(list, list + n);
    for (libusb_device* d : present)
      if (units_.count(d) == 0) arrived_.push_back(libusb_ref_device(d));
    // Comparing pointers is enough: the reference held by units_ keeps the address of a held
    // device from being reused for another one.
    for (auto& [dev, unit] : units_)
      if (std::find(present.begin(), present.end(), dev) == present.end()) left_.push_back(libusb_ref_device(dev));
    libusb_free_device_list(list, 1);
  }

  libusb_context* ctx_ = nullptr;
  bool hotplug_ = false;
  libusb_hotplug_callback_handle callback_ = 0;
  std::vector<libusb_device*> arrived_;
  std::vector<libusb_device*> left_;
  std::map<libusb_device*, std::uint32_t> units_;
};

}  // namespace

std::unique_ptr<Bus> MakeLibusbBus() { return std::make_unique<LibusbBus>(); }

}  // namespace vexalusb
