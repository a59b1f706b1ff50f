// The Memory Wave item record is plain data; its operations live with the sheet and the viewer.
#include "memwave/MemoryWaveItem.h"
