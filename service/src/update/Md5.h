#pragma once
#include <string>

namespace vlx {

// MD5 of the bytes as 32 lower-case hexadecimal digits (the client's update
// check compares against this form, ignoring case).
std::string md5Hex(const std::string& bytes);

}  // namespace vlx
