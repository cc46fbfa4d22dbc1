// What tests read of the optional platform modules. The modules are not linked: a test loads one
// (LoadLibraryW) to make it present in the process, or leaves it out; these exports are then looked
// up in the loaded module with GetProcAddress. The system's own code never includes this header.
#pragma once

#include "windows.h"

#include <cstdint>

// krsparser: "function|export|module" of the n-th RegisterStdFunction call, null beyond the last;
// and the number of parser core objects alive.
#define KRS_PARSER_REGISTERED "KrsParser_Registered"
using KrsParserRegisteredFn = const wchar_t* (*)(int index);
#define KRS_PARSER_LIVE_CORES "KrsParser_LiveCores"
using KrsParserLiveCoresFn = int32_t (*)();

// KRSBrowser: how often CloseBrowser was called.
#define KRS_BROWSER_CLOSE_COUNT "KrsBrowser_CloseCount"
using KrsBrowserCloseCountFn = int32_t (*)();

// SketchGlyphs: the n-th text TvqSketchOpen received, null beyond the last.
#define KRS_SKETCH_OPENED "KrsSketchGlyphs_Opened"
using KrsSketchOpenedFn = const wchar_t* (*)(int index);

// TriGate, krsADT2010Gate, krAcAppGate: how often their export was called.
#define KRS_OPTIONAL_CALL_COUNT "KrsOptional_CallCount"
using KrsOptionalCallCountFn = int32_t (*)();

// ScanVecGate: the option text of the last RunVectorizer; failing runs (the line only, then 0).
#define KRS_SCANVEC_LAST_OPTIONS "KrsScanVec_LastOptions"
using KrsScanVecLastOptionsFn = const char* (*)();
#define KRS_SCANVEC_SET_FAILING "KrsScanVec_SetFailing"
using KrsScanVecSetFailingFn = void (*)(int32_t failing);

// LWCore: the n-th call its global object was asked ("read(document)", "write(project data of
// document, document)", "destroy", "exported(document)"), null beyond the last; a negative index
// empties the list.
#define KRS_LWCORE_JOURNAL "KrsLWCore_Journal"
using KrsLWCoreJournalFn = const char* (*)(int index);
