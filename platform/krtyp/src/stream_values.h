// Payload encodings of the memory stream's composite values (geometry, variants, extended
// properties, bounding blocks) and the texts they carry.
#pragma once

#include "stream_codec.h"

#include "KRSGeometry/KrsEntityGeometry.h"
#include "KRSVariant.h"
#include "KrGeomExtendedProp.h"
#include "krsBoundBlock.h"
#include "krsWorkID.h"
#include "krstempl/KrsString.h"

#include <string>

namespace krs::stream {

std::string toUtf8(const wchar_t* text);
std::wstring fromUtf8(const std::string& text);

void putWorkId(Writer& w, const krsWorkID& id);
krsWorkID getWorkId(Reader& r);
void putPoint(Writer& w, const KrGePoint3d& p);
KrGePoint3d getPoint(Reader& r);
void putVector(Writer& w, const KrGeVector3d& v);
KrGeVector3d getVector(Reader& r);
void putMatrix(Writer& w, const KrGeMatrix3d& m);
KrGeMatrix3d getMatrix(Reader& r);

void putBoundBlock(Writer& w, const _krsBoundBlock& block);
void getBoundBlock(Reader& r, _krsBoundBlock* block);
void putVariant(Writer& w, const KRSVariant& value);
void getVariant(Reader& r, KRSVariant* value);
void putExtendedProps(Writer& w, const KrGeomExtendedPropArray& props);
void getExtendedProps(Reader& r, KrGeomExtendedPropArray* props);

// Whether the stream can hold a geometry of this kind.
bool geometryKindSupported(int32_t kind);
// Only for supported kinds.
void putGeometry(Writer& w, const KrsEntityGeometry& geometry);
// An unknown kind fails the reader.
void getGeometry(Reader& r, KrsEntityGeometry* geometry);

} // namespace krs::stream
