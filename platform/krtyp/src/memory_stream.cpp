// The types library's memory stream (IKrsStream) and its factory krsCreateStream. The encoding is
// stream_codec.h's: values are framed items, so a read checks the kind and the length of the next
// value before it touches its bytes.
#include "krsStream.h"

#include "IKrObjects/IKrsStream.h"
#include "KRSTypes/KrsTrace.h"
#include "stream_codec.h"
#include "stream_values.h"

#include <algorithm>
#include <new>
#include <vector>

using namespace krs::stream;

namespace {

// m_items holds the values back to back, each framed as a tag byte, a 32-bit payload length and
// the payload. Writes append at the end wherever m_position stands, so writing does not disturb
// reading. The stream header is not part of m_items: buffer() puts it in front on demand.
class CKrsMemoryStream final : public IKrsStream {
public:
    explicit CKrsMemoryStream(uint32_t format) : m_format(format) {}

    // The format survives a reset. No items and version 0 together make buffer() give no bytes at
    // all.
    void reset() override {
        m_items.clear();
        m_offsets.clear();
        m_position = 0;
        m_version = 0;
        m_dirty = true;
    }
    // Counts the header too, while getPosition() and seek() count from the first item, so a
    // position is not an offset into getBuffer().
    uint32_t getSize() override { return static_cast<uint32_t>(buffer().size()); }
    // The pointer leads into m_buffer, which is rebuilt by the next getBuffer() or getSize() after
    // a change, so it must not be kept across writes.
    const void* getBuffer(int /*contiguous*/) override {
        const std::vector<uint8_t>& bytes = buffer();
        return bytes.empty() ? nullptr : bytes.data();
    }
    HRESULT load(const void* bytes, uint32_t size) override;
    HRESULT appendBytes(const void* bytes, uint32_t size) override;
    void rewind() override { m_position = 0; }
    uint32_t getPosition() override { return static_cast<uint32_t>(m_position); }
    // Accepts only the start of an item or the exact end, because read() takes the byte at
    // m_position for a tag. With payloads of 4 and 1 bytes the items start at 0 and 9 and end at
    // 15, so seek(5) is refused.
    HRESULT seek(uint32_t position) override {
        if (position != m_items.size() && !std::binary_search(m_offsets.begin(), m_offsets.end(), position))
            return E_INVALIDARG;
        m_position = position;
        return S_OK;
    }
    uint32_t getFormat() override { return m_format; }
    // The format goes into the header only; items already written are not encoded again.
    void setMode(uint32_t format) override {
        m_format = format;
        m_dirty = true;
    }
    uint32_t getVersion() override { return m_version; }
    // A version other than 0 is enough to make an otherwise empty stream produce a header.
    void setVersion(uint32_t version) override {
        m_version = version;
        m_dirty = true;
    }

    // The three numbers form an ordinary item among the values, separate from m_version, which
    // sits in the header.
    HRESULT beginWrite(int32_t major, int32_t minor, int32_t patch) override {
        return write(kVersionTriple, [&](Writer& w) {
            w.i32(major);
            w.i32(minor);
            w.i32(patch);
        });
    }
    HRESULT endWrite() override { return S_OK; }
    // Any of the three pointers may be null, and none is written unless the whole item was read.
    HRESULT readHeader(int32_t* major, int32_t* minor, int32_t* patch) override {
        int32_t v[3] = {};
        const HRESULT hr = read(kVersionTriple, [&](Reader& r) {
            for (int32_t& n : v)
                n = r.i32();
        });
        if (SUCCEEDED(hr)) {
            assign(major, v[0]);
            assign(minor, v[1]);
            assign(patch, v[2]);
        }
        return hr;
    }
    HRESULT endRead(int32_t flags, int32_t reserved) override;
    // The marker has no payload; endRead() looks for its tag to skip what is left of an object.
    HRESULT writeEndOfObject() override {
        return write(kEndOfObject, [](Writer&) {});
    }
    HRESULT readEndOfObject() override {
        return read(kEndOfObject, [](Reader&) {});
    }

