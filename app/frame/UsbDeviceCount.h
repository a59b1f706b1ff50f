#pragma once
// The number of attached instruments as the USB access library counts them (its GetDeviceNum),
// bound by name from the library beside the program. 0 when the library or the function is
// missing, so a machine without USB simply shows "No Device".

namespace tv {

int UsbDeviceCount();

}  // namespace tv
