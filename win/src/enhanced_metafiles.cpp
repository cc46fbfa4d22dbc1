// Enhanced metafiles recorded by the stand-in: a metafile device context is a recording context of
// gdi.cpp with a record buffer; each drawing call on it appends the EMF record Windows would write
// (little-endian 32-bit words), and CloseEnhMetaFile puts the header and the end record around them.
// Pens and brushes get an object-table index in each metafile the first time they are selected.
#include "krs_win.h"
#include "krs_win_metafiles.h"
#include "krs_win_ui.h"
#include "metafile_recording.h"
#include "winmetafile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr DWORD kEmfHeader = 1;
constexpr DWORD kEmfPolygon = 3;
constexpr DWORD kEmfPolyline = 4;
constexpr DWORD kEmfEof = 14;
constexpr DWORD kEmfSetMapMode = 17;
constexpr DWORD kEmfSelectObject = 37;
constexpr DWORD kEmfCreatePen = 38;
constexpr DWORD kEmfCreateBrush = 39;
constexpr DWORD kEmfDeleteObject = 40;
constexpr DWORD kEmfAngleArc = 41;
constexpr DWORD kEmfSignature = 0x464D4520; // " EMF"
// Must match the number of fields listed in metafileBytes: 27 words are 108 bytes, which is also
// the offset where the description starts.
constexpr size_t kEmfHeaderWords = 27;      // with both header extensions
// The stock pen and brush a metafile context starts with, as SelectObject hands them back.
constexpr uintptr_t kStockPenHandle = 0x5E0001;
// Both stock handles lie below 0x5E0010, where nextHandle starts, so no pen or metafile made here
// gets the same value.
constexpr uintptr_t kStockBrushHandle = 0x5E0002;

