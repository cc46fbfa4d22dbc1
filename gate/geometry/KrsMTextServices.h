// Text services of the geometry utilities: the host's multiline-text fragments as platform records,
// the conversions between platform texts and multiline-text contents, and the paragraphs of the
// drawing's technical text (numbered notes held as multiline texts on layouts).
#pragma once

#include "KrMTextFragment.h"
#include "host_api.h"
#include "krstempl/KrsArray.h"

#include <string>

// The leading paragraph number of a text ("12. " from "12. Walls"): decimal digits, a full stop and a
// space; empty when the text does not begin so.
std::wstring KrGetNumberedParagraphPrefix(const wchar_t* text);

// The technical text's contents begin with a prefix of this many characters ("\A1;" then "\Q0;").
constexpr int kTechnicalTextPrefixLength = 8;

// The paragraph text of one technical text's contents: the text after the prefix, with leading
// characters dropped up to its paragraph number (at most as many as remain), and a closing brace of a
// group dropped with them. Contents no longer than the prefix give the empty paragraph text.
std::wstring krsTechnicalTextParagraph(const wchar_t* contents);

// A platform text as multiline-text contents: carriage returns removed, line feeds as "\P".
std::wstring krsMTextContentsOf(const wchar_t* text);

// The attachment of a vertical (0 top, 1 middle, 2 bottom) and horizontal (0 left, 1 centre, 2 right)
// alignment: another horizontal value is left, another vertical one bottom left.
AcDbMText::AttachmentPoint krsMTextAttachment(int vertical, int horizontal);

// True when the multiline text runs top to bottom, itself or by its text style (a style that does
// not open is not vertical).
bool krsIsVerticalMText(const AcDbMText& text);

// What the fragment walk fills: the fragments of `text` in order.
struct KrsMTextFragmentWalk {
    const AcDbMText* text = nullptr;
    bool vertical = false; // the text's flow, looked up once
    KrsArray<KrMTextFragment>* fragments = nullptr;
};

// The host's fragment callback of the walk (`param` is a KrsMTextFragmentWalk): a null fragment is
// reported and skipped; the walk always goes on.
int krsCollectMTextFragment(AcDbMTextFragment* fragment, void* param);

// The platform record of one host fragment; the drawn height is the extents height of vertical text,
// else the caps height.
KrMTextFragment krsMTextFragmentOf(const AcDbMTextFragment& fragment, bool vertical);

// The drawn length of a text in the fragment's font and metrics, measured in the database's current
// text style: the extents width, or for vertical text the extents height less half the caps height.
double krsMTextFragmentTextLength(AcDbDatabase* database, const KrMTextFragment& fragment,
                                  const wchar_t* text);
