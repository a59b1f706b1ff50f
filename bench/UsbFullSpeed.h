#pragma once
// The speed of the link a block crosses: the simulated instrument answers at once, the instrument
// at USB full speed (12 Mbit/s raw; bulk transfers carry at most 19 packets of 64 bytes in each
// 1 ms frame, 1,216,000 bytes a second, and nothing else on the bus is assumed).

namespace tvbench {

// Full-speed bulk: 19 packets of 64 bytes a 1 ms frame.
constexpr double kFullSpeedBulkBytesPerSecond = 19.0 * 64 * 1000;

inline double FullSpeedSeconds(double bytes) { return bytes / kFullSpeedBulkBytesPerSecond; }

// The least time the USB link's own transactions take at full speed, one a packet slot (19 a
// frame): a command is one bulk-out message; a query is that, two status requests (control
// transfers of three stages each: the poll that finds the reply ready, and the one more the read
// makes), the request message and the reply's bulk-in message, 9 in all.
inline double UsbMessagesSeconds(int queries, int commands) {
  constexpr double kTransactionsPerSecond = 19.0 * 1000;
  return (queries * 9.0 + commands) / kTransactionsPerSecond;
}

}  // namespace tvbench