struct MetafilePen {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct MetafileRecording {
    std::vector<uint32_t> words; // the records after the header
    // Counts the records in words only; the header and the end record are added when the bytes are
    // built.
    uint32_t records = 0;
    RECTL frame{0, 0, 0, 0};
    std::wstring description;
    std::wstring fileName;
    bool drawn = false;
    RECTL bounds{0, 0, 0, 0}; // device units, inclusive
    // The current position in logical units, needed because a line record holds only its end point
    // while the bounds must cover its start too.
    POINT position{0, 0};
    std::map<uintptr_t, uint32_t> objectIndex; // GDI object -> object-table index
    std::vector<bool> indexUsed{true};         // index 0 is the metafile itself
    // A missing or zero entry stands for no created object of that kind being selected.
    std::map<uintptr_t, uintptr_t> selected;   // kind (pen 1, brush 2) -> object
};

// One lock guards all of it. A recording lives in open until CloseEnhMetaFile turns it into bytes
// in closed. Pens stand apart from both, because they are created without a device context and may
// be selected into several recordings.
struct MetafileStore {
    std::mutex lock;
    std::map<uintptr_t, MetafileRecording> open; // by device context
    std::map<uintptr_t, std::vector<uint8_t>> closed;
    std::map<uintptr_t, MetafilePen> pens;
    // Pens and metafiles draw from this one counter, so their handles do not collide with each
    // other.
    uintptr_t nextHandle = 0x5E0010;
};

MetafileStore& metafileStore() {
    static auto* store = new MetafileStore;
    return *store;
}

// The caller must hold the store's lock.
uintptr_t newMetafileHandle(MetafileStore& m) {
    const uintptr_t handle = m.nextHandle;
    m.nextHandle += 4;
    return handle;
}

uint32_t metafileFloatBits(float value) {
    uint32_t bits = 0;
    // Copies the bit pattern instead of converting the value: 1.0 becomes 0x3F800000.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float metafileBitsFloat(uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void appendMetafileRecord(MetafileRecording& r, DWORD type, const std::vector<uint32_t>& parameters) {
    r.words.push_back(type);
    // The size counts the type and size words too: a record with 4 parameters is 8 + 16 = 24
    // bytes.
    r.words.push_back(static_cast<uint32_t>(8 + 4 * parameters.size()));
    r.words.insert(r.words.end(), parameters.begin(), parameters.end());
    ++r.records;
}

// A logical point (MM_HIMETRIC) widens the device bounds.
void widenMetafileBounds(MetafileRecording& r, LONG x, LONG y) {
    const LONG dx = x;
    // Logical y grows upwards and device y downwards, so (100, 250) becomes (100, -250). No
    // scaling is needed, as a pixel of the reference device in the header is 0.01 mm, the same as
    // a logical unit.
    const LONG dy = -y;
    // The first point sets the box instead of widening it; otherwise the origin would be part of
    // every drawing's bounds.
    if (!r.drawn) {
        r.bounds = RECTL{dx, dy, dx, dy};
        r.drawn = true;
        return;
    }
    r.bounds.left = std::min(r.bounds.left, dx);
    r.bounds.top = std::min(r.bounds.top, dy);
    r.bounds.right = std::max(r.bounds.right, dx);
    r.bounds.bottom = std::max(r.bounds.bottom, dy);
}

// Null when the context is not a metafile. The caller must hold the lock for as long as it uses
// the pointer.
MetafileRecording* openMetafileRecording(MetafileStore& m, HDC dc) {
    auto it = m.open.find(reinterpret_cast<uintptr_t>(dc));
    return it == m.open.end() ? nullptr : &it->second;
}

uint32_t freeMetafileIndex(MetafileRecording& r) {
    // Takes the lowest free index: with 1 and 2 in use and 1 then freed, the next object gets 1
    // again. The list does not shrink, so its size is the number of table slots the header has to
    // announce.
    for (size_t i = 1; i < r.indexUsed.size(); ++i) {
        if (!r.indexUsed[i]) {
            r.indexUsed[i] = true;
            return static_cast<uint32_t>(i);
        }
    }
    r.indexUsed.push_back(true);
    return static_cast<uint32_t>(r.indexUsed.size() - 1);
}

void appendMetafileUtf16(std::vector<uint16_t>& out, const std::wstring& text) {
    for (wchar_t c : text) {
        const auto code = static_cast<uint32_t>(c);
        if (code > 0xFFFF) {
            // Characters beyond 16 bits become a surrogate pair: U+1F600 less 0x10000 is 0xF600,
            // which gives 0xD83D and 0xDE00.
            out.push_back(static_cast<uint16_t>(0xD800 + ((code - 0x10000) >> 10)));
            out.push_back(static_cast<uint16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<uint16_t>(code));
        }
    }
}

std::vector<uint8_t> metafileBytes(const MetafileRecording& r) {
    std::vector<uint16_t> description;
    appendMetafileUtf16(description, r.description);
    // A description ends with two zeros, both included in the character count. Without one, the
    // count and the offset in the header stay 0.
    if (!r.description.empty()) {
        description.push_back(0);
        description.push_back(0);
    }
    // Rounded up to whole words: three characters and two zeros are 10 bytes and take 3 words.
    const size_t descriptionWords = (description.size() * 2 + 3) / 4;
    const uint32_t headerBytes = static_cast<uint32_t>((kEmfHeaderWords + descriptionWords) * 4);
    // The 20 is the size of the end record in bytes.
    const uint32_t totalBytes = headerBytes + static_cast<uint32_t>(r.words.size() * 4) + 20;
    // With nothing drawn, right and bottom lie before left and top, which marks the inclusive box
    // as empty.
    const RECTL b = r.drawn ? r.bounds : RECTL{0, 0, -1, -1};
    // The order is fixed by the EMF header format. The sizes have to be known by now, because the
    // header precedes the records it counts; the 2 added to the records are the header and the end
    // record.
    const std::vector<uint32_t> header = {
        kEmfHeader,
        headerBytes,
        static_cast<uint32_t>(b.left),
        static_cast<uint32_t>(b.top),
        static_cast<uint32_t>(b.right),
        static_cast<uint32_t>(b.bottom),
        static_cast<uint32_t>(r.frame.left),
        static_cast<uint32_t>(r.frame.top),
        static_cast<uint32_t>(r.frame.right),
        static_cast<uint32_t>(r.frame.bottom),
        kEmfSignature,
        0x10000,
        totalBytes,
        r.records + 2,
        static_cast<uint32_t>(r.indexUsed.size()), // handles (16 bits) and a reserved zero
        static_cast<uint32_t>(description.size()),
        description.empty() ? 0 : static_cast<uint32_t>(kEmfHeaderWords * 4),
        0, // palette entries
        21000,
        29700, // the reference device in pixels (0.01 mm each)
        210,
        297, // and in millimetres
        0,
        0,
        0, // no pixel format, no OpenGL
        210000,
        297000, // in micrometres
    };
    std::vector<uint8_t> bytes;
    bytes.reserve(totalBytes);
    auto put = [&bytes](uint32_t w) {
        // Writes the low byte first whatever the machine's own order, so the signature comes out
        // as the characters " EMF".
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(w >> (8 * i)));
    };
    for (uint32_t w : header)
        put(w);
    for (uint16_t c : description) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    // Fills the description up to the word boundary counted in headerBytes: 10 bytes of text are
    // followed by 2 zeros.
    while (bytes.size() < headerBytes)
        bytes.push_back(0);
    for (uint32_t w : r.words)
        put(w);
    // The end record: type, size, no palette entries, their offset, and the size once more as the
    // last word, where a reader coming from the end finds it.
    for (uint32_t w : {kEmfEof, 20u, 0u, 16u, 20u})
        put(w);
    return bytes;
}

