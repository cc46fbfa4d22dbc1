// IKrsStream: the platform's stream, through which platform objects save and load their data. Values
// are written one after another and read back in the same order by the read of the same kind; the
// byte encoding is the types library's (krsCreateStream), and the bytes may be moved elsewhere and
// loaded into another stream. A read of another kind than the next value, or past the end, or of a
// damaged value fails (KRS_E_STREAM_TYPE, KRS_E_STREAM_END) with a trace, consumes nothing and leaves
// its outputs as they were.
//
// Every stream has a version (a number of its own, 0 until set) and a format (the flags it was
// created with, or those of the bytes it was loaded from). Objects frame their data with a version
// triple (beginWrite / readHeader) and an end-of-object mark.
#pragma once

#include "IKrObjects/KrsInterfaceIds.h"
#include "IKrObjects/KrsPlatformInterface.h"
#include "KRSGeometry/KrsEntityGeometry.h"
#include "KRSTypes/IKrObject.h"
#include "KrGeomExtendedProp.h"
#include "krsBoundBlock.h"
#include "krsWorkIDArray.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"

#include <cstdint>

class KRSVariant; // the types library's typed value

// The next value is of another kind than the read asks for.
constexpr HRESULT KRS_E_STREAM_TYPE = static_cast<HRESULT>(0x8007000Du); // ERROR_INVALID_DATA
// The stream ends before the value.
constexpr HRESULT KRS_E_STREAM_END = static_cast<HRESULT>(0x80070026u); // ERROR_HANDLE_EOF

// Formats a stream is created with (krsCreateStream's flags, also answered by getFormat).
constexpr uint32_t KRS_STREAM_FORMAT_DEFAULT = 0;
constexpr uint32_t KRS_STREAM_FORMAT_FULL = 0x10000; // objects write their full state
constexpr uint32_t KRS_STREAM_FORMAT_PROPERTIES = 0x10001;

class IKrsStream : public virtual IKrObject {
    KRS_PLATFORM_INTERFACE(IKrsStream, IKrObject)

    // The whole stream.
    virtual void reset() = 0; // empty, version 0, position 0; the format stays
    virtual uint32_t getSize() = 0;
    // The stream's bytes (valid until the next change), or null when it has none. `contiguous` 1 or 0
    // answer alike: the bytes are always in one block.
    virtual const void* getBuffer(int contiguous) = 0;
    // Replaces the content by bytes another stream produced; E_INVALIDARG (nothing changed) when they
    // are not a stream's bytes. Position 0.
    virtual HRESULT load(const void* bytes, uint32_t size) = 0;
    // Appends bytes at the end; with the bytes appended so far they must form a stream's bytes when
    // read. A stream made empty by reset accepts the first block as load does.
    virtual HRESULT appendBytes(const void* bytes, uint32_t size) = 0;
    virtual void rewind() = 0;
    virtual uint32_t getPosition() = 0;
    // E_INVALIDARG beyond the end or inside a value.
    virtual HRESULT seek(uint32_t position) = 0;
    virtual uint32_t getFormat() = 0;
    virtual void setMode(uint32_t format) = 0;
    virtual uint32_t getVersion() = 0;
    virtual void setVersion(uint32_t version) = 0;

    // Framing of one object's data.
    virtual HRESULT beginWrite(int32_t major, int32_t minor, int32_t patch) = 0; // a version triple
    virtual HRESULT endWrite() = 0;                                              // writing is complete
    virtual HRESULT readHeader(int32_t* major, int32_t* minor, int32_t* patch) = 0;
    // Ends the reading of an object: skips what is left of it up to and past its end-of-object mark
    // when it has one (flags 0), or to the end of the stream (flags 3).
    virtual HRESULT endRead(int32_t flags, int32_t reserved) = 0;
    virtual HRESULT writeEndOfObject() = 0;
    virtual HRESULT readEndOfObject() = 0;

