// Decorated exports of the Windows stand-in: a stand-in library whose Windows counterpart exports
// functions under compiler-decorated names ("?Name@@YG...@Z") publishes a table of those names under
// the C symbol KRS_DECORATED_TABLE_SYMBOL, ended by an entry with a null name. GetProcAddress with a
// name the module does not export as such answers the address of the table's entry of that name.
#pragma once

struct KrsDecoratedExport {
    const char* decoratedName;
    const void* address;
};
#define KRS_DECORATED_TABLE_SYMBOL "krsDecoratedExports"
#define KRS_DEFINE_DECORATED_TABLE                                                                           \
    extern "C" __attribute__((visibility("default"))) const KrsDecoratedExport krsDecoratedExports[]