bool writeMetafileFile(const std::wstring& fileName, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(KrsWinToPosixPath(fileName).c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the condition so that the file is closed even after a short write. Its
    // own failure counts as well, since buffered data may be written only then.
    return std::fclose(file) == 0 && written;
}

std::wstring metafileColourWord(uint32_t c) {
    wchar_t text[16];
    // A COLORREF has red in its lowest byte, so 0x0000FF prints as #FF0000.
    std::swprintf(text, 16, L"#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return text;
}

std::wstring metafileObjectWord(uint32_t index) {
    // The high bit marks a stock object: 0x80000007 prints as "STOCK 7", while 7 alone is an index
    // in the metafile's table.
    if (index & 0x80000000u)
        return L"STOCK " + std::to_wstring(index & 0x7FFFFFFFu);
    return std::to_wstring(index);
}

std::wstring metafileAngleWord(uint32_t bits) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%g", static_cast<double>(metafileBitsFloat(bits)));
    return text;
}

// Reads 2 * count words, x before y, which the caller must have checked to be there. The casts
// bring back negative coordinates.
std::wstring metafilePointsText(const uint32_t* p, uint32_t count) {
    std::wstring text;
    for (uint32_t i = 0; i < count; ++i) {
        text += L" " + std::to_wstring(static_cast<int32_t>(p[2 * i])) + L"," +
                std::to_wstring(static_cast<int32_t>(p[2 * i + 1]));
    }
    return text;
}

// The parameters in p start after the type and size words, so p[k] lies 8 + 4 * k bytes into the
// record. A record too short for its type gives its bare name or the general line at the end.
std::wstring describeMetafileRecord(uint32_t type, const uint32_t* p, size_t words,
                                    const std::vector<uint8_t>& bytes, size_t offset) {
    auto i = [p](size_t k) { return std::to_wstring(static_cast<int32_t>(p[k])); };
    auto need = [words](size_t n) { return words >= n; };
    switch (type) {
    case kEmfHeader: {
        if (!need(15))
            break;
        std::wstring text = L"HEADER frame (" + i(4) + L"," + i(5) + L")-(" + i(6) + L"," + i(7) + L")";
        // p[13] is the length in characters and p[14] the offset, counted from the start of the
        // record and not from its parameters.
        const uint32_t chars = p[13];
        const uint32_t at = p[14];
        if (chars && at && offset + at + chars * 2 <= bytes.size()) {
            std::wstring description;
            for (uint32_t k = 0; k < chars; ++k) {
                const auto c =
                    static_cast<wchar_t>(bytes[offset + at + 2 * k] | (bytes[offset + at + 2 * k + 1] << 8));
                // The text ends at the first zero, so a second part after it is not shown.
                if (!c)
                    break;
                description += c;
            }
            text += L" \"" + description + L"\"";
        }
        return text;
    }
    case kEmfEof:
        return L"EOF";
    case kEmfSetMapMode:
        return need(1) ? L"SETMAPMODE " + i(0) : L"SETMAPMODE";
    case krswin::kEmrSetBkColor:
        return need(1) ? L"SETBKCOLOR " + metafileColourWord(p[0]) : L"SETBKCOLOR";
    case krswin::kEmrSetTextColor:
        return need(1) ? L"SETTEXTCOLOR " + metafileColourWord(p[0]) : L"SETTEXTCOLOR";
    case krswin::kEmrMoveToEx:
        return need(2) ? L"MOVETOEX " + i(0) + L" " + i(1) : L"MOVETOEX";
    case krswin::kEmrLineTo:
        return need(2) ? L"LINETO " + i(0) + L" " + i(1) : L"LINETO";
    case krswin::kEmrSaveDc:
        return L"SAVEDC";
    case krswin::kEmrRestoreDc:
        return need(1) ? L"RESTOREDC " + i(0) : L"RESTOREDC";
    case kEmfSelectObject:
        return need(1) ? L"SELECTOBJECT " + metafileObjectWord(p[0]) : L"SELECTOBJECT";
    case kEmfDeleteObject:
        return need(1) ? L"DELETEOBJECT " + metafileObjectWord(p[0]) : L"DELETEOBJECT";
    case kEmfCreatePen:
        // The width is stored as a point: p[2] is the width shown, p[3] its unused y, and p[4] the
        // colour.
        if (need(5)) {
            return L"CREATEPEN " + i(0) + (p[1] == PS_SOLID ? L" PS_SOLID " : L" STYLE " + i(1) + L" ") +
                   i(2) + L" " + metafileColourWord(p[4]);
        }
        break;
    case kEmfCreateBrush:
        return need(3) ? L"CREATEBRUSH " + i(0) + L" SOLID " + metafileColourWord(p[2]) : L"CREATEBRUSH";
    case kEmfAngleArc:
        if (need(5)) {
            return L"ANGLEARC " + i(0) + L" " + i(1) + L" " + i(2) + L" " + metafileAngleWord(p[3]) + L" " +
                   metafileAngleWord(p[4]);
        }
        break;
    case kEmfPolyline:
    case kEmfPolygon:
        // Four bounds and the count come before the points, so 3 points need 5 + 6 = 11 words. The
        // cast to size_t does the doubling in that type and not in 32 bits.
        if (need(5) && words >= 5 + 2 * static_cast<size_t>(p[4])) {
            return std::wstring(type == kEmfPolyline ? L"POLYLINE" : L"POLYGON") +
                   metafilePointsText(p + 5, p[4]);
        }
        break;
    default:
        break;
    }
    return L"RECORD " + std::to_wstring(type) + L" " + std::to_wstring(8 + 4 * words);
}

} // namespace