    // Values.
    virtual HRESULT writeBool(bool value) = 0;
    virtual HRESULT readBool(bool* value) = 0;
    virtual HRESULT writeByte(uint8_t value) = 0;
    virtual HRESULT readByte(uint8_t* value) = 0;
    virtual HRESULT writeInt32(int32_t value) = 0;
    virtual HRESULT readInt32(int32_t* value) = 0;
    virtual HRESULT writeInt64(int64_t value) = 0;
    virtual HRESULT readInt64(int64_t* value) = 0;
    virtual HRESULT writeDouble(double value) = 0;
    virtual HRESULT readDouble(double* value) = 0;
    // Strings: a null text is written as the empty one; narrow texts are in the ANSI code page.
    // Either form reads back as either form.
    virtual HRESULT writeString(const wchar_t* value) = 0;
    virtual HRESULT writeStringA(const char* value) = 0;
    virtual HRESULT readString(KrsStringW* value) = 0;
    virtual HRESULT readStringA(KrsStringA* value) = 0;
    virtual HRESULT writeGuid(const GUID& value) = 0;
    virtual HRESULT readGuid(GUID* value) = 0;
    virtual HRESULT writeWorkId(const krsWorkID& value) = 0;
    virtual HRESULT readWorkId(krsWorkID* value) = 0;
    virtual HRESULT writePoint(const KrGePoint3d& value) = 0;
    virtual HRESULT readPoint(KrGePoint3d* value) = 0;
    virtual HRESULT writeVector(const KrGeVector3d& value) = 0;
    virtual HRESULT readVector(KrGeVector3d* value) = 0;
    virtual HRESULT writeMatrix(const KrGeMatrix3d& value) = 0;
    virtual HRESULT readMatrix(KrGeMatrix3d* value) = 0;
    virtual HRESULT writeBoundBlock(const _krsBoundBlock& value) = 0;
    virtual HRESULT readBoundBlock(_krsBoundBlock* value) = 0;
    virtual HRESULT writeVariant(const KRSVariant& value) = 0;
    virtual HRESULT readVariant(KRSVariant* value) = 0;
    virtual HRESULT writeExtendedProps(const KrGeomExtendedPropArray& value) = 0;
    virtual HRESULT readExtendedProps(KrGeomExtendedPropArray* value) = 0;
    // A geometry variant with its attributes and extended properties. Kinds the stream cannot hold
    // are refused with E_NOTIMPL (see docs/krtyp-standin.md).
    virtual HRESULT writeGeometry(const KrsEntityGeometry& value) = 0;
    virtual HRESULT readGeometry(KrsEntityGeometry* value) = 0;
    // A block of bytes.
    virtual HRESULT writeBlock(const void* bytes, uint32_t size) = 0;
    virtual HRESULT readBlock(KrsArray<uint8_t>* bytes) = 0;

    // Arrays: a read that succeeds replaces the array's content.
    virtual HRESULT writeInt32Array(const KrsArray<int32_t>& values) = 0;
    virtual HRESULT readInt32Array(KrsArray<int32_t>* values) = 0;
    virtual HRESULT writeDoubleArray(const KrsArray<double>& values) = 0;
    virtual HRESULT readDoubleArray(KrsArray<double>* values) = 0;
    virtual HRESULT writeStringArray(const KrsArray<KrsStringW>& values) = 0;
    virtual HRESULT readStringArray(KrsArray<KrsStringW>* values) = 0;
    virtual HRESULT writeGuidArray(const KrsArray<GUID>& values) = 0;
    virtual HRESULT readGuidArray(KrsArray<GUID>* values) = 0;
    virtual HRESULT writeWorkIdArray(const krsWorkIDArray& values) = 0;
    virtual HRESULT readWorkIdArray(krsWorkIDArray* values) = 0;
    virtual HRESULT writePointArray(const KrsArray<KrGePoint3d>& values) = 0;
    virtual HRESULT readPointArray(KrsArray<KrGePoint3d>* values) = 0;
    virtual HRESULT writeVariantArray(const KrsArray<KRSVariant>& values) = 0;
    virtual HRESULT readVariantArray(KrsArray<KRSVariant>* values) = 0;
    virtual HRESULT writeGeometryArray(const krsGeomEntArray& values) = 0;
    virtual HRESULT readGeometryArray(krsGeomEntArray* values) = 0;

    // Replaces the content by one text (null: an empty one), read back with readString; position 0.
    virtual HRESULT loadText(const wchar_t* text) = 0;
};
KRS_DECLARE_IID(IKrsStream, IID_IKrsStream);
