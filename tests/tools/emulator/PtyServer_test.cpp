// The RS-232 side of the simulated instrument on a real pseudo-terminal, and the reply framing
// with its faults.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

#include "Options.h"
#include "PtyServer.h"

using tvemu::Fault;
using tvemu::FrameSerialReply;
using tvemu::Reply;

namespace {

// The far end of the line, as a serial port sees it.
class Line {
 public:
  // O_NOCTTY keeps the line from becoming the test's controlling terminal, and O_NONBLOCK keeps a
  // read from hanging when nothing has come. A failed open leaves fd_ negative, which ok()
  // reports.
  explicit Line(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios t{};
    tcgetattr(fd_, &t);
    // Raw mode turns off echo, line buffering and the translation of carriage returns and line
    // feeds. Without it, image bytes that happen to be control characters would be changed or
    // swallowed on the way.
    cfmakeraw(&t);
    tcsetattr(fd_, TCSANOW, &t);
  }
  ~Line() { ::close(fd_); }
  bool ok() const { return fd_ >= 0; }
  // The assertion leaves only Send() when it fails, not the test that called it; the test runs on
  // with the failure recorded.
  void Send(const std::string& s) { ASSERT_EQ(::write(fd_, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
  // Everything that arrives until `quietMs` pass without a byte, or `want` bytes came.
  std::string Receive(int quietMs, size_t want = SIZE_MAX, int* pieces = nullptr) {
    std::string got;
    char buf[8192];
    // `want` ends the loop but does not cap the result: one read takes up to 8192 bytes, so the
    // string may be longer than `want`. The quiet time starts afresh with each poll.
    while (got.size() < want) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, quietMs) <= 0) break;
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
      // This counts reads, not the sender's writes. Writes that arrive close together can merge
      // into one read, so callers should test only a lower bound.
      if (pieces) ++*pieces;
    }
    return got;
  }

 private:
  int fd_ = -1;
};

// Reads the four length bytes, lowest byte first, by starting at the highest: 80 24 01 00 gives 1,
// 0x124, then 0x12480 = 74880. The cast to unsigned char stops a byte such as 0x80 from being
// sign-extended. The string must hold at least four bytes.
uint32_t PrefixOf(const std::string& s) {
  uint32_t n = 0;
  for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(s[static_cast<size_t>(i)]);
  return n;
}

}  // namespace

TEST(PtyServer, FramingWithFaults) {
  const Reply text{"RUN\n", false};
  const Reply block{std::string(116, 'x'), true};
  struct Case { const Reply* reply; Fault::Kind kind; long long value; bool faulted; size_t size; };
  // Sizes count the framed reply: text goes out as it is (4 bytes), a block gets a four-byte
  // prefix (4 + 116 = 120). Cutting to 99 leaves a 4-byte reply whole, trailing bytes add to the
  // 120, and garbage replaces the reply altogether. Where `faulted` is false, the kind plays no
  // part.
  const Case cases[] = {
      {&text, Fault::NoReply, 0, false, 4},
      {&block, Fault::NoReply, 0, false, 120},
      {&text, Fault::NoReply, 0, true, 0},
      {&text, Fault::NoLineFeed, 0, true, 3},
      {&block, Fault::CutShort, 2, true, 2},
      {&text, Fault::CutShort, 99, true, 4},
      {&block, Fault::TrailingBytes, 5, true, 125},
      {&text, Fault::Garbage, 40, true, 40},
      {&block, Fault::HugePrefix, 70000, true, 120},
  };
  for (const Case& c : cases) {
    Fault f{c.kind, c.value, "", -1};
    const std::string out = FrameSerialReply(*c.reply, c.faulted ? &f : nullptr);
    EXPECT_EQ(out.size(), c.size) << c.kind;
    // The size check passes over the block cut to 2 bytes, which has no complete prefix to read.
    // Trailing bytes do not change the prefix: it still says 116 although 121 bytes follow it.
    if (c.reply->binary && out.size() >= 4) {
      EXPECT_EQ(PrefixOf(out), c.kind == Fault::HugePrefix && c.faulted ? 70000u : 116u);
    }
  }
  // Garbage must hold no line feed, or a reader would take it for a finished reply. A run of 4000
  // bytes gives a stray one many chances to show.
  Fault garbage{Fault::Garbage, 4000, "", -1};
  EXPECT_EQ(FrameSerialReply(text, &garbage).find('\n'), std::string::npos);
  // The set text replaces "RUN" and still gets the line feed added, so its own carriage return
  // stays in front of it.
  Fault set{Fault::SetReply, 0, "", -1, "0.5\r"};
  EXPECT_EQ(FrameSerialReply(text, &set), "0.5\r\n");
}