    HRESULT writeBool(bool value) override {
        return write(kBool, [&](Writer& w) { w.u8(value ? 1 : 0); });
    }
    HRESULT readBool(bool* value) override {
        return readScalar(kBool, value, [](Reader& r) { return r.u8() != 0; });
    }
    HRESULT writeByte(uint8_t value) override {
        return write(kByte, [&](Writer& w) { w.u8(value); });
    }
    HRESULT readByte(uint8_t* value) override {
        return readScalar(kByte, value, [](Reader& r) { return r.u8(); });
    }
    HRESULT writeInt32(int32_t value) override {
        return write(kInt32, [&](Writer& w) { w.i32(value); });
    }
    HRESULT readInt32(int32_t* value) override {
        return readScalar(kInt32, value, [](Reader& r) { return r.i32(); });
    }
    HRESULT writeInt64(int64_t value) override {
        return write(kInt64, [&](Writer& w) { w.u64(static_cast<uint64_t>(value)); });
    }
    HRESULT readInt64(int64_t* value) override {
        return readScalar(kInt64, value, [](Reader& r) { return static_cast<int64_t>(r.u64()); });
    }
    HRESULT writeDouble(double value) override {
        return write(kDouble, [&](Writer& w) { w.f64(value); });
    }
    HRESULT readDouble(double* value) override {
        return readScalar(kDouble, value, [](Reader& r) { return r.f64(); });
    }
    // Wide and narrow text share the tag kString and the same payload layout, so text written by
    // one form can be read by either readString() or readStringA().
    HRESULT writeString(const wchar_t* value) override { return writeText(kWide, toUtf8(value)); }
    HRESULT writeStringA(const char* value) override { return writeText(kNarrow, value ? value : ""); }
    HRESULT readString(KrsStringW* value) override {
        std::string text;
        const HRESULT hr = readText(&text);
        if (SUCCEEDED(hr) && value)
            *value = fromUtf8(text).c_str();
        return hr;
    }
    HRESULT readStringA(KrsStringA* value) override {
        std::string text;
        const HRESULT hr = readText(&text);
        if (SUCCEEDED(hr) && value)
            *value = text.c_str(); // the ANSI code page is UTF-8
        return hr;
    }
    HRESULT writeGuid(const GUID& value) override {
        return write(kGuid, [&](Writer& w) { w.guid(value); });
    }
    HRESULT readGuid(GUID* value) override {
        return readScalar(kGuid, value, [](Reader& r) { return r.guid(); });
    }
    HRESULT writeWorkId(const krsWorkID& value) override {
        return write(kWorkId, [&](Writer& w) { putWorkId(w, value); });
    }
    HRESULT readWorkId(krsWorkID* value) override { return readScalar(kWorkId, value, getWorkId); }
    HRESULT writePoint(const KrGePoint3d& value) override {
        return write(kPoint, [&](Writer& w) { putPoint(w, value); });
    }
    HRESULT readPoint(KrGePoint3d* value) override { return readScalar(kPoint, value, getPoint); }
    HRESULT writeVector(const KrGeVector3d& value) override {
        return write(kVector, [&](Writer& w) { putVector(w, value); });
    }
    HRESULT readVector(KrGeVector3d* value) override { return readScalar(kVector, value, getVector); }
    HRESULT writeMatrix(const KrGeMatrix3d& value) override {
        return write(kMatrix, [&](Writer& w) { putMatrix(w, value); });
    }
    HRESULT readMatrix(KrGeMatrix3d* value) override { return readScalar(kMatrix, value, getMatrix); }
    HRESULT writeBoundBlock(const _krsBoundBlock& value) override {
        return write(kBoundBlock, [&](Writer& w) { putBoundBlock(w, value); });
    }
    HRESULT readBoundBlock(_krsBoundBlock* value) override {
        return readComposite(kBoundBlock, value, getBoundBlock);
    }
    HRESULT writeVariant(const KRSVariant& value) override {
        return write(kVariant, [&](Writer& w) { putVariant(w, value); });
    }
    HRESULT readVariant(KRSVariant* value) override { return readComposite(kVariant, value, getVariant); }
    HRESULT writeExtendedProps(const KrGeomExtendedPropArray& value) override {
        return write(kExtendedProps, [&](Writer& w) { putExtendedProps(w, value); });
    }
    HRESULT readExtendedProps(KrGeomExtendedPropArray* value) override {
        return readComposite(kExtendedProps, value, getExtendedProps);
    }
    // The kind is checked before write() starts, so a refused geometry leaves nothing in the
    // stream.
    HRESULT writeGeometry(const KrsEntityGeometry& value) override {
        if (!acceptGeometry(value))
            return E_NOTIMPL;
        return write(kGeometry, [&](Writer& w) { putGeometry(w, value); });
    }
    HRESULT readGeometry(KrsEntityGeometry* value) override {
        return readComposite(kGeometry, value, getGeometry);
    }
    // Null is accepted only with size 0, which writes an empty block. The size is stored inside
    // the payload besides the frame's own length, and a read fails unless the two agree.
    HRESULT writeBlock(const void* bytes, uint32_t size) override {
        if (!bytes && size)
            return E_POINTER;
        return write(kBlock, [&](Writer& w) {
            w.u32(size);
            w.bytes(bytes, size);
        });
    }
    // The bytes pass through a local vector so that a failed read leaves the caller's array alone;
    // a successful one replaces its contents, also with an empty block.
    HRESULT readBlock(KrsArray<uint8_t>* bytes) override {
        std::vector<uint8_t> block;
        const HRESULT hr = read(kBlock, [&](Reader& r) {
            const uint32_t n = r.u32();
            if (const uint8_t* p = r.take(n))
                block.assign(p, p + n);
        });
        if (SUCCEEDED(hr) && bytes) {
            bytes->RemoveAll();
            if (!block.empty())
                bytes->Append(static_cast<intptr_t>(block.size()), block.data());
        }
        return hr;
    }

