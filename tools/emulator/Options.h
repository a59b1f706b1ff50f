#pragma once
// Options of the emulator program, also accepted one per line on its control input
// ("fault late=500@*IDN?"): they choose the identity, the initial state and the faults.

#include <string>
#include <vector>

#include "Instrument.h"
#include "UsbInstrument.h"

namespace tvemu {

// Applies one option (name without the leading "--", value separate; empty when the option has
// none). False and `error` when the option is unknown or its value is bad.
bool ApplyOption(Instrument& instrument, const std::string& name, const std::string& value, std::string* error);

// True for the options that take a value.
bool OptionTakesValue(const std::string& name);

// "KIND[=VALUE][@PREFIX][#COUNT]", kinds: no-reply, late, cut, huge-prefix, trailing, no-lf,
// garbage, chunked, and reply=TEXT (the query answered TEXT).
bool ParseFault(const std::string& text, Fault* fault);

// USB faults: none, wrong-id, zero-size, never-ready, status-stall, bulk-in-fails, bulk-out-fails,
// unplug (the instrument leaves after the first read of a reply), silent-bulk-in.
bool ParseUsbFault(const std::string& text, UsbFault* fault);

// The usage text.
std::string Usage();

}  // namespace tvemu