TEST(PtyServer, ServesTextAndBlocksOverThePseudoTerminal) {
  // The instrument is declared before the server and the server before the line, so they go in the
  // reverse order: the line closes, the server stops, and only then does the instrument it serves
  // disappear.
  tvemu::Instrument in;
  std::string error;
  auto server = tvemu::PtyServer::Start(in, &error);
  ASSERT_TRUE(server) << error;
  Line line(server->Path());
  ASSERT_TRUE(line.ok());

  // The first write ends in the middle of a command, so the server has to hold "*ID" until the
  // rest and its line feed arrive. The lock command sends no reply, so the first 47 bytes are the
  // identification alone.
  line.Send(":KEY:LOCK ENABLE\n*ID");
  line.Send("N?\n");  // a command may come in pieces
  const std::string idn = line.Receive(2000, 47);
  EXPECT_EQ(idn, "VEXAL TECHNOLOGIES,VQ4102CE,VQ0000001,1.02.004\n");
  EXPECT_TRUE(in.KeysLocked());

  line.Send(":SYSTEM:DATA?\n");
  const std::string sys = line.Receive(2000, 120);
  ASSERT_EQ(sys.size(), 120u);
  EXPECT_EQ(PrefixOf(sys), 116u);

  // The image is 320 x 234 = 74880 bytes behind its prefix, more than Receive() can take in one
  // read, so this also covers a reply that arrives in many parts.
  line.Send(":HARDCOPY\n:LCD:DATA?\n");
  const std::string lcd = line.Receive(2000, 4 + 74880);
  ASSERT_EQ(lcd.size(), 4u + 74880u);
  EXPECT_EQ(PrefixOf(lcd), 74880u);

  const auto cmds = in.Commands();
  const std::vector<std::string> want = {":KEY:LOCK ENABLE", "*IDN?", ":SYSTEM:DATA?", ":HARDCOPY", ":LCD:DATA?"};
  EXPECT_EQ(cmds, want);
}

TEST(PtyServer, FaultsShapeWhatGoesOut) {
  tvemu::Instrument in;
  auto server = tvemu::PtyServer::Start(in);
  ASSERT_TRUE(server);
  Line line(server->Path());

  // In pieces, with a pause between them.
  in.AddFault({Fault::Chunked, 10, "*IDN?", 1});
  int pieces = 0;
  // The 47 bytes go out as 10, 10, 10, 10 and 7. Only three pieces are demanded, because
  // neighbouring ones may merge in a read.
  line.Send("*IDN?\n");
  EXPECT_EQ(line.Receive(1000, 47, &pieces).size(), 47u);
  EXPECT_GE(pieces, 3);

  // Late: nothing within 100 ms, then the reply.
  in.AddFault({Fault::LateReply, 400, ":TRIGGER:STATUS?", 1});
  line.Send(":TRIGGER:STATUS?\n");
  EXPECT_EQ(line.Receive(100), "");
  EXPECT_EQ(line.Receive(2000, 4), "T'D\n");

  // Cut short, then silence; the next reply is whole again.
  in.AddFault({Fault::CutShort, 2, ":SYSTEM:DATA?", 1});
  line.Send(":SYSTEM:DATA?\n");
  EXPECT_EQ(line.Receive(200).size(), 2u);
  // The fault's count of 1 was used up by the query before, so this one gets the full 4 + 116
  // bytes.
  line.Send(":SYSTEM:DATA?\n");
  EXPECT_EQ(line.Receive(500, 120).size(), 120u);

  // No reply at all.
  in.AddFault({Fault::NoReply, 0, "", 1});
  line.Send(":MEASURE:VPP? CHANNEL1\n");
  EXPECT_EQ(line.Receive(200), "");

  // Faults through the program's option text.
  tvemu::Fault f;
  // The match ":TRIGGER" is only the beginning of the command sent below, yet the fault applies to
  // it. The reply is then 4 + 3 = 7 bytes.
  ASSERT_TRUE(tvemu::ParseFault("trailing=3@:TRIGGER#1", &f));
  in.AddFault(f);
  line.Send(":TRIGGER:STATUS?\n");
  const std::string r = line.Receive(200);
  EXPECT_EQ(r.size(), 7u);
  EXPECT_EQ(r.substr(0, 4), "T'D\n");
}

