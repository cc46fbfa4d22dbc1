// The drawing database in one include.
#pragma once

#include "db_color.h"
#include "db_database.h"
#include "db_dictionary.h"
#include "db_entities.h"
#include "db_filer.h"
#include "db_id_mapping.h"
#include "db_ids.h"
#include "db_object.h"
#include "db_summary.h"
#include "db_symtab.h"
#include "db_transaction.h"
#include "db_viewport.h"
