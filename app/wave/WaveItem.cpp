// The Wave item record is plain data; its operations live with the sheet and the Wave window.
#include "wave/WaveItem.h"
