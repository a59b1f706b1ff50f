#pragma once
// The RS-232 side of the simulated instrument: a pseudo-terminal in raw mode whose slave path a
// serial port opens. Commands end in a line feed; text replies end in a line feed; binary replies
// start with their payload length, 4 bytes unsigned little-endian. The faults of the instrument
// (no reply, late, cut short, huge prefix, trailing bytes, no line feed, garbage, pieces) shape
// what goes out.
//
// It serves on a thread of its own, so a test can talk to it from the thread that runs its event
// loop.

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "Instrument.h"

namespace tvemu {

class PtyServer {
 public:
  // Opens a pseudo-terminal and starts serving `instrument`; nullptr (and `error`) on failure.
  static std::unique_ptr<PtyServer> Start(Instrument& instrument, std::string* error = nullptr);
  ~PtyServer();
  PtyServer(const PtyServer&) = delete;
  PtyServer& operator=(const PtyServer&) = delete;

  // The device a serial port opens ("/dev/pts/N").
  const std::string& Path() const { return path_; }

  // Bytes written to the line outside any reply (tests of stray input).
  void Inject(const std::string& bytes);

 private:
  PtyServer(Instrument& instrument, int master, int slave, int wakeRead, int wakeWrite, std::string path);
  void Serve();
  void Answer(const std::string& command);
  bool WriteAll(const std::string& bytes);
  bool Pause(int ms);  // false when the server is stopping

  Instrument& instrument_;
  int master_;
  int slave_;  // held open so the master never sees a hang-up between clients
  int wakeRead_;
  int wakeWrite_;
  std::string path_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The framing of one reply on the serial line, faults applied (the pieces and the pause of
// Chunked and LateReply are the server's business, not part of the bytes).
std::string FrameSerialReply(const Reply& reply, const Fault* fault);

}  // namespace tvemu
