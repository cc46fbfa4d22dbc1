// Result buffers: what each type holds, allocation, chains built from argument lists, release.
#include "host_state.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <cwchar>

// Tells which member of the resval union a type uses. Building, releasing and printing buffers all
// rely on it, so moving a code to another kind also changes what acutRelRb frees. The ranges do
// not overlap, so the order of the tests does not matter, and the gaps between them (18, for
// instance) end as Unknown.
ResbufKind acutResbufKind(int type) {
    switch (type) {
    case RTREAL:
    case RTANG:
        return ResbufKind::Real;
    case RTPOINT:
    case RT3DPOINT:
        return ResbufKind::Point;
    case RTSHORT:
        return ResbufKind::Short;
    case RTLONG:
        return ResbufKind::Long;
    case RTSTR:
    case RTDXF0:
    case -4: // a conditional operator of selection filters
        return ResbufKind::String;
    case RTENAME:
    case 5007: // RTPICKS, a selection set
        return ResbufKind::Name;
    default:
        break;
    }
    // DXF group codes.
    if ((type >= 0 && type <= 9) || (type >= 100 && type <= 103) || type == 105 ||
        (type >= 300 && type <= 309) || (type >= 410 && type <= 419) || (type >= 430 && type <= 439) ||
        (type >= 470 && type <= 479) || type == 999 || (type >= 1000 && type <= 1003) ||
        (type >= 1005 && type <= 1009))
        return ResbufKind::String;
    if ((type >= 10 && type <= 17) || (type >= 110 && type <= 112) || (type >= 210 && type <= 219) ||
        (type >= 1010 && type <= 1013))
        return ResbufKind::Point;
    if ((type >= 38 && type <= 59) || (type >= 140 && type <= 149) || (type >= 460 && type <= 469) ||
        (type >= 1040 && type <= 1042))
        return ResbufKind::Real;
    if ((type >= 60 && type <= 79) || (type >= 170 && type <= 179) || (type >= 270 && type <= 299) ||
        (type >= 370 && type <= 389) || (type >= 400 && type <= 409) || type == 1070)
        return ResbufKind::Short;
    if ((type >= 90 && type <= 99) || (type >= 420 && type <= 429) || (type >= 440 && type <= 459) ||
        type == 1071)
        return ResbufKind::Long;
    if (type >= 160 && type <= 169)
        return ResbufKind::Long64;
    // 1004 is the one code from 1000 to 1009 that the text test leaves out.
    if ((type >= 310 && type <= 319) || type == 1004)
        return ResbufKind::Binary;
    if ((type >= 320 && type <= 369) || (type >= 390 && type <= 399))
        return ResbufKind::Name;
    return ResbufKind::Unknown;
}

// Zeroed memory makes the link and any pointer in the union null, so a buffer can be released
// before it has been given a value.
resbuf* acutNewRb(int type) {
    auto* rb = static_cast<resbuf*>(std::calloc(1, sizeof(resbuf)));
    if (rb)
        rb->restype = static_cast<short>(type);
    return rb;
}

// Releases the whole chain, not just the first buffer; null is accepted. Strings and binary chunks
// must come from malloc, as acutNewString's do, and restype must still fit the member that was
// filled, since it selects the pointer to free. Names own no memory and are left alone.
int acutRelRb(resbuf* chain) {
    while (chain) {
        // Read before the buffer is freed, as the link lies inside it.
        resbuf* next = chain->rbnext;
        const ResbufKind kind = acutResbufKind(chain->restype);
        if (kind == ResbufKind::String)
            std::free(chain->resval.rstring);
        else if (kind == ResbufKind::Binary)
            std::free(chain->resval.rbinary.buf);
        std::free(chain);
        chain = next;
    }
    return RTNORM;
}

ACHAR* acutNewString(const ACHAR* text) {
    if (!text)
        return nullptr;
    // Counts the terminator: "abc" takes 4 characters. malloc needs that in bytes, wmemcpy in
    // characters.
    size_t n = std::wcslen(text) + 1;
    auto* copy = static_cast<ACHAR*>(std::malloc(n * sizeof(ACHAR)));
    if (copy)
        std::wmemcpy(copy, text, n);
    return copy;
}

// Takes the pointer by reference to null it, so a second call on the same variable does nothing.
void acutDelString(ACHAR*& text) {
    std::free(text);
    text = nullptr;
}

// Arguments are a type followed by its value, closed by 0 or RTNONE: (RTSTR, L"A", 62, 1, RTNONE)
// gives two buffers. As 0 ends the list, an entity type has to be passed as RTDXF0. Null means an
// empty list or a failure; otherwise the caller releases the chain with acutRelRb.
resbuf* acutBuildList(int type, ...) {
    resbuf* head = nullptr;
    // Points at the link to fill next, at first `head` itself, so the first buffer needs no
    // special case.
    resbuf** tail = &head;
    va_list args;
    va_start(args, type);
    for (int t = type; t != 0 && t != RTNONE; t = va_arg(args, int)) {
        const ResbufKind kind = acutResbufKind(t);
        resbuf* rb = kind == ResbufKind::Unknown ? nullptr : acutNewRb(t);
        // The argument of an unknown type cannot be skipped, since its size is not known, so the
        // whole list is given up.
        if (!rb) {
            acutRelRb(head);
            head = nullptr;
            break;
        }
        *tail = rb;
        // The buffer is linked before its value is read, so that releasing `head` on a failure
        // frees it too.
        tail = &rb->rbnext;
        switch (kind) {
        case ResbufKind::Real:
            rb->resval.rreal = va_arg(args, double);
            break;
        case ResbufKind::Point: {
            // Three doubles are read for each point type, RTPOINT included, so the array must have
            // three.
            const double* p = va_arg(args, const double*);
            for (int i = 0; i < 3; ++i)
                rb->resval.rpoint[i] = p ? p[i] : 0.0;
            break;
        }
        case ResbufKind::Short:
            // A short is promoted to int when passed through the ellipsis, so int is the type to
            // read.
            rb->resval.rint = static_cast<short>(va_arg(args, int));
            break;
        case ResbufKind::Long:
            rb->resval.rlong = va_arg(args, int32_t);
            break;
        case ResbufKind::Long64:
            rb->resval.rlong64 = va_arg(args, int64_t);
            break;
        case ResbufKind::String:
            rb->resval.rstring = acutNewString(va_arg(args, const ACHAR*));
            break;
        case ResbufKind::Name: {
            const int64_t* name = va_arg(args, const int64_t*);
            rb->resval.rlname[0] = name ? name[0] : 0;
            rb->resval.rlname[1] = name ? name[1] : 0;
            break;
        }
        case ResbufKind::Binary: {
            // A binary chunk: its length (int) and its bytes (const char*), copied.
            int length = va_arg(args, int);
            const char* bytes = va_arg(args, const char*);
            // The upper bound is what the short `clen` can hold.
            if (length < 0 || length > 32767 || (length > 0 && !bytes)) {
                acutRelRb(head);
                head = nullptr;
                va_end(args);
                return nullptr;
            }
            rb->resval.rbinary.clen = static_cast<short>(length);
            // At least one byte is requested, so that an empty chunk does not depend on what
            // malloc(0) returns.
            rb->resval.rbinary.buf = static_cast<char*>(std::malloc(length > 0 ? length : 1));
            if (length > 0)
                std::memcpy(rb->resval.rbinary.buf, bytes, length);
            break;
        }
        default:
            break;
        }
        if (!head)
            break;
    }
    va_end(args);
    return head;
}