    HRESULT writeInt32Array(const KrsArray<int32_t>& values) override {
        return writeArray(kInt32, values, [](Writer& w, int32_t v) { w.i32(v); });
    }
    HRESULT readInt32Array(KrsArray<int32_t>* values) override {
        return readArray(kInt32, 4, values, [](Reader& r) { return r.i32(); });
    }
    HRESULT writeDoubleArray(const KrsArray<double>& values) override {
        return writeArray(kDouble, values, [](Writer& w, double v) { w.f64(v); });
    }
    HRESULT readDoubleArray(KrsArray<double>* values) override {
        return readArray(kDouble, 8, values, [](Reader& r) { return r.f64(); });
    }
    // The elements are stored without the form byte that writeText() puts before a single string,
    // so they need their own parser in readStringArray().
    HRESULT writeStringArray(const KrsArray<KrsStringW>& values) override {
        return writeArray(kString, values, [](Writer& w, const KrsStringW& v) { w.utf8(toUtf8(v)); });
    }
    HRESULT readStringArray(KrsArray<KrsStringW>* values) override {
        return readArray(kString, 4, values,
                         [](Reader& r) { return KrsStringW(fromUtf8(r.utf8()).c_str()); });
    }
    HRESULT writeGuidArray(const KrsArray<GUID>& values) override {
        return writeArray(kGuid, values, [](Writer& w, const GUID& v) { w.guid(v); });
    }
    HRESULT readGuidArray(KrsArray<GUID>* values) override {
        return readArray(kGuid, 16, values, [](Reader& r) { return r.guid(); });
    }
    HRESULT writeWorkIdArray(const krsWorkIDArray& values) override {
        return writeArray(kWorkId, values, putWorkId);
    }
    HRESULT readWorkIdArray(krsWorkIDArray* values) override {
        return readArray(kWorkId, 20, values, getWorkId);
    }
    HRESULT writePointArray(const KrsArray<KrGePoint3d>& values) override {
        return writeArray(kPoint, values, putPoint);
    }
    HRESULT readPointArray(KrsArray<KrGePoint3d>* values) override {
        return readArray(kPoint, 24, values, getPoint);
    }
    HRESULT writeVariantArray(const KrsArray<KRSVariant>& values) override {
        return writeArray(kVariant, values, putVariant);
    }
    // getVariant fills its target through a pointer, while readArray() wants a function that
    // returns the element, hence the wrapper.
    HRESULT readVariantArray(KrsArray<KRSVariant>* values) override {
        return readArray(kVariant, 4, values, [](Reader& r) {
            KRSVariant v;
            getVariant(r, &v);
            return v;
        });
    }
    // Every element is checked before anything is written, so one unsupported kind refuses the
    // whole array and the stream stays as it was.
    HRESULT writeGeometryArray(const krsGeomEntArray& values) override {
        for (int i = 0; i < values.GetSize(); ++i)
            if (!acceptGeometry(values[i]))
                return E_NOTIMPL;
        return writeArray(kGeometry, values, putGeometry);
    }
    HRESULT readGeometryArray(krsGeomEntArray* values) override {
        return readValue(kArray, values, [](Reader& r, krsGeomEntArray& array) {
            if (r.u8() != kGeometry)
                return r.fail();
            const uint32_t count = r.u32();
            // Bounds the claimed count by the bytes that are there: with 100 bytes left, a count
            // above 5 is rejected before the loop starts.
            if (count > r.left() / 20)
                return r.fail();
            // Variants are read in place: a geometry is not copied through a temporary.
            for (uint32_t i = 0; i < count && r.ok(); ++i) {
                // Growing by one element at a time ties the array's size to what has been parsed,
                // not to the count the bytes claim.
                array.SetSize(array.GetSize() + 1);
                getGeometry(r, &array.GetLast());
            }
        });
    }

