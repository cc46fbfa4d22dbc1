// Symbols that the types library (KrTyp.so) exports.
#pragma once

#define KRTYP_API __attribute__((visibility("default")))
