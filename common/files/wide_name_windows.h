// Names on Windows: UTF-8 in the kit, UTF-16 in the system's file functions.
#pragma once

#include <string>

namespace kit {

// A UTF-8 name as the UTF-16 name that the file functions of Windows take;
// empty when the name is not valid UTF-8.
std::wstring wide_name(const char* name);

} // namespace kit