    // The stream then holds one wide string item, ready for readString(). Null text gives an empty
    // string, which is still an item.
    HRESULT loadText(const wchar_t* text) override {
        reset();
        const HRESULT hr = writeString(text ? text : L"");
        rewind();
        return hr;
    }

private:
    // These values are written into the payload, so changing them would make existing bytes read
    // wrongly; readText() rejects anything above kNarrow.
    enum TextForm : uint8_t { kWide = 0, kNarrow = 1 };

    // Null outputs are allowed throughout: the item is then checked and passed over without
    // handing out its value.
    template <class T> static void assign(T* out, const T& value) {
        if (out)
            *out = value;
    }

    const std::vector<uint8_t>& buffer();
    void report(const wchar_t* format, ...);

    // Appends one item whose payload `put` writes.
    template <class Put> HRESULT write(uint8_t tag, Put put) {
        // The payload is built apart because its length goes in front of it and is known only
        // after put has run. An exception from put also leaves m_items unchanged. Writing an int32
        // to an empty stream gives 1 + 4 + 4 = 9 bytes, offset 0, and the next item starts at 9.
        std::vector<uint8_t> payload;
        Writer pw(payload);
        put(pw);
        const size_t at = m_items.size();
        Writer w(m_items);
        w.u8(tag);
        w.u32(static_cast<uint32_t>(payload.size()));
        w.bytes(payload.data(), payload.size());
        m_offsets.push_back(at);
        m_dirty = true;
        return S_OK;
    }

    // Reads the next item when it has this tag: `get` parses its payload, which must be whole and
    // exact. The position moves past the item only on success.
    template <class Get> HRESULT read(uint8_t tag, Get get) {
        if (m_position >= m_items.size()) {
            report(L"IKrsStream: the read of %s met the end of the stream at position %u", tagName(tag),
                   static_cast<unsigned>(m_position));
            return KRS_E_STREAM_END;
        }
        const uint8_t found = m_items[m_position];
        // The position stays put on a mismatch, so the caller may try a read of another type on
        // the same item.
        if (found != tag) {
            report(L"IKrsStream: the read of %s met %s at position %u", tagName(tag), tagName(found),
                   static_cast<unsigned>(m_position));
            return KRS_E_STREAM_TYPE;
        }
        // Length and payload are used without a bounds check here. This relies on m_items holding
        // whole items: write() builds them so, and load() and appendBytes() take bytes only after
        // itemOffsets() has accepted them.
        Reader header(&m_items[m_position + 1], &m_items[m_position + kItemHeaderSize]);
        const size_t length = header.u32();
        const uint8_t* payload = m_items.data() + m_position + kItemHeaderSize;
        Reader r(payload, payload + length);
        get(r);
        // Unread bytes count as damage as well: an int32 item with a payload of 8 bytes fails
        // although its first 4 parse.
        if (!r.ok() || !r.atEnd()) {
            report(L"IKrsStream: %s at position %u is damaged", tagName(tag),
                   static_cast<unsigned>(m_position));
            return KRS_E_STREAM_TYPE;
        }
        m_position += kItemHeaderSize + length;
        return S_OK;
    }

