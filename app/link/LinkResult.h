#pragma once
// How one exchange with the instrument ended. A failure says what went wrong and whether the link
// has already told the user (with a box of its own), so that whoever carries it up tells the user
// once, or not at all.

namespace tv {

enum class LinkFault {
  None,
  TimedOut,    // no reply came in time (or none could come: the line was held by another exchange)
  BadReply,    // a reply came but cannot be one: too long, more bytes than announced
  ShortBlock,  // a block started but ended before its announced length
  LinkDown,    // the link is down, or went down during the exchange
};

struct LinkResult {
  LinkFault fault = LinkFault::None;
  bool told = false;  // the link has shown the user what failed

  explicit operator bool() const { return fault == LinkFault::None; }
  friend bool operator==(const LinkResult&, const LinkResult&) = default;
};

// An exchange tried while the link is down: told when the link went down through a failure that it
// reported itself (a plain disconnect is nobody's failure and was not reported).
LinkResult LinkDownResult();

}  // namespace tv
