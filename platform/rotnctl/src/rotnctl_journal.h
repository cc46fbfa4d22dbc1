// The library's journal of calls (rotnctl::journal) and the edit helpers' state, shared by its sources.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rotnctl::detail {

std::vector<std::string>& calls();
// The text EditText puts in (rotnctl::setEditedText); none: the edit is cancelled.
std::optional<std::wstring>& editedText();

} // namespace rotnctl::detail