// ---- the recorder's hooks for gdi.cpp ----

void krswin::metafileRecord(HDC dc, DWORD type, std::initializer_list<uint32_t> parameters) {
    MetafileStore& m = metafileStore();
    std::lock_guard guard(m.lock);
    MetafileRecording* r = openMetafileRecording(m, dc);
    // Contexts that are not metafiles are passed over silently, so a caller need not tell them
    // apart.
    if (!r)
        return;
    const std::vector<uint32_t> values(parameters);
    // Both record types must come with x and y as their first two parameters, which are read here
    // without a check.
    if (type == kEmrMoveToEx || type == kEmrLineTo) {
        const auto x = static_cast<LONG>(values[0]);
        const auto y = static_cast<LONG>(values[1]);
        if (type == kEmrLineTo) {
            // Only a line widens the bounds, by both its ends; a move alone draws nothing. A move
            // to (10, 20) and a line to (30, 5) give left 10, top -20, right 30, bottom -5.
            widenMetafileBounds(*r, r->position.x, r->position.y);
            widenMetafileBounds(*r, x, y);
        }
        // Set after the widening, which still needs the old position as the start of the line.
        r->position = POINT{x, y};
    }
    appendMetafileRecord(*r, type, values);
}

BOOL krswin::metafileObjectDeleted(HGDIOBJ object) {
    MetafileStore& m = metafileStore();
    std::lock_guard guard(m.lock);
    const auto key = reinterpret_cast<uintptr_t>(object);
    // The object may be in the table of several open metafiles, each with an index of its own, so
    // each gets its own delete record.
    for (auto& [dc, r] : m.open) {
        auto it = r.objectIndex.find(key);
        if (it == r.objectIndex.end())
            continue;
        appendMetafileRecord(r, kEmfDeleteObject, {it->second});
        // The index becomes free for the next new object. This has to follow the delete record, so
        // that a player frees the slot before it is filled again.
        r.indexUsed[it->second] = false;
        r.objectIndex.erase(it);
        for (auto& [kind, chosen] : r.selected) {
            // Otherwise the next SelectObject would hand back the handle of a deleted object as
            // the previous one.
            if (chosen == key)
                chosen = 0;
        }
    }
    // TRUE only for a pen made by CreatePen. For other objects, brushes included, the records are
    // written but the answer is FALSE.
    return m.pens.erase(key) ? TRUE : FALSE;
}

