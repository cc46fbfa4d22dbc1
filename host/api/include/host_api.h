// The host API in one include.
#pragma once

#include "ads_types.h"
#include "command_stack.h"
#include "db_all.h"
#include "documents.h"
#include "editor.h"
#include "host_status.h"
#include "host_ui_library.h"
#include "match_properties.h"
#include "rx_linker.h"
#include "rx_object.h"
