// The stand-in's reading of enhanced metafiles for tests and listings: each record of an EMF as one
// line of text, for example "HEADER frame (-1000,-3000)-(6000,1000) \"KRS_EMF\"", "SETMAPMODE 3",
// "CREATEPEN 1 PS_SOLID 25 #FF0000", "SELECTOBJECT 1", "MOVETOEX 0 0", "LINETO 5000 0",
// "ANGLEARC 0 0 1000 0 360", "POLYLINE 0,0 1000,0", "POLYGON 0,0 1000,0 0,1000", "DELETEOBJECT 1",
// "EOF". Stock objects are named "STOCK n". An unknown record reads "RECORD <type> <size>".
#pragma once

#include "windows.h"

#include <cstdint>
#include <string>
#include <vector>

// The records of the bytes of an EMF; a record that runs past the end reads "TRUNCATED".
std::vector<std::wstring> KrsWinMetafileRecords(const std::vector<uint8_t>& bytes);
// The records of a metafile handle (empty for a handle that names none).
std::vector<std::wstring> KrsWinMetafileRecords(HENHMETAFILE metafile);
// The number of metafiles alive (made and not deleted): tests check they leave none.
int KrsWinLiveMetafiles();
