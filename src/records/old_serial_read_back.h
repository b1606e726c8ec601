// The old serial numbers of the records that findings name, read again from
// their log files once the findings are known.
#pragma once

#include "record_book.h"

// Each file that holds such a record is read once more, in order; a file that
// cannot be opened now leaves its old serial numbers unknown.
void read_back_old_serials(RecordBook& book);
