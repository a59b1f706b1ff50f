// The Wave Data item record is plain data; its operations live with the sheet and the Wave Data window.
#include "measure/DataItem.h"
