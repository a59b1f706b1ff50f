// Placeholder until the vocabularies are filled in: the tables exist and stay empty.
#include "text/StringRES.h"

namespace tv {

StringTables& Strings() {
  static StringTables tables;
  return tables;
}

void LoadMessages(int) {}
void LoadStateLabels(int) {}
void LoadTreeLabels(int) {}
void LoadMeasureNames(int) {}
QString StateWordOf(int, StateWord) { return {}; }

}  // namespace tv
