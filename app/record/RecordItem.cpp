// The Record item record is plain data; its operations live with the sheet and the Record window.
#include "record/RecordItem.h"
