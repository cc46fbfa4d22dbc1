// The gate's parameter groups and parameters.
#include "start/KrsGateParameters.h"

// Holds the constant tables that krsRegisterGateSettings walks from top to bottom, groups first
// and then parameters. A parameter names its group by key, and a sub-group names its parent the
// same way, so "1004" has to stand before "1005". Group "1" and the three parameters in it all
// carry needsStandard, so they are registered or left out together; a new parameter in that group
// needs the flag too. Integer and Boolean rows take their default from the number, Text rows from
// the text, and TextList rows start empty whatever the row holds.
const KrsGateParameterGroup gKrsGateParameterGroups[3] = {
    {L"1", nullptr, 32791, 19, 7, true},
    {L"1004", nullptr, 32800, 5, -1, false},
    {L"1005", L"1004", 32836, 55, -1, false},
};

// Parameter 1038 defaults to true; the settings code makes it false in product mode 8.
const KrsGateParameter gKrsGateParameters[16] = {
    {KRS_PARAM_STD_CURSOR_COLOR, L"1", 32796, 5, KrsDefaultType::Integer, 0xFF0000, nullptr, 0, true},
    {KRS_PARAM_SHOW_INVISIBLE_LINES, L"1", 32797, 4, KrsDefaultType::Boolean, 0, nullptr, 16, true},
    {KRS_PARAM_INVISIBLE_LINES_COLOR, L"1", 32798, 5, KrsDefaultType::Integer, 0xC0C0C0, nullptr, 0, true},
    {KRS_PARAM_SHOW_RECTANGLE, L"1004", 32964, 4, KrsDefaultType::Boolean, 1, nullptr, 0, false},
    {KRS_PARAM_SNAP_NEAREST_ON_INSERT, L"1004", 1, 4, KrsDefaultType::Boolean, 1, nullptr, 16, false},
    {KRS_PARAM_SHOW_DIRECTION_TOOLBAR, L"1004", 2, 4, KrsDefaultType::Boolean, 0, nullptr, 0, false},
    {KRS_PARAM_SCALE_DIMENSIONS, L"1004", 4, 4, KrsDefaultType::Boolean, 1, nullptr, 0, false},
    {KRS_PARAM_SCALE_TEXTS, L"1004", 3, 4, KrsDefaultType::Boolean, 1, nullptr, 0, false},
    {KRS_PARAM_SCALE_HATCHES, L"1004", 18, 4, KrsDefaultType::Boolean, 1, nullptr, 0, false},
    {KRS_PARAM_EDIT_OBJECTS, L"1005", 32837, 4, KrsDefaultType::Boolean, 1, nullptr, 0, false},
    {KRS_PARAM_EDIT_DIMENSIONS, L"1005", 32839, 4, KrsDefaultType::Boolean, 1, nullptr, 0, false},
    {KRS_PARAM_EDIT_TEXTS, L"1005", 32840, 4, KrsDefaultType::Boolean, 1, nullptr, 0, false},
    {KRS_PARAM_EDIT_MTEXTS, L"1005", 32841, 4, KrsDefaultType::Boolean, 0, nullptr, 0, false},
    {KRS_PARAM_IGNORED_LAYERS, L"1004", 32942, 32, KrsDefaultType::TextList, 0, nullptr, 1, false},
    {KRS_PARAM_UNPLOTTED_LAYER, L"1004", 5, 7, KrsDefaultType::Text, 0, L"VQ_UNPLOTTED", 1, false},
    {KRS_PARAM_VIEWPORT_TOOLBAR, L"1004", 13, 4, KrsDefaultType::Boolean, 1, nullptr, 0, false},
};
