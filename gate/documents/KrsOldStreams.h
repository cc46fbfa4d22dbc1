// Readers of the object layouts that earlier releases of the platform stored in drawings: the old
// object stream of a platform entity (a header with the entity's placement and value, three lists of
// plain host geometry converted into platform primitives, and lists read only to keep the position).
// Nothing here is ever written.
//
// Every count and length is checked before it is used: a negative count, or one larger than the
// values left in the filer, and a byte block whose length is not what the next value holds, are
// refused (the filer's status becomes eFilerError) before anything is allocated, and reading stops at
// the first failing read.
#pragma once

#include "KRSGeometry/KrsEntityGeometry.h"
#include "KrGeL.h"
#include "host_api.h"

#include <string>

// What an old object stream holds for the platform entity host's reader.
struct KrsOldObjectRecord {
    double value = 0;         // the header's value
    KrGeMatrix3d matrix;      // translation to the header's origin times its rotation about Z
    krsGeomEntArray lists[3]; // the three geometry lists as platform primitives
};

// The failure of every old object stream that cannot be read.
inline constexpr HRESULT KRS_E_OLD_STREAM = static_cast<HRESULT>(0x8004BA10);

// The old object stream: 0, or KRS_E_OLD_STREAM.
HRESULT krsReadOldObjectStream(AcDbDwgFiler* filer, KrsOldObjectRecord& record);

// The parts, for the stream reader, the parameter object and tests. Each answers the filer's status
// (eMakeMeProxy for a version beyond what the reader knows).
Acad::ErrorStatus krsReadOldReference(AcDbDwgFiler* filer);
Acad::ErrorStatus krsReadOldNamedRecord(AcDbDwgFiler* filer);
Acad::ErrorStatus krsReadOldEntityHeader(AcDbDwgFiler* filer, KrsOldObjectRecord& record);
// One old entity record: `entity` is the host entity it made (the caller's to delete), or null.
Acad::ErrorStatus krsReadOldEntity(AcDbDwgFiler* filer, AcDbEntity*& entity);
// A geometry list: each entity made is converted into a platform primitive (with its colour, line
// weight and linetype codes) and appended; the temporary entity is deleted.
Acad::ErrorStatus krsReadOldGeometryList(AcDbDwgFiler* filer, krsGeomEntArray& list);

// The checked reads the readers share: a count that is neither negative nor larger than what the
// filer has left, and a block of exactly `length` bytes (the length checked against the next value
// before anything is allocated), as text in the system ANSI code page.
Acad::ErrorStatus krsReadOldCount(AcDbDwgFiler* filer, int32_t& count);
Acad::ErrorStatus krsReadOldBytes(AcDbDwgFiler* filer, int32_t length, std::string* bytes);
