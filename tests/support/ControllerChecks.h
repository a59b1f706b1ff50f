#pragma once
// Checks the controller tests share: the filed texts of a settings record, and the simulated
// instrument's state as the answers to a list of queries.

#include <QString>
#include <string>
#include <vector>

#include "Instrument.h"
#include "model/ControllerSettings.h"

namespace tvtest {

inline std::vector<QString> FiledValues(tv::ControllerSettingsRecord& s) {
  std::vector<QString> out;
  for (QString* v : tv::ControllerFiledTexts(s)) out.push_back(*v);
  return out;
}

inline bool IsQuery(const std::string& c) { return !c.empty() && c.back() == '?'; }

// The queries of `log` with the alternation channel switches between them: replayed, they read
// the instrument's whole state as the setup download sees it.
inline std::vector<std::string> StateScript(const std::vector<std::string>& log) {
  std::vector<std::string> script;
  for (const std::string& c : log)
    if (IsQuery(c) || c.rfind(":TRIGGER:ALTERNATION:SOURCE", 0) == 0) script.push_back(c);
  return script;
}

// Every command of `script` asked of the instrument directly, with its answer.
inline std::vector<std::string> StateSnapshot(tvemu::Instrument& instrument, const std::vector<std::string>& script) {
  std::vector<std::string> out;
  for (const std::string& c : script) {
    auto r = instrument.Execute(c);
    out.push_back(c + " -> " + (r ? r->bytes : std::string("none")));
  }
  return out;
}

// The instrument answers the next `query` with `text` (and a line feed), whatever it holds.
inline void AnswerOnce(tvemu::Instrument& instrument, const std::string& query, const std::string& text) {
  tvemu::Fault f;
  f.kind = tvemu::Fault::SetReply;
  f.match = query;
  f.count = 1;
  f.text = text;
  instrument.AddFault(f);
}

// The next `query` gets the fault `kind` (no reply unless said otherwise).
inline void FaultOnce(tvemu::Instrument& instrument, const std::string& query,
                      tvemu::Fault::Kind kind = tvemu::Fault::NoReply) {
  tvemu::Fault f;
  f.kind = kind;
  f.match = query;
  f.count = 1;
  instrument.AddFault(f);
}

}  // namespace tvtest
