// The drawing standards: the drafting standard's linetypes, text style and dimension styles put into
// a drawing, and the standard sheet's limits. Which standard is current, its style names, its
// linetypes, the current scale and the standards' XML settings come from the style manager (the
// style services, KrsStyleServices.h).
#pragma once

#include "host_api.h"

#include <cstdint>

class IKrsXmlNode;

// Status of a set-up asked without a database while there is no working database.
constexpr int KRS_STANDARDS_NO_DATABASE = 124;

// Puts the standard's linetypes, text style and dimension style into the database (null: the working
// database) with its document locked and undo recording off: existing styles keep their values unless
// `overwrite`; with `makeCurrent` they become the drawing's current ones. Nothing (0) when the
// platform switched host features off; KRS_STANDARDS_NO_DATABASE without a database; else 0.
int krsSetupDrawingStandards(AcDbDatabase* database, bool overwrite, bool makeCurrent);
// Loads standard linetypes from the standard's linetype file: index 0 the standard's set (the four
// "LW_" linetypes in product mode 8, none in product mode 32, else the standard's codes 4, 3, 5, 6, 8
// and 9), another index the standard linetype of that code. A linetype that does not load (one the
// drawing has already, for instance) is passed over.
void krsLoadStandardLinetypes(AcDbDatabase* database, int32_t index);
// The standard's text style (made when missing; set again when `overwrite`), its id in `textStyleId`;
// TEXTSIZE follows the current scale for a style that is set.
void krsSetupStandardTextStyle(AcDbDatabase* database, bool overwrite, AcDbObjectId& textStyleId,
                               bool makeCurrent);
// The standard's dimension style (made when missing; set again when `overwrite`), with the child
// styles of standard 2 and the decimals of the XML settings.
void krsSetupStandardDimStyle(AcDbDatabase* database, bool overwrite, AcDbObjectId textStyleId,
                              bool makeCurrent);
// The standard's linetype file: the platform data folder followed by "Lotwise.lin" in product mode 8,
// else by "GOST 2.303-68.lin".
const wchar_t* krsStandardLinetypeFile();
// The integer value of a settings element's attribute: E_FAIL when it is missing or not a whole number.
HRESULT krsReadXmlInteger(IKrsXmlNode* node, const wchar_t* name, int& value);