    // Reads the next item into a value of its own, which `parse` fills, and hands the value to the
    // caller only when the read succeeds: a failed read leaves the caller's output as it was.
    template <class T, class Parse> HRESULT readValue(uint8_t tag, T* out, Parse parse) {
        T value{};
        const HRESULT hr = read(tag, [&](Reader& r) { parse(r, value); });
        if (SUCCEEDED(hr))
            assign(out, value);
        return hr;
    }
    // For parsers that return the value; readComposite() is the counterpart for those that fill it
    // through a pointer.
    template <class T, class Get> HRESULT readScalar(uint8_t tag, T* out, Get get) {
        return readValue(tag, out, [&](Reader& r, T& value) { value = get(r); });
    }
    template <class T, class Get> HRESULT readComposite(uint8_t tag, T* out, Get get) {
        return readValue(tag, out, [&](Reader& r, T& value) { get(r, &value); });
    }

    HRESULT writeText(TextForm form, const std::string& utf8) {
        return write(kString, [&](Writer& w) {
            w.u8(form);
            w.utf8(utf8);
        });
    }
    // text must not be null and may be changed even when the read fails, so callers pass a local
    // string and look at the result first.
    HRESULT readText(std::string* text) {
        return read(kString, [&](Reader& r) {
            if (r.u8() > kNarrow)
                r.fail();
            *text = r.utf8();
        });
    }

    // The whole array is one item: the element tag, the count, then the bare elements without
    // frames of their own.
    template <class Array, class Put> HRESULT writeArray(uint8_t elementTag, const Array& values, Put put) {
        return write(kArray, [&](Writer& w) {
            w.u8(elementTag);
            w.u32(static_cast<uint32_t>(values.GetSize()));
            for (int i = 0; i < values.GetSize(); ++i)
                put(w, values[i]);
        });
    }

    template <class Array, class Get>
    HRESULT readArray(uint8_t elementTag, size_t minimumSize, Array* values, Get get) {
        // Elements are added to a fresh array, so a successful read replaces the caller's contents
        // and does not extend them.
        return readValue(kArray, values, [&](Reader& r, Array& array) {
            if (r.u8() != elementTag)
                return r.fail();
            const uint32_t count = r.u32();
            // minimumSize is the fewest bytes an element may take. With 40 bytes left and 20 per
            // work id, at most 2 elements are believed. Dividing avoids the overflow that count *
            // minimumSize could cause.
            if (count > r.left() / minimumSize)
                return r.fail();
            for (uint32_t i = 0; i < count && r.ok(); ++i)
                array.Add(get(r));
        });
    }

    bool acceptGeometry(const KrsEntityGeometry& g) {
        if (geometryKindSupported(g.geometryType()))
            return true;
        report(L"IKrsStream: a geometry of kind 0x%X cannot be written",
               static_cast<unsigned>(g.geometryType()));
        return false;
    }

