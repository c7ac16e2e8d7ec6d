# Writes OUTPUT, a C++ source that holds each of FILES (paths under ROOT) as a byte array and
# the table that find_asset() searches. Run by the build: cmake -P embed.cmake.
set(body "")
set(table "")
set(index 0)
foreach(file IN LISTS FILES)
  file(RELATIVE_PATH name ${ROOT} ${file})
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
  string(APPEND body "const unsigned char kData${index}[] = {\n${bytes}\n};\n")
  string(APPEND table "    {\"${name}\", kData${index}},\n")
  math(EXPR index "${index} + 1")
endforeach()
if(index EQUAL 0)
  set(table "    {\"\", {}},\n")
  set(count 0)
else()
  set(count ${index})
endif()
file(WRITE ${OUTPUT} "// Generated from the files in assets/ by embed.cmake. Do not edit.
#include <algorithm>

#include \"host/Picture.h\"

namespace keystorm {
namespace {
${body}
const Asset kAssets[] = {
${table}};
constexpr std::size_t kCount = ${count};
}  // namespace

const Asset* find_asset(std::string_view name) {
  const std::span<const Asset> all(kAssets, kCount);
  const auto it = std::find_if(all.begin(), all.end(), [&](const Asset& a) { return a.name == name; });
  return it == all.end() ? nullptr : &*it;
}

}  // namespace keystorm
")
