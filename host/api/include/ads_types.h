// Result buffers and the result codes of the host's ADS-style functions (prompts, system variables,
// command calls), and command-line output.
#pragma once

#include "host_status.h"

#include <cstdint>

// Result codes of prompts and ADS functions.
constexpr int RTNONE = 5000; // no result (an empty answer; also ends argument lists)
constexpr int RTNORM = 5100; // success
constexpr int RTERROR = -5001;
constexpr int RTCAN = -5002;   // cancelled (ESC)
constexpr int RTREJ = -5003;   // the request was rejected as invalid
constexpr int RTKWORD = -5005; // a keyword was typed (read it with acedGetInput)

// Value types of result buffers (alongside the DXF group codes).
constexpr int RTREAL = 5001;
constexpr int RTPOINT = 5002; // a 2D point (x, y; z is kept but not meaningful)
constexpr int RTSHORT = 5003;
constexpr int RTANG = 5004;
constexpr int RTSTR = 5005;
constexpr int RTENAME = 5006;
constexpr int RT3DPOINT = 5009;
constexpr int RTLONG = 5010;
constexpr int RTDXF0 = 5020; // DXF group code 0 in lists that 0 would end (selection filters)

using ads_real = double;
using ads_point = ads_real[3];
using ads_name = int64_t[2];

union ads_u_val {
    ads_real rreal;
    ads_real rpoint[3];
    short rint;
    ACHAR* rstring;
    int32_t rlong;
    int64_t rlong64;
    ads_name rlname;
    struct {
        short clen;
        char* buf;
    } rbinary;
    unsigned char ihandle[8];
};

struct resbuf {
    resbuf* rbnext;
    short restype;
    ads_u_val resval;
};

// What a result-buffer type (or DXF group code) holds.
enum class ResbufKind { Unknown, Real, Point, Short, Long, Long64, String, Name, Binary, Handle };
ResbufKind acutResbufKind(int type);

// A new zeroed buffer of `type`; freed with acutRelRb.
resbuf* acutNewRb(int type);
// Frees a whole chain with the strings and binary chunks it holds.
int acutRelRb(resbuf* chain);
// Builds a chain from (type, value) pairs ended by 0 or RTNONE: strings (const ACHAR*) are copied,
// RTSHORT and short group codes take int, RTLONG int32_t, reals double, points const double*.
// An unknown type gives null (nothing leaks).
resbuf* acutBuildList(int type, ...);
ACHAR* acutNewString(const ACHAR* text); // malloc'ed copy, freed with acutDelString or free
void acutDelString(ACHAR*& text);
// RTNORM when `name` may name a symbol table record: 1 to 255 characters, none of them a control
// character or one of <>/\":;?*,=` nor '|' unless `pipeAllowed`; RTERROR otherwise (null included).
int acdbSNValid(const ACHAR* name, bool pipeAllowed);

// Command-line output. Formats follow the host's conventions: %s and %c take wide text, %hs and %S
// narrow text; numbers are formatted independently of the locale.
int acutPrintf(const ACHAR* format, ...);