// ---- the control surface ----

std::vector<std::wstring> KrsWinMetafileRecords(const std::vector<uint8_t>& bytes) {
    std::vector<std::wstring> lines;
    size_t offset = 0;
    // A record needs at least its type and size. Fewer than 8 bytes left over end the list without
    // a line.
    while (offset + 8 <= bytes.size()) {
        auto word = [&bytes](size_t at) {
            // The top byte is widened to unsigned before the shift, as 0x80 and above would not
            // fit a signed int when shifted by 24.
            return static_cast<uint32_t>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                                         (static_cast<uint32_t>(bytes[at + 3]) << 24));
        };
        const uint32_t type = word(offset);
        const uint32_t size = word(offset + 4);
        // A size below 8 cannot hold the record's own first two words, and a size of 0 would keep
        // the loop at the same offset for ever.
        if (size < 8 || size % 4 || offset + size > bytes.size()) {
            lines.emplace_back(L"TRUNCATED");
            break;
        }
        std::vector<uint32_t> parameters;
        for (size_t at = offset + 8; at < offset + size; at += 4)
            parameters.push_back(word(at));
        lines.push_back(describeMetafileRecord(type, parameters.data(), parameters.size(), bytes, offset));
        offset += size;
        // Bytes after the end record are not read.
        if (type == kEmfEof)
            break;
    }
    return lines;
}

std::vector<std::wstring> KrsWinMetafileRecords(HENHMETAFILE metafile) {
    // The first call asks for the size only; 0 means that the handle is unknown.
    const UINT size = GetEnhMetaFileBits(metafile, 0, nullptr);
    if (!size)
        return {};
    std::vector<uint8_t> bytes(size);
    GetEnhMetaFileBits(metafile, size, bytes.data());
    return KrsWinMetafileRecords(bytes);
}

int KrsWinLiveMetafiles() {
    MetafileStore& m = metafileStore();
    std::lock_guard guard(m.lock);
    // Counts closed metafiles not yet deleted; those still being recorded are left out.
    return static_cast<int>(m.closed.size());
}

// ---- the Windows surface ----