TEST(PtyServer, StopsWhileAReplyIsPending) {
  tvemu::Instrument in;
  // The delay of 60 s is far above the 5 s allowed below, so the test passes only if stopping the
  // server breaks off the wait.
  in.AddFault({Fault::LateReply, 60000, "", -1});
  auto server = tvemu::PtyServer::Start(in);
  ASSERT_TRUE(server);
  {
    Line line(server->Path());
    line.Send("*IDN?\n");
    // Nothing is expected here; the 100 ms give the server time to take the command, so that the
    // stop meets a pending reply.
    line.Receive(100);
  }
  const auto t0 = std::chrono::steady_clock::now();
  server.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
}

TEST(EmulatorOptions, FaultTextsAndOptions) {
  struct Case { const char* text; bool ok; Fault::Kind kind; long long value; const char* match; int count; };
  const Case cases[] = {
      {"no-reply", true, Fault::NoReply, 0, "", -1},
      {"late=500@*IDN?", true, Fault::LateReply, 500, "*IDN?", -1},
      {"huge-prefix=70000@:SYSTEM:DATA?#2", true, Fault::HugePrefix, 70000, ":SYSTEM:DATA?", 2},
      {"chunked=7", true, Fault::Chunked, 7, "", -1},
      {"reply=+GREATER THAN@:TRIGGER:PULSE:MODE?#1", true, Fault::SetReply, 0, ":TRIGGER:PULSE:MODE?", 1},
      {"late=x", false, Fault::NoReply, 0, "", -1},
      {"sideways", false, Fault::NoReply, 0, "", -1},
      {"cut=3#z", false, Fault::NoReply, 0, "", -1},
  };
  // For a text that must be refused only the result of ParseFault() is compared; the other fields
  // of its case are fillers. Without a "#" part the count is -1.
  for (const Case& c : cases) {
    Fault f;
    ASSERT_EQ(tvemu::ParseFault(c.text, &f), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(f.kind, c.kind) << c.text;
    EXPECT_EQ(f.value, c.value) << c.text;
    EXPECT_EQ(f.match, c.match) << c.text;
    EXPECT_EQ(f.count, c.count) << c.text;
    if (c.kind == Fault::SetReply) {
      EXPECT_EQ(f.text, "+GREATER THAN");
    }
  }
  tvemu::Instrument in;
  std::string err;
  EXPECT_TRUE(tvemu::ApplyOption(in, "model", "VQ4062E", &err));
  EXPECT_TRUE(tvemu::ApplyOption(in, "identity", "other-maker", &err));
  // The first 27 characters cover the maker and the model with both commas. They show that the
  // changed identity keeps the model set just before.
  EXPECT_EQ(in.Execute("*IDN?")->bytes.substr(0, 27), "Vexal Technologies,VQ4062E,");
  EXPECT_TRUE(tvemu::ApplyOption(in, "set", ":MATH:DISPLAY ON", &err));
  EXPECT_EQ(in.Execute(":MATH:DISPLAY?")->bytes, "ON\n");
  EXPECT_FALSE(tvemu::ApplyOption(in, "set", "*IDN?", &err));
  EXPECT_FALSE(tvemu::ApplyOption(in, "identity", "maybe", &err));
  EXPECT_FALSE(tvemu::ApplyOption(in, "frobnicate", "", &err));
  // The message must name the unknown option, so that the user can tell which one was refused.
  EXPECT_NE(err.find("frobnicate"), std::string::npos);
}
