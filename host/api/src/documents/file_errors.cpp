// Why a drawing file could not be read or written, in words, for the messages of the command line.
#include "host_state.h"

namespace cadhost::detail {

std::wstring fileErrorReason(Acad::ErrorStatus status, bool writing) {
    switch (status) {
    case Acad::eInvalidInput:
        return L"no file name was given";
    case Acad::eFileNotFound:
        return L"there is no such file";
    case Acad::eFileAccessErr:
        return writing ? L"the file cannot be written there" : L"the file cannot be opened for reading";
    case Acad::eBadDwgHeader:
        return L"it is not a drawing in a form or release this host reads";
    case Acad::eDwgCorrupt:
        return L"the drawing is damaged (its sizes, counts or references do not agree)";
    case Acad::eBadDxfFile:
        return L"it is not valid ASCII DXF";
    case Acad::eInvalidDxfCode:
        return L"it holds a DXF group code that is not valid where it stands";
    case Acad::eBadDxfSequence:
        return L"a DXF record misses a subclass marker or a required group";
    case Acad::eEndOfFile:
        return L"the file ends before the drawing does";
    case Acad::eFilerError:
        return L"the file holds a value of another type than the drawing needs there";
    default:
        return L"the host's status " + std::to_wstring(status);
    }
}

} // namespace cadhost::detail
