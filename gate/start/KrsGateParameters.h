// The gate's parameters as it registers them with the platform's parameter registry at KRSInit: three
// groups and sixteen parameters, with their captions (strings of the module), kinds, defaults and
// flags. The kinds, flags and group arguments are the registry's; they are passed through unchanged.
#pragma once

#include "windows.h"

#include <cstdint>

// Parameter numbers the gate registers or reads.
enum KrsGateParameterId : int32_t {
    KRS_PARAM_CURSOR_COLOR = 4, // the platform's own; the gate keeps its colour
    KRS_PARAM_STD_CURSOR_COLOR = 5,
    KRS_PARAM_SHOW_INVISIBLE_LINES = 6,
    KRS_PARAM_INVISIBLE_LINES_COLOR = 7,
    KRS_PARAM_EDIT_OBJECTS = 1029,
    KRS_PARAM_EDIT_DIMENSIONS = 1030,
    KRS_PARAM_EDIT_TEXTS = 1031,
    KRS_PARAM_EDIT_MTEXTS = 1032,
    KRS_PARAM_IGNORED_LAYERS = 1034,
    KRS_PARAM_SCALE_DIMENSIONS = 1035,
    KRS_PARAM_SCALE_TEXTS = 1036,
    KRS_PARAM_SHOW_RECTANGLE = 1037,
    KRS_PARAM_SNAP_NEAREST_ON_INSERT = 1038,
    KRS_PARAM_SHOW_DIRECTION_TOOLBAR = 1039,
    KRS_PARAM_PAPER_LINETYPE_SCALING = 1040, // the platform's: PSLTSCALE 0 when set
    KRS_PARAM_OSKA_LINETYPE_SCALE = 1041,    // the platform's: CELTSCALE from the current scale
    KRS_PARAM_UNPLOTTED_LAYER = 1042,
    KRS_PARAM_VIEWPORT_TOOLBAR = 1045,
    KRS_PARAM_SCALE_HATCHES = 1053,
    KRS_PARAM_SCALE_KIND = 2007,         // the platform's: the kind of scale shown
    KRS_PARAM_SCALE = 2033,              // the platform's: the scale shown
    KRS_PARAM_OSKA_SCALE = 2333,         // the platform's: the scale shown under the OSKA rule
    KRS_PARAM_DIMENSION_SETTINGS = 2335, // the platform's: the dimension settings changed
    KRS_PARAM_DIMENSION_FLAG = 2336,     // the platform's: a document's flag for the dimension style
};

// A group of the settings dialog: a top-level group (AddGroup with a, b) or, with a parent, a
// sub-group (AddSubGroup with 55).
struct KrsGateParameterGroup {
    const wchar_t* key;
    const wchar_t* parent; // null for a top-level group
    UINT caption;          // a string of the module
    int32_t a, b;
    bool needsStandard; // registered only when the context has the component "std"
};

// The type of a parameter's default value.
enum class KrsDefaultType { Integer, Boolean, Text, TextList };

struct KrsGateParameter {
    int32_t id;
    const wchar_t* group;
    UINT caption; // a string of the module
    int32_t kind;
    KrsDefaultType type;
    int32_t number;      // the default of an integer or boolean parameter
    const wchar_t* text; // the default of a text parameter
    uint32_t flags;
    bool needsStandard;
};

// The mask every parameter is registered with.
inline constexpr int32_t KRS_PARAMETER_MASK = 1023;
// The groups and the parameters, in the order of registration.
extern const KrsGateParameterGroup gKrsGateParameterGroups[3];
extern const KrsGateParameter gKrsGateParameters[16];
