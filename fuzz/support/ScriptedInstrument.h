#pragma once
// The simulated instrument with some of its replies taken from a fuzz input: the queries are
// counted as they come (from 0), and a query whose number the input names gets the input's reply
// in place of the instrument's own; every other command goes to the instrument as usual. So a
// short input reaches any reply of a long exchange (the setup download asks some 130 queries),
// with the instrument's own answers around it.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "CommandTarget.h"
#include "Instrument.h"

namespace tvfuzz {

// The input's text from `at` up to its next line feed (Latin-1, without it); `at` moves past it.
inline QString TakeLine(const uint8_t* data, size_t size, size_t& at) {
  size_t end = at;
  while (end < size && data[end] != '\n') ++end;
  const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data + at), static_cast<qsizetype>(end - at));
  at = end < size ? end + 1 : size;
  return text;
}

struct ScriptedInstrument : tvemu::CommandTarget {
  std::unique_ptr<tvemu::Instrument> instrument;
  // Query number → its reply (a text line without its line feed); none: left unanswered.
  std::map<int, std::optional<std::string>> replaced;
  int queries = 0;
  int unansweredAt = -1;  // the first query whose reply was left unanswered

  // A new instrument in its power-on state and no replies replaced.
  void Reset() {
    instrument = std::make_unique<tvemu::Instrument>();
    replaced.clear();
    queries = 0;
    unansweredAt = -1;
  }
  // The input's instrument and replies go (the end of an input).
  void Clear() {
    instrument.reset();
    replaced.clear();
    queries = 0;
    unansweredAt = -1;
  }

  // Reads the replacements from `data`: entries of one byte, the query number, then the reply up
  // to the next line feed; a reply of the single byte 0x01 is a query left unanswered.
  void Script(const uint8_t* data, size_t size) {
    for (size_t at = 0; at < size;) {
      const int query = data[at++];
      size_t end = at;
      while (end < size && data[end] != '\n') ++end;
      std::string reply(reinterpret_cast<const char*>(data + at), end - at);
      if (reply == "\x01") replaced[query] = std::nullopt;
      else replaced[query] = std::move(reply);
      at = end + 1;
    }
  }

  std::optional<tvemu::Reply> Execute(const std::string& command) override {
    if (command.find('?') == std::string::npos) return instrument->Execute(command);
    const auto it = replaced.find(queries++);
    if (it == replaced.end()) return instrument->Execute(command);
    if (!it->second) {
      if (unansweredAt < 0) unansweredAt = it->first;
      return std::nullopt;
    }
    return tvemu::Reply{*it->second + '\n', false};
  }
};

}  // namespace tvfuzz