    std::vector<uint8_t> m_items;  // the values' items
    // Both seek() and endRead() search this by halves, so every change to m_items must keep it
    // complete and in order.
    std::vector<size_t> m_offsets; // where each item starts, ascending
    size_t m_position = 0;
    uint32_t m_version = 0;
    uint32_t m_format;
    std::vector<uint8_t> m_buffer; // header and items, built on demand
    // Must be set by whatever changes the items, the version or the format, or buffer() would hand
    // out old bytes.
    bool m_dirty = true;
};

// Lays out the magic bytes, the version, the format and then the items, the order load() expects.
// The flag is cleared last, so an exception halfway leaves the buffer marked for another build.
const std::vector<uint8_t>& CKrsMemoryStream::buffer() {
    if (!m_dirty)
        return m_buffer;
    m_buffer.clear();
    // A stream with nothing in it has no bytes.
    if (!m_items.empty() || m_version != 0) {
        Writer w(m_buffer);
        w.bytes(kMagic, sizeof kMagic);
        w.u32(m_version);
        w.u32(m_format);
        w.bytes(m_items.data(), m_items.size());
    }
    m_dirty = false;
    return m_buffer;
}

// Only traces; the stream and the caller's result are unaffected. The arguments must match the
// format, as nothing checks them.
void CKrsMemoryStream::report(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    KrsStringW text;
    text.FormatV(format, args);
    va_end(args);
    krsTraceExW(text, KRS_TRACE_FLAGS_PLAIN, KRS_COLOUR_ERROR, __FILE__, __LINE__);
}

// All checks come before the first change to a member, so rejected bytes leave the stream as it
// was. Size 0 stands for an empty stream, even with a null pointer, and keeps the current format,
// whereas loaded bytes bring their own.
HRESULT CKrsMemoryStream::load(const void* bytes, uint32_t size) {
    if (size == 0) {
        reset();
        return S_OK;
    }
    if (!bytes)
        return E_POINTER;
    const auto* p = static_cast<const uint8_t*>(bytes);
    std::vector<size_t> offsets;
    // The size test must stay first: it guards the comparison with the magic bytes and the
    // subtraction, which would wrap for a shorter input.
    if (size < kHeaderSize || !std::equal(kMagic, kMagic + sizeof kMagic, p) ||
        !itemOffsets(p + kHeaderSize, size - kHeaderSize, &offsets)) {
        report(L"IKrsStream: %u bytes to load are not the bytes of a stream", static_cast<unsigned>(size));
        return E_INVALIDARG;
    }
    Reader header(p + sizeof kMagic, p + kHeaderSize);
    m_version = header.u32();
    m_format = header.u32();
    // The source may be this stream's own getBuffer(), since that memory is m_buffer and not the
    // vector being replaced.
    m_items.assign(p + kHeaderSize, p + size);
    m_offsets = std::move(offsets);
    m_position = 0;
    m_dirty = true;
    return S_OK;
}

// An empty stream takes the bytes through load(), so they need a header and bring their version
// and format. Later appends may come with or without one.
HRESULT CKrsMemoryStream::appendBytes(const void* bytes, uint32_t size) {
    if (m_items.empty() && m_version == 0)
        return load(bytes, size);
    if (size == 0)
        return S_OK;
    if (!bytes)
        return E_POINTER;
    const auto* p = static_cast<const uint8_t*>(bytes);
    // Another stream's bytes give their values; their header is dropped.
    if (size >= kHeaderSize && std::equal(kMagic, kMagic + sizeof kMagic, p)) {
        p += kHeaderSize;
        size -= kHeaderSize;
    }
    std::vector<size_t> offsets;
    if (!itemOffsets(p, size, &offsets)) {
        report(L"IKrsStream: %u bytes to append are not values of a stream", static_cast<unsigned>(size));
        return E_INVALIDARG;
    }
    // The new offsets count from the start of the appended bytes, so they are shifted by the old
    // size, taken before the insert. With 9 bytes present, starts 0 and 6 become 9 and 15, and the
    // list stays ascending.
    const size_t base = m_items.size();
    for (size_t offset : offsets)
        m_offsets.push_back(base + offset);
    m_items.insert(m_items.end(), p, p + size);
    m_dirty = true;
    return S_OK;
}

// Flags of 3 jump to the end of the stream. Any other value skips past the next end-of-object
// marker, or to the end when there is none; the result is S_OK either way.
HRESULT CKrsMemoryStream::endRead(int32_t flags, int32_t /*reserved*/) {
    if (flags == 3) {
        m_position = m_items.size();
        return S_OK;
    }
    // The search includes the item at the current position, so a marker that is next in line is
    // the one consumed. The first marker found ends the skip; nested objects are not counted.
    auto at = std::lower_bound(m_offsets.begin(), m_offsets.end(), m_position);
    for (; at != m_offsets.end(); ++at)
        if (m_items[*at] == kEndOfObject) {
            // writeEndOfObject() writes no payload, so the next item starts right after the
            // marker's header.
            m_position = *at + kItemHeaderSize;
            return S_OK;
        }
    m_position = m_items.size();
    return S_OK;
}

} // namespace

HRESULT krsCreateStream(IKrsStream** stream, uint32_t format) {
    if (!stream)
        return E_POINTER;
    *stream = nullptr;
    // The output is already null here, so a failure leaves no stale pointer. A thrown HRESULT and
    // bad_alloc are both turned into a return code.
    try {
        *stream = new CKrsMemoryStream(format);
    } catch (HRESULT) {
        return E_OUTOFMEMORY;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Covers an allocation that returns null instead of throwing.
    return *stream ? S_OK : E_OUTOFMEMORY;
}
