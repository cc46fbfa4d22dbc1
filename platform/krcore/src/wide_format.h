// Formatting of the core library's wide strings with the conversions of the Windows wide printf
// family, independent of the locale.
#pragma once

#include <cstdarg>
#include <string>

namespace krcore {

// Formats with the arguments of *args (consumed). A null format is the empty text; a conversion
// that is not understood is copied as text and takes no argument.
std::wstring FormatWide(const wchar_t* format, va_list* args);

} // namespace krcore
