// Platform data kept inside host drawings, in the two formats the whole gate uses:
//
// - named platform streams of a drawing: an Xrecord under the stream's name in the dictionary
//   "KRS_STREAM_DICT" of the named-objects dictionary, holding group 300 (the name), 90 (the byte
//   count) and the bytes in 310 chunks of 127 bytes (the last holds the rest);
// - a list of named property values on one host object: the extended data of one application
//   (normally "KrsXdata5"), holding 1001 (the application), 1071 (the byte count) and the bytes in
//   1004 chunks of 127 bytes. The bytes are a platform stream begun with version 5 holding the names
//   and then the values; at most 16000 bytes are stored.
//
// The gate moves the platform stream's bytes unchanged; their encoding is the platform's.
#pragma once

#include "IKrObjects/IKrsStream.h"
#include "KRSVariant.h"
#include "db_object.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"

#include "windows.h"

#include <cstdint>

// The dictionary of the named streams, and the usual application of property lists.
constexpr const wchar_t* KRS_STREAM_DICT = L"KRS_STREAM_DICT";
constexpr const wchar_t* KRS_XDATA_APPLICATION = L"KrsXdata5";
// Bytes per binary chunk, and the largest property list stored as extended data.
constexpr uint32_t KRS_DATA_CHUNK_SIZE = 127;
constexpr uint32_t KRS_XDATA_MAX_BYTES = 16000;

// Stores `stream` under `name` in the database (creating the dictionary when needed and registering
// the name as an application), or removes the entry of that name when `stream` is null. The
// database's document is locked for the call: E_ACCESSDENIED when it cannot be. E_INVALIDARG for a
// null name, E_POINTER for a null database, E_FAIL when the drawing refuses a step.
HRESULT krsWriteStreamToDatabase(const wchar_t* name, IKrsStream* stream, AcDbDatabase* database);
// Loads the stream stored under `name` in the database into `stream` (emptied first): S_OK with the
// bytes its chunks hold (at most its count), KRS_E_NOT_FOUND when the dictionary or the entry is
// missing, E_FAIL for an entry that is no stream; the database's document is locked for the call
// (E_ACCESSDENIED when it cannot be). E_POINTER for a null stream or database, E_INVALIDARG for a
// null name.
HRESULT krsReadStreamFromDatabase(const wchar_t* name, IKrsStream* stream, AcDbDatabase* database);

// Sets `count` bytes as the object's extended data of `application` (the object open for write);
// without bytes, removes that application's extended data, leaving the others. E_FAIL when the host
// refuses the data.
HRESULT krsWriteXDataBlock(AcDbObject* object, const wchar_t* application, const void* bytes, uint32_t count);
// The bytes of the object's extended data of `application`: S_OK, or S_FALSE (emptied) when it has
// none. The count must be a 1071 integer of at most 16000 and only 1004 chunks are read; other data is
// refused (E_FAIL, `bytes` as they were) without reading past it. A chain shorter than its count gives
// the bytes it holds.
HRESULT krsReadXDataBlock(const AcDbObject* object, const wchar_t* application, KrsArray<uint8_t>& bytes);

// Stores the names and values as the object's extended data of `application` (the object open for
// write): E_INVALIDARG (object untouched) when the counts differ, E_FAIL (previous data kept) when the
// list takes more than 16000 bytes; empty lists remove that application's data.
HRESULT krsWritePropertiesToXData(AcDbObject* object, const wchar_t* application,
                                  const KrsArray<KrsStringW>& names, const KrsArray<KRSVariant>& values);
// Reads them back: S_OK, S_FALSE (empty lists) when there is no data, or the first failure, which
// leaves both lists as they were.
HRESULT krsReadPropertiesFromXData(const AcDbObject* object, const wchar_t* application,
                                   KrsArray<KrsStringW>& names, KrsArray<KRSVariant>& values);

// The bytes of a chunked block in a chain read from a drawing: `countGroup` must be an integer group
// `countCode` holding 0..`maxCount`, followed only by binary groups `chunkCode`; at most the count is
// copied and a chain that ends early gives the bytes it holds. E_FAIL for anything else, `bytes` as they
// were. The readers of the extended data and of the named streams use it.
HRESULT krsReadDataChunks(const resbuf* countGroup, int countCode, int chunkCode, uint32_t maxCount,
                          KrsArray<uint8_t>& bytes);
