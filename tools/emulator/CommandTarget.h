#pragma once
// What a transport of the simulated instrument talks to: one command in, its reply out.

#include <optional>
#include <string>

namespace tvemu {

struct Reply {
  std::string bytes;    // a text reply with its line feed, or a binary block's payload
  bool binary = false;  // binary blocks travel with a 4-byte length prefix on RS-232
};

class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  // `command` is one command line without its terminator. No value: the command has no reply.
  virtual std::optional<Reply> Execute(const std::string& command) = 0;
};

}  // namespace tvemu
