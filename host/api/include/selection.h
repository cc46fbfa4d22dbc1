// Selection sets: sets of entities named by an ads_name, made by acedSSGet (from the person at the
// command line, from a window, from the whole drawing, ...) or by acedSSAdd, and freed with
// acedSSFree. The pickfirst set is the selection a person made before a command started.
#pragma once

#include "ads_types.h"

constexpr int RTPICKS = 5007; // a result buffer holding a selection set

// Modes:
//   nullptr        "Select objects: " on the command line (points, windows, handles, ALL, ...)
//   ":S"           the same, ended by the first selection
//   ":K"           the same, with the keywords of acedInitGet (":S:K" both)
//   "_I"  / "I"    the pickfirst set
//   "_P"  / "P"    the previous selection set
//   "_L"  / "L"    the last entity of the current space
//   "_X"  / "X"    every entity of the drawing (model space and layouts)
//   "_A"  / "A"    every entity of the current space
//   "_W"  / "W"    the entities inside the window point1 - point2 (ads_point, in the UCS)
//   "_C"  / "C"    the entities inside or crossing it
// A filter (a chain of DXF group codes with "-4" groups "<AND", "AND>", "<OR", "OR>", "<NOT", "NOT>",
// "<XOR", "XOR>" and relational tests before numbers) keeps the entities that match. RTNORM with a new
// set; RTERROR when nothing was selected, for an unknown mode or a malformed filter; RTCAN when the
// person cancelled.
int acedSSGet(const ACHAR* mode, const void* point1, const void* point2, const resbuf* filter,
              ads_name selection);
// The keyword callback of acedSSGet(":K"): called with the keyword typed at "Select objects: " (a
// keyword of acedInitGet); it answers a chain (null for nothing) of selection sets (RTPICKS) whose
// entities join the selection and texts (RTSTR) shown on the command line, which the host frees.
int acedSSSetKwordCallbackPtr(resbuf* (*callback)(const ACHAR*));
int acedSSGetKwordCallbackPtr(resbuf* (**callback)(const ACHAR*));
int acedSSFree(const ads_name selection);
int acedSSLength(const ads_name selection, int32_t* length);
int acedSSName(const ads_name selection, int32_t index, ads_name entity);
// With both null, a new empty set; with an entity and no set, a new set of it; with both, the entity
// is added (once) and `result` names the set.
int acedSSAdd(const ads_name entity, const ads_name selection, ads_name result);
int acedSSDel(const ads_name entity, const ads_name selection);
// RTNORM when the entity is in the set, else RTERROR.
int acedSSMemb(const ads_name entity, const ads_name selection);

// The pickfirst set of the current document: a set (its entities are copied) or null to clear it.
int acedSSSetFirst(const ads_name pickfirst, const ads_name gripSet);
// New sets of the grip and pickfirst sets (RTPICKS buffers; null when empty): free each set with
// acedSSFree and each buffer with acutRelRb.
int acedSSGetFirst(resbuf** gripSet, resbuf** pickfirst);

// Wildcard matching of names: * any text, ? one character, # a digit, @ a letter, . neither, [..]
// one of, [~..] none of, ` escapes, a leading ~ negates, ',' separates patterns. Case is folded.
// RTNORM on a match, else RTERROR.
int acutWcMatch(const ACHAR* text, const ACHAR* pattern);
