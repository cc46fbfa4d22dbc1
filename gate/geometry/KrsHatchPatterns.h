// The host's hatch patterns as the platform's hatch dialogs list them: the pattern names of the
// host's standard pattern file, or the names of the other pattern files on the support path.
#pragma once

#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"

#include "windows.h"

#include <cstddef>

// Appends the pattern names of a pattern file's text: a '*' at the start of the text or of a line
// begins a name, which runs up to the next ',' (or, for a header without a description, to the end
// of its line); the name is converted from the ANSI code page and stripped of leading blanks.
void krsScanPatternNames(const char* text, size_t length, KrsArray<KrsStringW>* names);
// Appends the pattern names: kind 1 those of the standard pattern file ("acadiso.pat" for metric
// drawings, else "acad.pat"), any other kind the names of the pattern files on the support path
// (but the two standard ones). E_FAIL (reported) without a working drawing or when the file cannot
// be found or read; the automation's failure when the support path cannot be read.
HRESULT krsGetHatchPatterns(int32_t kind, KrsArray<KrsStringW>* names);
