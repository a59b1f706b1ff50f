// The Measure item record is plain data; its operations live with the sheet and the Measure window.
#include "measure/MeasureItem.h"
