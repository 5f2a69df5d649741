#pragma once

// The card fields as the engine declares them, for the tools that create card tables.

#include "cardtable/card_schema.h"
#include "dbase/table.h"

#include <vector>

namespace vorandel {

// The 25 fields in declared order, with their types and widths.
const std::vector<dbase::FieldDef>& cardFieldDefs();

} // namespace vorandel