extern "C" {

HDC CreateEnhMetaFileW(HDC /*reference*/, LPCWSTR fileName, const RECT* frame, LPCWSTR description) {
    HDC dc = KrsWinCreateRecordingDC();
    MetafileStore& m = metafileStore();
    std::lock_guard guard(m.lock);
    // This entry is what makes the context a metafile for the other functions. Without a frame its
    // rectangle stays zero, and the file name is only remembered until CloseEnhMetaFile writes the
    // file.
    MetafileRecording& r = m.open[reinterpret_cast<uintptr_t>(dc)];
    if (frame)
        r.frame = RECTL{frame->left, frame->top, frame->right, frame->bottom};
    if (description)
        r.description = description;
    if (fileName)
        r.fileName = fileName;
    return dc;
}

HENHMETAFILE CloseEnhMetaFile(HDC dc) {
    std::vector<uint8_t> bytes;
    std::wstring fileName;
    {
        MetafileStore& m = metafileStore();
        std::lock_guard guard(m.lock);
        auto it = m.open.find(reinterpret_cast<uintptr_t>(dc));
        if (it == m.open.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        bytes = metafileBytes(it->second);
        fileName = it->second.fileName;
        // From here on the context is no longer a metafile, and nothing more can be added to it.
        m.open.erase(it);
    }
    // Outside the lock, which is not recursive: a call back into the recorder's hooks from here
    // would otherwise block.
    DeleteDC(dc);
    // The context is already gone at this point, so a failed write leaves neither a context nor a
    // metafile handle.
    if (!fileName.empty() && !writeMetafileFile(fileName, bytes))
        return nullptr;
    MetafileStore& m = metafileStore();
    std::lock_guard guard(m.lock);
    const uintptr_t handle = newMetafileHandle(m);
    m.closed[handle] = std::move(bytes);
    return reinterpret_cast<HENHMETAFILE>(handle);
}

BOOL DeleteEnhMetaFile(HENHMETAFILE metafile) {
    MetafileStore& m = metafileStore();
    std::lock_guard guard(m.lock);
    return m.closed.erase(reinterpret_cast<uintptr_t>(metafile)) ? TRUE : FALSE;
}

UINT GetEnhMetaFileBits(HENHMETAFILE metafile, UINT size, BYTE* buffer) {
    MetafileStore& m = metafileStore();
    std::lock_guard guard(m.lock);
    auto it = m.closed.find(reinterpret_cast<uintptr_t>(metafile));
    if (it == m.closed.end())
        return 0;
    const auto total = static_cast<UINT>(it->second.size());
    // Without a buffer the call answers the size needed. A buffer that is too small gets 0 and no
    // partial copy.
    if (!buffer)
        return total;
    if (size < total)
        return 0;
    std::copy(it->second.begin(), it->second.end(), buffer);
    return total;
}

HENHMETAFILE CopyEnhMetaFileW(HENHMETAFILE metafile, LPCWSTR fileName) {
    std::vector<uint8_t> bytes;
    {
        MetafileStore& m = metafileStore();
        std::lock_guard guard(m.lock);
        auto it = m.closed.find(reinterpret_cast<uintptr_t>(metafile));
        if (it == m.closed.end())
            return nullptr;
        // Copied under the lock so that the file can be written without it. The copy gets its own
        // handle and has to be deleted separately.
        bytes = it->second;
    }
    if (fileName && !writeMetafileFile(fileName, bytes))
        return nullptr;
    MetafileStore& m = metafileStore();
    std::lock_guard guard(m.lock);
    const uintptr_t handle = newMetafileHandle(m);
    m.closed[handle] = std::move(bytes);
    return reinterpret_cast<HENHMETAFILE>(handle);
}

int SetMapMode(HDC dc, int mode) {
    if (!krswin::isDeviceContext(dc) || (mode != MM_TEXT && mode != MM_HIMETRIC))
        return 0;
    // The mode goes into the record but is not stored, so the answer is MM_TEXT each time. A
    // context that is not a metafile records nothing.
    krswin::metafileRecord(dc, kEmfSetMapMode, {static_cast<uint32_t>(mode)});
    return MM_TEXT;
}

int SetGraphicsMode(HDC dc, int mode) {
    // Not recorded in a metafile; the stand-in draws the same in both modes.
    if (!krswin::isDeviceContext(dc) || (mode != GM_COMPATIBLE && mode != GM_ADVANCED))
        return 0;
    return GM_COMPATIBLE;
}

HPEN CreatePen(int style, int width, COLORREF color) {
    MetafileStore& m = metafileStore();
    std::lock_guard guard(m.lock);
    const uintptr_t handle = newMetafileHandle(m);
    // A negative width becomes 0. The pen is only data here; its create record is written when a
    // metafile first selects it.
    m.pens[handle] = MetafilePen{style, std::max(width, 0), color};
    return reinterpret_cast<HPEN>(handle);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    COLORREF brush = 0;
    // Asked before the store's lock is taken. It separates brushes, which are kept elsewhere, from
    // the pens in this store.
    const bool isBrush = krswin::brushColor(object, &brush);
    if (!krswin::isDeviceContext(dc))
        return nullptr;
    MetafileStore& m = metafileStore();
    std::lock_guard guard(m.lock);
    const auto key = reinterpret_cast<uintptr_t>(object);
    auto pen = m.pens.find(key);
    // The first selection hands out these handles as the previous object, so callers can pass them
    // back to restore the initial state.
    const bool stock = key == kStockPenHandle || key == kStockBrushHandle;
    if (!isBrush && !stock && pen == m.pens.end())
        return nullptr;
    MetafileRecording* r = openMetafileRecording(m, dc);
    if (!r)
        return nullptr; // a plain recording context keeps its own pen colour (SetDCPenColor)
    if (stock) {
        // The black pen (7) and the white brush (0) of the stock objects.
        const bool stockBrush = key == kStockBrushHandle;
        // A stock object needs no table index and no create record: the white brush is recorded as
        // 0x80000000 and the black pen as 0x80000007.
        appendMetafileRecord(*r, kEmfSelectObject, {0x80000000u | (stockBrush ? 0u : 7u)});
        return reinterpret_cast<HGDIOBJ>(std::exchange(r->selected[stockBrush ? 2 : 1], key));
    }
    // The create record is written once per metafile. Selecting a new pen twice gives CREATEPEN 1,
    // SELECTOBJECT 1 and then only SELECTOBJECT 1.
    auto known = r->objectIndex.find(key);
    uint32_t index = 0;
    if (known != r->objectIndex.end()) {
        index = known->second;
    } else {
        index = freeMetafileIndex(*r);
        r->objectIndex[key] = index;
        if (isBrush) {
            // Index, style 0 for solid, colour and an unused hatch.
            appendMetafileRecord(*r, kEmfCreateBrush, {index, 0, brush, 0});
        } else {
            appendMetafileRecord(*r, kEmfCreatePen,
                                 {index, static_cast<uint32_t>(pen->second.style),
                                  static_cast<uint32_t>(pen->second.width), 0, pen->second.color});
        }
    }
    appendMetafileRecord(*r, kEmfSelectObject, {index});
    uintptr_t& slot = r->selected[isBrush ? 2 : 1];
    // A kind not selected before reads as 0 here, because the map creates the entry with that
    // value.
    const uintptr_t previous = std::exchange(slot, key);
    // The first selection answers the stock object the context starts with.
    return reinterpret_cast<HGDIOBJ>(previous ? previous : (isBrush ? kStockBrushHandle : kStockPenHandle));
}

BOOL AngleArc(HDC dc, int x, int y, DWORD radius, float startAngle, float sweepAngle) {
    if (!krswin::isDeviceContext(dc))
        return FALSE;
    {
        MetafileStore& m = metafileStore();
        std::lock_guard guard(m.lock);
        if (MetafileRecording* r = openMetafileRecording(m, dc)) {
            // Capped before the cast, as a radius beyond the range of LONG would turn negative.
            // The record below keeps the full radius.
            const auto reach =
                static_cast<LONG>(std::min<DWORD>(radius, std::numeric_limits<LONG>::max() / 2));
            // The bounds take in the whole circle whatever the angles: centre (100, 100) with
            // radius 50 gives device bounds from (50, -150) to (150, -50).
            widenMetafileBounds(*r, x - reach, y - reach);
            widenMetafileBounds(*r, x + reach, y + reach);
            appendMetafileRecord(*r, kEmfAngleArc,
                                 {static_cast<uint32_t>(x), static_cast<uint32_t>(y), radius,
                                  metafileFloatBits(startAngle), metafileFloatBits(sweepAngle)});
        }
    }
    return TRUE;
}

} // extern "C"

namespace {

BOOL recordPointList(HDC dc, DWORD type, const POINT* points, int count) {
    // Fewer than two points make no line and are refused before anything is recorded.
    if (!krswin::isDeviceContext(dc) || !points || count < 2)
        return FALSE;
    MetafileStore& m = metafileStore();
    std::lock_guard guard(m.lock);
    MetafileRecording* r = openMetafileRecording(m, dc);
    if (!r)
        return TRUE;
    // The record carries a box of its own beside that of the whole metafile, also in device units
    // with y negated: (0, 0) and (10, 20) give left 0, top -20, right 10, bottom 0.
    LONG left = points[0].x, right = points[0].x, top = -points[0].y, bottom = -points[0].y;
    for (int k = 0; k < count; ++k) {
        widenMetafileBounds(*r, points[k].x, points[k].y);
        left = std::min<LONG>(left, points[k].x);
        right = std::max<LONG>(right, points[k].x);
        top = std::min<LONG>(top, -points[k].y);
        bottom = std::max<LONG>(bottom, -points[k].y);
    }
    std::vector<uint32_t> parameters = {static_cast<uint32_t>(left), static_cast<uint32_t>(top),
                                        static_cast<uint32_t>(right), static_cast<uint32_t>(bottom),
                                        static_cast<uint32_t>(count)};
    for (int k = 0; k < count; ++k) {
        // The points stay in logical units, so y is not negated here as it is in the box.
        parameters.push_back(static_cast<uint32_t>(points[k].x));
        parameters.push_back(static_cast<uint32_t>(points[k].y));
    }
    appendMetafileRecord(*r, type, parameters);
    return TRUE;
}

} // namespace

extern "C" {

BOOL Polyline(HDC dc, const POINT* points, int count) {
    return recordPointList(dc, kEmfPolyline, points, count);
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
    // Takes the same point list as Polyline; the closing side is not stored as a point but follows
    // from the record type.
    return recordPointList(dc, kEmfPolygon, points, count);
}

} // extern "C"
